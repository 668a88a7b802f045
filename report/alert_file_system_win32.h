// report/alert_file_system_win32.h
// The alert writer's file system on Win32: CreateDirectoryA for the folder
// and its missing parents, CreateFileA with CREATE_NEW for the temporary file,
// and MoveFileExA without MOVEFILE_REPLACE_EXISTING for its final name.
#pragma once

#include "report/alert_file_system.h"

namespace zorva::report {

class Win32AlertFileSystem final : public AlertFileSystem {
public:
    bool EnsureFolder(const std::string& folder) override;
    AlertFileStep CreateNew(const std::string& path, const std::string& bytes) override;
    AlertFileStep RenameNew(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
};

}  // namespace zorva::report
