// core/actions/action_files_win32.h
// The file system of the actions on Win32. Deletes and the emptying of a
// file go through the self-protection file interface, as the engine's own
// file services do; copies through the program's one copy routine.
#pragma once

#include "core/actions/action_platform.h"

namespace zorva::actions {

class Win32ActionFiles final : public ActionFiles {
public:
    bool Identify(const std::string& path, FileIdentity* identity) override;
    bool IdentifyOpenFile(void* handle, FileIdentity* identity) override;
    bool Exists(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    bool Delete(const std::string& path) override;
    bool DiscardContent(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    CopyResult CopyToNewFile(const std::string& from, const std::string& to) override;
    bool CreateTemporaryFile(const std::string& folder, const std::string& prefix, std::string* name) override;
    CopyResult CopyOverFile(const std::string& from, const std::string& to) override;
    bool ReadAccessTime(const std::string& path, uint64_t* time) override;
    bool WriteAccessTime(const std::string& path, uint64_t time) override;
    bool CreateFolder(const std::string& path) override;
    // Appends as to a text file: each "\n" is written as CR LF.
    bool AppendText(const std::string& path, const std::string& text) override;
    bool IsWriteProtected(const std::string& path) override;
    size_t ReadHead(const std::string& path, uint8_t* buffer, size_t capacity, uint64_t* length) override;
    std::string WindowsFolder() override;
};

}  // namespace zorva::actions
