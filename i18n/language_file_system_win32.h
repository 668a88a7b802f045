// i18n/language_file_system_win32.h
// The language file system of the Win32 build: the platform's file calls, the
// program folder's path rule and the OEM-to-ANSI conversion of the system.
#pragma once

#include <string>

#include "i18n/language_file_system.h"

namespace zorva::i18n {

class Win32LanguageFileSystem : public LanguageFileSystem {
public:
    // `programFolder` ends with a backslash; empty takes the folder of the
    // running executable.
    explicit Win32LanguageFileSystem(std::string programFolder = std::string());
    std::string CompletePath(const std::string& path) const override;
    std::unique_ptr<ByteSource> OpenForReading(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    std::vector<std::string> ProgramFolderFiles() override;
    std::string FromOemCodePage(const std::string& text) const override;

private:
    std::string programFolder_;
};

}  // namespace zorva::i18n
