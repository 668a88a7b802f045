// core/startup/exit_code.h
// The process exit code: the OR of every object's final result word, keeping
// only the detection and error bits (0x1, 0x2, 0x4, 0x20, 0x40, 0x80, 0x2000,
// 0x4000, 0x10000). Cure and action bits never reach the exit code.
#pragma once

#include <cstdint>

namespace zorva {

constexpr uint32_t kExitCodeMask = 0x160E7;

// The read-error bit also marks a run that could not examine what it was
// asked to: the engine or every database failed to load, a named object does
// not exist, or a list file could not be read. Such a run never ends with 0,
// the code of "scanned and clean".
constexpr uint32_t kRunNotExamined = 0x20;
// The write-error bit also marks a run whose log lost lines.
constexpr uint32_t kRunLogWriteError = 0x40;

constexpr uint32_t ExitCodeFromResultMask(uint32_t runResultMask) { return runResultMask & kExitCodeMask; }

}  // namespace zorva
