// core/engine/engine_services.h
// The service table handed to ZORVA_InitDll: 59 entries of {function,
// argument count}. Entries 0, 28, 33, 34 do nothing and answer 0; 1 and 2
// allocate zero-filled memory and free it; 3-15 and 17-20 work on files;
// 36 (progress tick) answers "go on"; 29 and 58 are empty; every other entry
// answers -1 until the engine services are built out.
#pragma once

#include "core/engine/engine_api.h"

namespace zorva::engine {

// Static storage: valid for the life of the process.
const ServiceEntry* EngineServiceTable();

}  // namespace zorva::engine
