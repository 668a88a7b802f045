// tests/config/settings_fixture.h
// A fresh settings world per test: the fake platform installed, the run state
// and every process-wide setting back at their start-up values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/fake_settings_platform.h"
#include "config/ini_file.h"
#include "config/init_settings.h"
#include "config/invalid_lines.h"
#include "config/process_settings.h"

namespace zorva::config::testing {

class SettingsTest : public ::testing::Test {
protected:
    static constexpr const char* kIniPath = "C:\\Zorva\\zorva32.ini";

    void SetUp() override { Init({}); }
    void TearDown() override { SetSettingsPlatform(nullptr); }

    // InitSettings with these arguments after the program name.
    void Init(const std::vector<std::string>& arguments)
    {
        RunState() = SettingsRunState();
        scanObjects.clear();
        std::vector<const char*> argv{"C:\\Zorva\\zorva32w.exe"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        SettingsStartup startup;
        startup.platform = &platform;
        startup.addScanObject = [this](const std::string& path) { scanObjects.push_back(path); };
        InitSettings(static_cast<int>(argv.size()), argv.data(), startup);
    }

    // Puts the text in the INI file and reads it.
    int ReadIni(const std::string& text)
    {
        platform.PutFile(kIniPath, text);
        return ReadIniFile(nullptr);
    }

    std::string IniText() const { return platform.File(kIniPath); }

    std::vector<std::string> InvalidLines() const
    {
        std::vector<std::string> lines;
        ForEachInvalidLine([&lines](const InvalidLine& line) {
            lines.push_back(std::to_string(line.lineNumber) + ":" + line.text);
        });
        return lines;
    }

    FakeSettingsPlatform platform;
    std::vector<std::string> scanObjects;
};

// The elements of a string list, in order.
inline std::vector<std::string> Elements(zvStringList& list)
{
    std::vector<std::string> out;
    zvCursor saved = list.SaveCursor();
    for (const char* s = list.FirstString(); s; s = list.NextString())
        out.emplace_back(s);
    list.RestoreCursor(saved);
    return out;
}

// The lines of a text ended by CR LF; fails the test on a bare CR or LF.
inline std::vector<std::string> CrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text does not end with CR LF";
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

}  // namespace zorva::config::testing
