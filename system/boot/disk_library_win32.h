// system/boot/disk_library_win32.h
// The disk library loaded the platform's way: LoadLibraryA on the full path
// (with the critical-error boxes off meanwhile) and its exports found by name.
#pragma once

#include "system/boot/disk_library.h"

namespace zorva::boot {

class Win32DiskLibraryPlatform final : public DiskLibraryPlatform {
public:
    std::unique_ptr<DiskLibraryModule> LoadModule(const std::string& path) override;
    std::string ProgramFolder() override;
};

}  // namespace zorva::boot
