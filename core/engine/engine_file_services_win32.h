// core/engine/engine_file_services_win32.h
// The file entries of the service table (3-20, 27): the engine reads its
// databases, and reads, cures, deletes and renames the objects it scans
// through them. The handles it receives are the program's file objects (name
// and platform handle), never platform handles; a word that is not a live
// file object is refused, so a bad handle from the engine cannot crash us.
//
// Current object cache: the scan job registers the object it scans (name and
// open mode). While it is registered, the engine's open of that name and mode
// returns one file object (opened the first time), its closes are ignored, and
// a rename or delete of the name drops it first. The engine thereby reaches
// "its" object without a second open of a file that may be locked meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "core/engine/engine_api.h"

namespace zorva::engine {

// Points the file entries of `entries` (kServiceCount of them) at their services.
void InstallFileServices(ServiceEntry* entries);

// The current object. Only the engine client opens, registers and closes it
// (Win32EngineCalls, on behalf of a CurrentObject scope); the engine's tests
// drive it directly. Each registration of a new name or mode gets a number of
// its own.
// Registers `name` and `mode` (dropping another registered object); returns
// the registration. Registered already: nothing changes, the same number.
uint64_t RegisterCurrentObject(const std::string& name, int32_t mode);
// Registers `name` for reading and opens it now, as the engine's open would:
// the engine then reads through this one open file. False with the
// platform's error when it cannot be opened (nothing stays registered).
bool OpenCurrentObject(const std::string& name, uint32_t* error);
// Drops the registration and closes its open file (if one was opened); the
// second form only while `registration` is the current one.
void DropCurrentObject();
void DropCurrentObject(uint64_t registration);
// The platform handle of the open file while `registration` is current;
// null otherwise. For the thread that registered it.
void* CurrentObjectHandle(uint64_t registration);
// The platform error of the last rename or delete service, for the action report.
uint32_t LastServiceError();

// Temporary names: the process-wide counter (tests set it to reach the wrap).
void SetTemporaryNameCounter(uint32_t counter);

// PylonFilesExcluder: the register of temporary files created for the
// engine, told of each creation (name, handle) and each close (handle). It
// stands for the resident guard, which is outside this program: both
// operations succeed and no entry is kept.
class PylonFilesExcluder {
public:
    static PylonFilesExcluder& Instance();
    bool Add(uintptr_t handle, const std::string& name);
    bool Remove(uintptr_t handle);
};

}  // namespace zorva::engine
