// core/startup/exit_code.h
// The process exit code: the OR of every object's final result word, keeping
// only the detection and error bits (0x1, 0x2, 0x4, 0x20, 0x40, 0x80, 0x2000,
// 0x4000, 0x10000). Cure and action bits never reach the exit code.
#pragma once

#include <cstdint>

namespace zorva {

constexpr uint32_t kExitCodeMask = 0x160E7;

constexpr uint32_t ExitCodeFromResultMask(uint32_t runResultMask) { return runResultMask & kExitCodeMask; }

}  // namespace zorva
