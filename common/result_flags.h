// common/result_flags.h
// The bits of an object's result word that tell what became of a detected
// object: what the engine did (cured, cannot be cured) and what the actions
// added. The engine contract names them among all its result bits
// (core/engine/engine_api.h); the reports below the engine read them here.
// Platform-independent.
#pragma once

#include <cstdint>

namespace zorva {

constexpr uint32_t kResultCured = 0x8;
constexpr uint32_t kResultCannotCure = 0x10;
constexpr uint32_t kResultDeleted = 0x200;
constexpr uint32_t kResultMoved = 0x400;
constexpr uint32_t kResultRenamed = 0x800;
// A process stopped or the system shut down over a detection in memory.
constexpr uint32_t kResultLocked = 0x1000000;
constexpr uint32_t kResultShutdown = 0x2000000;
constexpr uint32_t kResultIgnored = 0x4000000;

}  // namespace zorva
