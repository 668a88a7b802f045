// tests/fuzz/startup_paths/startup_paths_fuzz.cpp
// Input: a command line, then (after the first 0xFF byte, if any) the bytes
// of every shortcut. A few fixed files exist; every ".lnk" and ".pif" path
// exists with those bytes. Extraction must end, stay within its limits, and
// answer only lower-case paths of existing files.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "common/text_case.h"
#include "system/startup_catalogue/startup_limits.h"
#include "system/startup_catalogue/startup_paths.h"

namespace {

using namespace zorva::startup;

class FuzzFiles : public StartupFiles {
public:
    explicit FuzzFiles(std::string linkBytes) : linkBytes_(std::move(linkBytes)) {}
    bool IsFile(const std::string& path) override
    {
        ++tests;
        const std::string lower = zorva::LowerAscii(path);
        return kFiles.count(lower) != 0 || IsShortcut(lower);
    }
    bool IsDirectory(const std::string& path) override { return zorva::LowerAscii(path) == "c:\\program files"; }
    std::string ExpandEnvironment(const std::string& text) override
    {
        std::string result = text;
        const size_t at = result.find("%windir%");
        if (at != std::string::npos)
            result.replace(at, 8, "c:\\windows");
        return result;
    }
    std::string SearchFile(const std::string& name) override
    {
        const std::string candidate = "c:\\windows\\system32\\" + name;
        return IsFile(candidate) ? candidate : std::string();
    }
    std::string ReadFileStart(const std::string& path, size_t length) override
    {
        return IsShortcut(zorva::LowerAscii(path)) ? linkBytes_.substr(0, length) : std::string();
    }
    long tests = 0;

private:
    static bool IsShortcut(const std::string& path)
    {
        return path.size() > 4 && (path.compare(path.size() - 4, 4, ".lnk") == 0 || path.find(".pif") != path.npos);
    }
    const std::set<std::string> kFiles = {"c:\\windows\\system32\\rundll32.exe", "c:\\windows\\system32\\shell32.dll",
                                          "c:\\program files\\app\\app.exe", "c:\\windows\\x.exe",
                                          "c:\\tools\\target.exe"};
    std::string linkBytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\xFF');
    FuzzFiles files(split == std::string::npos ? std::string() : input.substr(split + 1));
    const std::string commandLine = input.substr(0, split);
    for (const std::string& path : ExtractStartupPaths(commandLine, files)) {
        if (path != zorva::LowerAscii(path) || !files.IsFile(path))
            std::abort();
    }
    // Each start tries at most kMaxCandidateTokens candidates, each a few file tests.
    if (files.tests > long(kMaxCommandLineTokens * kMaxCandidateTokens * 8))
        std::abort();
    return 0;
}
