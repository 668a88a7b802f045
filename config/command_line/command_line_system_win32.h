// config/command_line/command_line_system_win32.h
// The Win32 side of the command line's seam: files through the ANSI file
// functions, the temporary folder of GetTempPathA, the local clock, the
// shell's "open" verb and CreateProcessA.
#pragma once

#include "config/command_line/command_line_system.h"

namespace zorva::config {

class Win32CommandLineSystem final : public CommandLineSystem {
public:
    bool Exists(const std::string& path) const override;
    bool IsFolder(const std::string& path) const override;
    bool ReadWholeFile(const std::string& path, std::string* bytes) const override;
    bool RemoveFile(const std::string& path) override;
    bool RewriteFile(const std::string& path, const std::string& bytes) override;
    std::string TemporaryFolder() const override;
    LocalDateTime Now() const override;
    bool OpenWithShell(const std::string& path) override;
    bool StartProgram(const std::string& path, const std::string& arguments) override;
};

}  // namespace zorva::config
