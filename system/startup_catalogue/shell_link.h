// system/startup_catalogue/shell_link.h
// The target of a shortcut, read from the file's bytes: the local base path of
// a binary shell link (.lnk), or the program name of a PIF file. A startup
// folder holds shortcuts; the catalogue lists the files they start. The bytes
// come from the disk and may be made to mislead: every size and offset is
// checked against the bytes actually there. Platform-independent.
#pragma once

#include <string>
#include <string_view>

namespace zorva::startup {

// The header size field of every shell link.
constexpr unsigned kShellLinkHeaderSize = 76;

// The local base path of the shell link in `bytes`, or "" when the bytes are
// not a shell link with a link-info block that holds one.
std::string ShellLinkLocalPath(std::string_view bytes);

// The program name of the PIF file in `bytes` (offset 36, at most 63
// characters up to a NUL), or "" when the bytes are too short.
std::string PifProgramName(std::string_view bytes);

}  // namespace zorva::startup
