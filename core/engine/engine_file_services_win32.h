// core/engine/engine_file_services_win32.h
// The file entries of the service table (3-15, 17-20): the engine reads its
// databases and the objects it scans through them. The handles it receives
// are the program's file objects (name and platform handle), never platform
// handles.
#pragma once

#include "core/engine/engine_api.h"

namespace zorva::engine {

// Points the file entries of `entries` (kServiceCount of them) at their services.
void InstallFileServices(ServiceEntry* entries);

}  // namespace zorva::engine
