// tests/i18n/i18n_fixtures.h
// Language files for the tests: contents with recognisable texts, raw bodies
// for malformed files, and an in-memory file system for the language seam.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "i18n/language_file_system.h"
#include "tools/lngc/language_writer.h"

namespace zorva::i18n::testing {

// Every message n reads `prefix` + n (short enough for every entry).
lngc::LanguageContent NumberedContent(const std::string& prefix, const std::string& name = "Testish");

// Five header lines, the own section marker and the given message lines (as
// written, one per line, CR LF).
std::string RawBody(const std::vector<std::string>& messageLines);
// `count` quoted lines "prefix<n>" numbered from `first`.
std::vector<std::string> NumberedLines(const std::string& prefix, uint32_t first, uint32_t count);

std::vector<uint8_t> FileFromContent(const lngc::LanguageContent& content);

// A program folder held in memory. Paths without a drive are completed
// against "P:\zorva\"; files are listed in the order they were added. The
// OEM conversion turns the CP850 byte 0xA4 (n with tilde) into its
// Windows-1252 form 0xF1, so that tests can see it applied.
class MemoryLanguageFiles : public LanguageFileSystem {
public:
    static constexpr const char* kFolder = "P:\\zorva\\";
    void Add(const std::string& name, const std::vector<uint8_t>& bytes);
    void AddFolder(const std::string& name);
    std::string CompletePath(const std::string& path) const override;
    std::unique_ptr<ByteSource> OpenForReading(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    std::vector<std::string> ProgramFolderFiles() override;
    std::string FromOemCodePage(const std::string& text) const override;
    int opens = 0;

private:
    std::map<std::string, std::vector<uint8_t>> files_;
    std::vector<std::string> order_;
};

// A fresh folder under the system's temporary folder, removed at destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::string& Path() const { return path_; }  // ends with a separator
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::string path_;
};

}  // namespace zorva::i18n::testing
