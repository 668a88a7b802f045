// tests/fuzz/config/ini_file_fuzz.cpp
// Arbitrary bytes as zorva32.ini: every line through the tokenizer, the file
// through the reader, and the settings back through the writer. Whatever the
// input, the tokens stay within their limits, the reader's count matches its
// list, and a saved file settles: saving what was read from a saved file
// gives the same file again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/ini_file.h"
#include "config/ini_tokenizer.h"
#include "config/init_settings.h"
#include "config/invalid_lines.h"
#include "config/settings_limits.h"
#include "config/settings_platform.h"

namespace {

using namespace zorva::config;

constexpr const char kIniPath[] = "C:\\Zorva\\zorva32.ini";

// One file in memory; no environment, folders or registry.
class OneFilePlatform final : public SettingsPlatform {
public:
    OneFilePlatform() { paths_ = {"C:\\Zorva\\", "zorva32w.exe"}; }
    std::string file;

    const SettingsPaths& Paths() const override { return paths_; }
    bool GetEnvironment(const std::string&, std::string*) const override { return false; }
    std::string CurrentFolder() const override { return "C:\\Work"; }
    bool Exists(const std::string&) const override { return false; }
    bool IsFolder(const std::string&) const override { return false; }
    bool CreateFolder(const std::string&) override { return false; }
    bool ReadWholeFile(const std::string& path, std::string* bytes) const override
    {
        if (path != kIniPath)
            return false;
        *bytes = file;
        return true;
    }
    bool ReplaceFile(const std::string& path, const std::string& bytes) override
    {
        if (path != kIniPath)
            return false;
        file = bytes;
        return true;
    }
    std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot, const std::string&, RegistryAccess, bool*) override
    {
        return nullptr;
    }
    bool DeleteRegistryKey(RegistryRoot, const std::string&) override { return false; }

private:
    SettingsPaths paths_;
};

void CheckTokens(const std::string& bytes)
{
    IniLineTokens line;
    for (const std::string& text : SplitIniLines(bytes)) {
        if (text.find_first_of("\r\n") != std::string::npos)
            std::abort();
        TokenizeIniLine(text, &line);
        if (line.tokens.size() > kMaxTokensPerLine)
            std::abort();
        for (const std::string& token : line.tokens) {
            if (token.find('"') != std::string::npos || token.size() > text.size())
                std::abort();
        }
    }
}

int Read()
{
    int result = ReadIniFile(nullptr);
    if (result < 0 || result != InvalidLineList().Count())
        std::abort();
    ForEachInvalidLine([](const InvalidLine& line) {
        if (line.lineNumber < 1 || std::strlen(line.text) > kMaxInvalidLineText)
            std::abort();
    });
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckTokens(bytes);

    static OneFilePlatform platform;
    const char* argv[] = {"C:\\Zorva\\zorva32w.exe", "/INI:C:\\Zorva\\zorva32.ini"};
    SettingsStartup startup;
    startup.platform = &platform;
    InitSettings(2, argv, startup);

    platform.file = bytes;
    Read();
    if (WriteIniFile(nullptr) != 0)
        std::abort();
    const std::string first = platform.file;
    if (first.compare(0, 11, "[Windows]\r\n") != 0)
        std::abort();
    CheckTokens(first);

    // Values that a save changes (an unquoted list value with a blank, a
    // value with leading blanks) settle after one more round.
    Read();
    WriteIniFile(nullptr);
    const std::string second = platform.file;
    Read();
    WriteIniFile(nullptr);
    if (platform.file != second)
        std::abort();
    return 0;
}
