// The user's own names of the units of measure of a report form, read and written by the
// divider editor: "get_user_dividers" and "set_user_dividers". Used by TAppServer's dispatch.
#pragma once

#include "server/ServerRequest.h"

// Answers <DIVIDERS REPFORM_NAME="..."> with one <DIVIDE VALUE CAPTION/> per saved name, by
// divisor; no other node, so the answer's root lists the entries directly.
void GetUserDividers(const TRequestContext& ctx);
// Stores (replaces) the name of DIVIDE; an empty DIVIDE_CAPTION removes the user's name.
void SetUserDividers(const TRequestContext& ctx);
