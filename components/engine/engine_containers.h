// components/engine/engine_containers.h
// Commands 11-15 of the engine contract: the program walks the members of a
// container, and of containers inside members, one level at a time. The
// engine keeps a stack of the open containers: the file the walk started
// with at the bottom, and on top of it each member that turned out to be a
// container itself (its data held by the level below).
//
// The protocol as the program drives it, per level:
//   11 (full name) -> container type; for a nested container the name is the
//      parent's full name, "/" and the member name, and it must follow the
//      command 14 that answered 0x1000 for that member
//   12 (unpack)    -> 0 when members follow; with unpack 0 nothing is opened
//   13 (record, 0 or 512) -> 0 with the record filled, 0x8000 at the end
//   14 (record, heuristic) -> the member's result word (0x1000: it is a
//      container; the program recurses with 11)
//   15 (record)    -> closes the level
// Every 12 opens a level (an empty one when it fails) and every 15 closes
// one, so a failed open is still ended by the program's 15. A command 11 for
// a name that is not inside the top container starts afresh (any levels left
// open by an abandoned walk are closed first).
#pragma once

#include <stdint.h>

#include "components/engine/engine_internal.h"

namespace zeng {

// Container types answered by command 11. ZIP, TAR and GZIP are archives
// (opened when the program's CheckArchives is on), mail is type 8 (opened
// when CheckEMailFiles is on).
constexpr int32_t kContainerUnreadable = -1;  // the object could not be opened
constexpr int32_t kContainerNone = 0;         // not a container
constexpr int32_t kContainerZip = 1;
constexpr int32_t kContainerTar = 2;
constexpr int32_t kContainerGzip = 3;
constexpr int32_t kContainerMail = 8;

// Lowers the decoding limits (limits::kMaxMemberBytes per member,
// limits::kMaxObjectBytes per top-level object) for the objects opened from
// now on; 0 restores the default. Tests and fuzzing use it to reach the
// limits with small inputs; the program never lowers them.
void SetDecodingLimits(uint64_t memberBytes, uint64_t objectBytes);

}  // namespace zeng
