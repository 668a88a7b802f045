// config/settings_limits.h
// Sizes of the settings' text buffers and of the INI file's lines. Each buffer
// is a fixed array in the process-wide settings, so a larger limit costs memory
// in every copy of the settings; the token limit bounds the work per line.
#pragma once

#include <cstddef>

#include "common/path_rules.h"

namespace zorva::config {

// A text or path value keeps at most kMaxPathLength characters; its buffer
// has room for the terminator too.
constexpr size_t kTextBufferSize = kMaxPathLength + 1;
constexpr size_t kMaxProxyText = 64;          // ProxyUserName, ProxyPassword
constexpr size_t kMaxRenameMask = 3;          // RenameFilesTo
constexpr size_t kProgressBarLength = 2;      // ProgressBar: exactly two characters
constexpr size_t kMaxTokensPerLine = 64;      // tokens taken from one INI line
constexpr size_t kMaxReportedLine = 1024;     // characters of a line kept while reading
constexpr size_t kMaxInvalidLineText = 260;   // characters of a line in the invalid line list
constexpr size_t kListWrapLength = 73;        // a quoted list line ends once it reaches this
constexpr size_t kFilesTypesWrapLength = 72;  // a FilesTypes line never grows beyond this
constexpr size_t kScrambledMinLength = 64;    // a scrambled password is padded to this

}  // namespace zorva::config
