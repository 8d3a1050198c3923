// Saved report profiles, per user and report form: "save_profile", "load_profile" and
// "list_profiles". The host saves the profile XML its editors write and restores it later.
// Used by TAppServer's dispatch.
#pragma once

#include "server/ServerRequest.h"

// Stores the request's one child element as the profile NAME (default "") of REPFORM_NAME,
// replacing an earlier one of that name.
void SaveProfile(const TRequestContext& ctx);
// Answers <PROFILE> holding the profile NAME, or without NAME the last saved one; an empty
// <PROFILE> when there is none.
void LoadProfile(const TRequestContext& ctx);
// Answers <PROFILES> with one <PROFILE NAME SAVED/> per saved profile, last saved first.
void ListProfiles(const TRequestContext& ctx);
