// tests/core/startup/scan_run_fixture.h
// A run of the built program with the reference engine and its shipped
// databases over a folder tree the test fills.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "components/engine/engine_samples.h"
#include "program_run_fixture.h"

namespace zorva::test {

// Every action is Report, adware is ignored: each detection kind shows its
// own words, and an ignored kind can be told apart.
constexpr char kReportEverythingIni[] =
    "[Windows]\r\n"
    "InfectedFiles = Report\r\nIncurableFiles = Report\r\nSuspiciousFiles = Report\r\n"
    "ActionAdware = Ignore\r\nActionDialers = Report\r\nActionJokes = Report\r\n"
    "ActionRiskware = Report\r\nActionHacktools = Report\r\n";

// The log's lines without their CR LF.
inline std::vector<std::string> LogLines(const std::string& log)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find("\r\n", start);
        if (end == std::string::npos)
            end = log.size();
        lines.push_back(log.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class ScanRun : public ProgramRun {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        CopyBuilt("zorva32.dll");
        CopyBuilt("zorva.vdb");
        CopyBuilt("zorva-addon1.vdb");
        WriteAll(program + "\\zorva32.ini", kReportEverythingIni);
        tree = root + "\\tree";
        ASSERT_TRUE(CreateDirectoryA(tree.c_str(), nullptr));
    }

    std::string Put(const std::string& relative, const engine_samples::Bytes& content)
    {
        const std::string path = tree + "\\" + relative;
        const size_t slash = path.rfind('\\');
        CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
        WriteAll(path, std::string(content.begin(), content.end()));
        return path;
    }

    // A file under a wide name, made through the "\\?\" form so that a name
    // ending in a dot or a blank stays as it is.
    std::string PutExact(const std::wstring& relative, const engine_samples::Bytes& content)
    {
        const std::wstring path = L"\\\\?\\" + Wide(tree) + L"\\" + relative;
        const size_t slash = path.rfind(L'\\');
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << "cannot make a test file: " << GetLastError();
        DWORD written = 0;
        if (file != INVALID_HANDLE_VALUE) {
            ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
            CloseHandle(file);
        }
        return tree + "\\" + AnsiOf(relative);
    }

    // The content of the file of exactly that wide name.
    engine_samples::Bytes ReadExact(const std::wstring& relative) const
    {
        const std::wstring path = L"\\\\?\\" + Wide(tree) + L"\\" + relative;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        engine_samples::Bytes content;
        if (file == INVALID_HANDLE_VALUE)
            return content;
        unsigned char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
            content.insert(content.end(), buffer, buffer + got);
        CloseHandle(file);
        return content;
    }

    // The 8.3 name the platform gave the file of that wide name (empty when none).
    std::string ShortNameOf(const std::wstring& relative) const
    {
        const std::wstring path = L"\\\\?\\" + Wide(tree) + L"\\" + relative;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(path.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return std::string();
        FindClose(search);
        return AnsiOf(found.cAlternateFileName);
    }

    static std::string AnsiOf(const std::wstring& text)
    {
        const int length =
            WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
        std::string ansi(static_cast<size_t>(length), '\0');
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), ansi.data(), length, nullptr,
                            nullptr);
        return ansi;
    }

    // Every log line that names an object of the tree (without its CR LF).
    std::vector<std::string> TreeLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : LogLines(log)) {
            if (line.compare(0, tree.size() + 1, tree + "\\") == 0)
                lines.push_back(line);
        }
        return lines;
    }

    // The lines of the log's statistics block that follows `title`.
    std::string CounterAfter(const std::string& title, const std::string& counter) const
    {
        const size_t block = log.find(title);
        if (block == std::string::npos)
            return "(no block)";
        const size_t at = log.find(counter + ": ", block);
        if (at == std::string::npos)
            return "(no counter)";
        return log.substr(at, log.find("\r\n", at) - at);
    }

    std::string tree;
};

}  // namespace zorva::test
