// A report run: the report task as the host sends it when the user runs a report. The server
// reads back every file the task carries (packed by the file upload editor) and answers what it
// received. Used by TAppServer's dispatch ("run_report").
#pragma once

#include "server/ServerRequest.h"

// The request holds one <task> element. Answers <REPORT_RUN REPFORM_NAME="..."> with one
// <FILE PARAM FILENAME SIZE CRC32/> per uploaded file, in task order; a file the host found
// missing (an empty section) is answered with MISSING="1" instead of SIZE and CRC32. An upload
// that does not unpack is a BadRequest naming the parameter and the file.
void RunReport(const TRequestContext& ctx);
