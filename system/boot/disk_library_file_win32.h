// system/boot/disk_library_file_win32.h
// The disk library's file on the platform: the resource of the running
// program, the temporary folder, a folder whose access list admits only the
// current user and the system, files created new.
#pragma once

#include "system/boot/disk_library_file.h"

namespace zorva::boot {

class Win32DiskLibraryFiles final : public DiskLibraryFiles {
public:
    bool LibraryBytes(std::vector<uint8_t>* bytes) override;
    std::string TemporaryFolder() override;
    bool CreatePrivateFolder(const std::string& path) override;
    bool CreateNewFile(const std::string& path, const std::vector<uint8_t>& bytes) override;
    bool RemoveFile(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
    uint32_t Random(uint32_t bound) override;
};

// The platform family: true on Windows 9x (GetVersionEx's platform 1).
bool RunsOnWindows9x();

}  // namespace zorva::boot
