// core/engine/engine_disk_services_win32.h
// The engine's disk services, entries 21 to 26, 56 and 57 of the service
// table, over the program's sector services (system/boot/disk_access.h).
// Until the program hands them over (and after it takes them back at exit)
// the sector entries fail and the counts are 0.
#pragma once

#include "core/engine/engine_api.h"
#include "system/boot/disk_access.h"

namespace zorva::engine {

// `access` is not owned; null takes it back.
void SetDiskAccess(boot::DiskAccess* access);
void InstallDiskServices(ServiceEntry* entries);

}  // namespace zorva::engine
