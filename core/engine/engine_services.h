// core/engine/engine_services.h
// The service table handed to ZORVA_InitDll: 59 entries of {function,
// argument count}, in the engine contract's order (engine_api.h). Entries 0,
// 28, 33, 34 do nothing and answer 0; 1 and 2 allocate zero-filled memory and
// free it (only what entry 1 gave out); 3-20 and 27 work on files
// (engine_file_services_win32.h); 30, 31, 32, 36 talk to the scan job through
// the hooks of engine_service_logic.h; 50 finds an export of a module loaded in
// this process; 54 is the top of the user address range + 1. The disk entries
// answer as when the low-level disk library is not loaded (25, 26: 0; 21-24,
// 56, 57: -1) and the memory entries (35, 37-49, 51-53, 55) as when there is no
// process list or memory driver (-1).
// 29 and 58 are empty.
#pragma once

#include "core/engine/engine_api.h"

namespace zorva::engine {

// Static storage: valid for the life of the process.
const ServiceEntry* EngineServiceTable();

}  // namespace zorva::engine
