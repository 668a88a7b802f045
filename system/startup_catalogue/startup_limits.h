// system/startup_catalogue/startup_limits.h
// Bounds of the startup catalogue's readers. Everything they read (registry
// values, shortcuts, autorun.inf files) may have been written by the malware
// the scan looks for, so each reader stops at a fixed size instead of trusting
// the sizes the data claims. Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorva::startup {

// A registry value longer than this is skipped; one as long is read whole
// (one size query and one exact-size read). 4 MB of memory at most per value.
constexpr size_t kMaxRegistryValueLength = 4 * 1024 * 1024;
// Names of keys and values (the platform's enumeration buffers).
constexpr size_t kMaxRegistryNameLength = 4096;
// The part of a command line that is parsed: Windows' own command-line limit.
// Longer texts are cut; a start command cannot use what lies beyond.
constexpr size_t kMaxCommandLineLength = 32768;
// Tokens of one command line that are tried as the start of a path. Path
// extraction tries every start with growing candidates, so its cost is this
// count times kMaxCandidateTokens candidates of a few file tests each (about
// 80,000 file tests for a command line made to be expensive).
constexpr size_t kMaxCommandLineTokens = 512;
// Tokens one candidate may span (a path with 16 blanks or commas in it).
constexpr size_t kMaxCandidateTokens = 32;
// A candidate longer than this is no path Windows could start.
constexpr size_t kMaxCandidateLength = 1024;
// Bytes of a shortcut that are read: the header, the ID list and the link
// info of any real shortcut fit many times over.
constexpr size_t kMaxShellLinkLength = 64 * 1024;
// Bytes of a PIF file that hold its program name.
constexpr size_t kPifReadLength = 369;
// Bytes of an autorun.inf that are read; a longer file is read up to here.
constexpr size_t kMaxAutorunLength = 1024 * 1024;
// The profile string buffer of the autorun.inf keys: values are cut to one less.
constexpr size_t kAutorunValueBufferLength = 4096;
// Subkeys of HKEY_USERS looked at; an unreadable subkey is passed over, so
// the walk needs an end of its own.
constexpr uint32_t kMaxUserHives = 4096;
// Files listed per folder (startup folders).
constexpr size_t kMaxFolderFiles = 4096;
// Seconds for which an enumeration is reused by later calls.
constexpr long long kCatalogueCacheSeconds = 1800;

}  // namespace zorva::startup
