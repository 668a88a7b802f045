// tests/config/command_line/command_line_fixture.h
// A fresh run per test: the fake settings platform and command-line system
// installed, the settings at their defaults, the run flags off, the English
// texts in force and a recording report sink.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/command_line/fake_command_line_system.h"
#include "config/command_line/command_line_startup.h"
#include "config/command_line/option_table.h"
#include "config/command_line/run_flags.h"
#include "config/settings_fixture.h"
#include "i18n/message_table.h"
#include "support/recording_sink.h"

namespace zorva::config::testing {

class CommandLineTest : public SettingsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(i18n::InitMessageTable());
        Start({});
    }
    void TearDown() override
    {
        SetScanObjectReceiver(nullptr);
        SettingsTest::TearDown();
    }

    // Step 11 with these arguments after the program name.
    void Start(const std::vector<std::string>& arguments)
    {
        RunState() = SettingsRunState();
        scanObjects.clear();
        std::vector<const char*> argv{"C:\\Zorva\\zorva32w.exe"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        SettingsStartup startup;
        startup.platform = &platform;
        startup.addScanObject = [this](const std::string& path) { scanObjects.push_back(path); };
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), startup);
    }

    // Starts with the arguments, reads `ini` as the INI file and applies the options.
    bool StartAndApply(const std::vector<std::string>& arguments, const std::string& ini = std::string())
    {
        Start(arguments);
        platform.PutFile(kIniPath, ini);
        ReadStartupSettings();
        return ApplyCommandLineAtStartup(false);
    }

    // One option applied to the process-wide settings as they are now.
    bool Apply(const std::string& option)
    {
        OptionContext context = ProcessOptionContext();
        return ApplyCommandLineOption(option, context);
    }

    FakeCommandLineSystem system;
    zorva::test::RecordingSink sink;
};

}  // namespace zorva::config::testing
