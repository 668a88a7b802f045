// system/hosts/hosts_files_win32.h
// The HOSTS check's platform: the file operations, where the HOSTS file
// lies and which Windows runs.
#pragma once

#include <string>

#include "system/hosts/hosts_default_text.h"
#include "system/hosts/hosts_files.h"

namespace zorva::hosts {

class Win32HostsFiles : public HostsFiles {
public:
    bool ReadHead(const std::string& path, size_t limit, std::string* text) override;
    bool Exists(const std::string& path) override;
    bool FolderExists(const std::string& path) override;
    bool CreateFolder(const std::string& path) override;
    bool IsReadOnly(const std::string& path) override;
    // CopyFileThroughMapping, never replacing a file.
    bool CopyToNewFile(const std::string& source, const std::string& target) override;
    bool SameContent(const std::string& first, const std::string& second) override;
    bool WriteNewFile(const std::string& path, const std::string& bytes) override;
    // MoveFileExA with replacement: the NT family only, as is the restore.
    bool Replace(const std::string& replacement, const std::string& target) override;
    bool Delete(const std::string& path) override;
    bool AppendText(const std::string& path, const std::string& text) override;
};

// The system folder followed by "\drivers\etc\hosts"; empty when the system
// folder cannot be found.
std::string SystemHostsPath();

// The version GetVersionEx reports.
WindowsVersion CurrentWindowsVersion();

}  // namespace zorva::hosts
