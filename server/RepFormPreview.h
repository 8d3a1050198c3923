// "get_rep_form_preview": turns the grid's column descriptions (REPFIELD lines with their
// DEF_VALUE) into the PREVIEW of a record-editing form, from which the host's form object
// builds the form. Used by TAppServer's dispatch; the PREVIEW shape is in docs/server.md.
#pragma once

#include "server/ServerRequest.h"

// Answers <REPFORM_PREVIEW><PREVIEW CAPTION FIELD_COUNT> with one FIELD per REPFIELD.
void GetRepFormPreview(const TRequestContext& ctx);
