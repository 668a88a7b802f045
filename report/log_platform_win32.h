// report/log_platform_win32.h
// The log's platform on Win32: the file through CreateFileA, the documents
// folder through SHGetSpecialFolderPathA of shell32.dll (looked up when the
// object is made, released with it; absent on old systems), CharToOemA,
// GetComputerNameA / GetUserNameA and the version facts of GetVersionExA.
#pragma once

#include <windows.h>

#include "report/log_platform.h"

namespace zorva::report {

class Win32LogPlatform final : public LogPlatform {
public:
    Win32LogPlatform();
    ~Win32LogPlatform() override;
    Win32LogPlatform(const Win32LogPlatform&) = delete;
    Win32LogPlatform& operator=(const Win32LogPlatform&) = delete;

    bool GetEnvironment(const std::string& name, std::string* value) const override;
    bool DocumentsFolder(std::string* folder) const override;
    bool IsFolder(const std::string& path) const override;
    bool Exists(const std::string& path) const override;
    bool CreateFolder(const std::string& path) override;
    std::unique_ptr<LogStream> OpenAppend(const std::string& path, uint32_t* error) override;
    bool Truncate(const std::string& path) override;
    bool FileLength(const std::string& path, uint64_t* length) override;
    bool ReadRange(const std::string& path, uint64_t offset, size_t length, std::string* bytes) override;
    bool Rewrite(const std::string& path, const std::string& bytes) override;
    std::string SystemErrorText(uint32_t error) const override;
    std::string ToOem(const std::string& text) const override;
    LocalDateTime Now() const override;
    bool ComputerName(std::string* name) const override;
    bool UserName(std::string* name) const override;
    OsVersionData OsVersion() const override;

private:
    using SpecialFolderPathFunction = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);
    HMODULE shell_ = nullptr;
    SpecialFolderPathFunction specialFolderPath_ = nullptr;
};

}  // namespace zorva::report
