// util/file_copy.h
// The one copy routine for files the scanner treats: the cure of a copy and
// the move action, the list cure of the report list, the saved HOSTS file and
// the copies of the Copy: option. It copies through a read-only mapping of the
// source in 4096-byte chunks, so a source that is only readable with wide
// sharing is still copied, and reports each failure as one log line; it shows
// nothing to the user (the caller decides).
#pragma once

#include <cstddef>
#include <string>

namespace zorva {

constexpr size_t kCopyChunkLength = 4096;

// True on success. failIfExists: an existing target is not replaced and the
// copy fails. A missing folder of the target is created. A failed copy may
// leave a partial target behind. (Win32 tree only.)
bool CopyFileThroughMapping(const char* source, const char* target, bool failIfExists);

// The target's folder: the path up to its last backslash; empty when it has none.
std::string CopyTargetFolder(const std::string& target);

}  // namespace zorva
