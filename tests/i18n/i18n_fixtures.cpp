// tests/i18n/i18n_fixtures.cpp
#include "i18n_fixtures.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "i18n/language_file_format.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::i18n::testing {

// Builds content that passes the loader's checks: both keyboard rows are the built-in 53-character
// ones. Message n reads prefix plus n, e.g. prefix "T" gives "T10" for message 10, so a test can
// tell which file a text came from.
lngc::LanguageContent NumberedContent(const std::string& prefix, const std::string& name)
{
    lngc::LanguageContent content;
    content.name = name;
    content.keyboardRows[0] = kBuiltInKeyboardRow;
    content.keyboardRows[1] = kBuiltInShiftedKeyboardRow;
    for (uint32_t n = 0; n < kMessageCount; ++n) content.texts[n] = prefix + std::to_string(n);
    return content;
}

// Writes the header lines by hand: the two keyboard rows, two help names, the language name and
// the own section marker. The message lines are then added exactly as given, so tests can build
// unquoted, overlong or malformed lines that RenderBody would not produce.
std::string RawBody(const std::vector<std::string>& messageLines)
{
    std::string body = "\"" + std::string(kBuiltInKeyboardRow) + "\"\r\n";
    body += "\"" + std::string(kBuiltInShiftedKeyboardRow) + "\"\r\n";
    body += "\"en-zorva.hlp\"\r\n\"en-pylon.hlp\"\r\n\"Testish\"\r\n";
    body += std::string(kOwnSectionMarker) + "\r\n";
    for (const std::string& line : messageLines) body += line + "\r\n";
    return body;
}

// Quotes every line so it classifies as text; e.g. ("T", 0, 3) gives "\"T0\"", "\"T1\"" and
// "\"T2\"".
std::vector<std::string> NumberedLines(const std::string& prefix, uint32_t first, uint32_t count)
{
    std::vector<std::string> lines;
    for (uint32_t n = first; n < first + count; ++n)
        lines.push_back("\"" + prefix + std::to_string(n) + "\"");
    return lines;
}

// Returns an empty vector when RenderBody refuses the content. Loading that empty vector then
// fails, like any file too short for a header.
std::vector<uint8_t> FileFromContent(const lngc::LanguageContent& content)
{
    std::string body, error;
    if (!lngc::RenderBody(content, &body, &error)) return {};
    return lngc::BuildLanguageFile(content.name, body);
}

void MemoryLanguageFiles::Add(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = CompletePath(name);
    // A path enters the listing order only on its first Add. Adding again replaces the bytes but
    // keeps the listing position.
    if (files_.count(path) == 0) order_.push_back(path);
    files_[path] = bytes;
}

void MemoryLanguageFiles::AddFolder(const std::string& name)
{
    // A folder goes only into the order list, with a trailing backslash, and never into files_.
    // ProgramFolderFiles, FileExists and OpenForReading therefore never report it.
    order_.push_back(CompletePath(name) + "\\");
}

std::string MemoryLanguageFiles::CompletePath(const std::string& path) const
{
    // Empty paths, paths with a drive colon and paths starting with a backslash are returned as
    // they are. Any other path gets kFolder in front, so "lang.lng" becomes "P:\zorva\lang.lng".
    if (path.empty() || path.find(':') != std::string::npos || path[0] == '\\') return path;
    return kFolder + path;
}

std::unique_ptr<ByteSource> MemoryLanguageFiles::OpenForReading(const std::string& path)
{
    auto found = files_.find(path);
    if (found == files_.end()) return nullptr;
    // opens counts only successful opens, which lets a test see how often a file was actually
    // read.
    ++opens;
    return std::make_unique<MemoryByteSource>(found->second);
}

bool MemoryLanguageFiles::FileExists(const std::string& path)
{
    return files_.count(path) != 0;
}

std::vector<std::string> MemoryLanguageFiles::ProgramFolderFiles()
{
    std::vector<std::string> listed;
    for (const std::string& path : order_) {
        // Checking each listed path against files_ drops the folder entries that AddFolder placed
        // in order_.
        if (files_.count(path) != 0) listed.push_back(path);
    }
    return listed;
}

std::string MemoryLanguageFiles::FromOemCodePage(const std::string& text) const
{
    std::string converted(text);
    for (char& c : converted) {
        // Only this one byte is mapped; every other byte passes unchanged, so ASCII text comes
        // back as given.
        if (static_cast<unsigned char>(c) == 0xA4) c = static_cast<char>(0xF1);
    }
    return converted;
}

TemporaryFolder::TemporaryFolder()
{
    // The counter is static and atomic, so two folders created at the same clock reading in one
    // process still get different names.
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("zorva-i18n-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    // The separator is appended so that Path() + name is directly a file path.
    path_ = folder.string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

TemporaryFolder::~TemporaryFolder()
{
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    const std::string path = path_ + name;
    // Binary mode stores the bytes unaltered, and truncation makes a second Write of the same name
    // replace the file; write failures are not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace zorva::i18n::testing
