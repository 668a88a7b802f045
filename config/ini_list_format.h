// config/ini_list_format.h
// How list keys are written. `line` holds "Key = " on entry; that text also
// begins every continuation line. Lines are joined by CR LF; the caller ends
// the last one. An empty list leaves "Key = " as it is.
// Platform-independent.
#pragma once

#include <string>

#include "util/lists/zv_string_list.h"

namespace zorva::config {

// Each value in double quotes, separated by commas; a line ends once it
// reaches kListWrapLength characters, and the next value starts a new line.
void AppendQuotedList(std::string& line, zvStringList& list);

// Values without quotes, separated by commas; a value that would take the
// line beyond kFilesTypesWrapLength characters starts a new line instead.
void AppendUnquotedList(std::string& line, zvStringList& list);

}  // namespace zorva::config
