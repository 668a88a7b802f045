// components/engine/engine_core.h
// The engine's commands, platform-independent: the DLL's dispatch turns the
// 32-bit words of EngineDispatch into these calls (dispatch_win32.cpp), and
// native tests call them directly over a test Host.
#pragma once

#include <stdint.h>

#include "components/engine/boot_scan.h"
#include "components/engine/engine_host.h"

namespace zeng {

constexpr int32_t kEngineVersion = 100;            // 1.00
constexpr int32_t kEngineApiVersion = 0x00020001;  // high half 2: the contract's version

// Makes `host` the engine's way out and forgets any earlier state.
void StartEngine(const Host* host);

int32_t LoadDatabaseCommand(const char* path);  // 0: record count, 0 empty, -1 failed, -2 skipped
int32_t EndLoadingCommand();                    // 1: 0, or -1 when the matcher cannot be built
int32_t UnloadDatabasesCommand();               // 2: 0
void ShutdownCommand();                         // 3
int32_t ScanFileCommand(int32_t cureAllowed, int32_t heuristic, const char* path);  // 4: result word
int32_t DetectionCommand(char* nameBuffer);  // 18: kind (0 none), name into 129 bytes
// 5: the result word for one boot object whose sector (512 bytes) is in
// `sector`; with `cureAllowed` an infected sector is cured on the disk.
int32_t ScanBootCommand(int32_t cureAllowed, int32_t heuristic, const BootObjectInfo& object, const uint8_t* sector);

// The result-word bit a detection of `kind` sets: 0x2 modification, 0x4
// suspicious, 0x1 every other kind.
int32_t DetectionBitsForKind(int32_t kind);

}  // namespace zeng
