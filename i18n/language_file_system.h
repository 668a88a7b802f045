// i18n/language_file_system.h
// The seam between the language code and the platform's files: completing a
// configured path, opening a file for reading, testing that a file exists,
// listing the files of the program folder and converting a language name from
// the OEM code page. StdLanguageFileSystem serves native builds and tests;
// the Win32 build uses the platform's own calls (language_file_system_win32.h).
// Platform-independent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "i18n/byte_source.h"

namespace zorva::i18n {

class LanguageFileSystem {
public:
    virtual ~LanguageFileSystem() = default;
    // The path completed against the program folder (an absolute path stays).
    virtual std::string CompletePath(const std::string& path) const = 0;
    // Opens a file for reading; null when it cannot be opened.
    virtual std::unique_ptr<ByteSource> OpenForReading(const std::string& path) = 0;
    // True when `path` names an existing file (not a folder).
    virtual bool FileExists(const std::string& path) = 0;
    // Full paths of the files (not folders) in the program folder, in the
    // order the platform lists them.
    virtual std::vector<std::string> ProgramFolderFiles() = 0;
    // A language name (OEM code page) in the code page of the user interface.
    virtual std::string FromOemCodePage(const std::string& text) const = 0;
};

// Files through the C++ standard library. Paths are completed against
// `programFolder`; names are passed through unconverted.
class StdLanguageFileSystem : public LanguageFileSystem {
public:
    explicit StdLanguageFileSystem(std::string programFolder) : programFolder_(std::move(programFolder)) {}
    std::string CompletePath(const std::string& path) const override;
    std::unique_ptr<ByteSource> OpenForReading(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    std::vector<std::string> ProgramFolderFiles() override;
    std::string FromOemCodePage(const std::string& text) const override { return text; }

private:
    std::string programFolder_;
};

}  // namespace zorva::i18n
