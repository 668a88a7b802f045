// tests/core/startup/program_run_fixture.h
// Runs the built zorva32w.exe from a folder of the test's making (engine,
// databases, other files) with a profile folder of its own, and reads the
// log it writes. Each test gets fresh folders, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/build_paths.h"
#include "support/folder_files_win32.h"

namespace zorva::test {

inline std::string BinaryPath(const std::string& name)
{
    return BuildTreePath("bin/" + name);
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        root = std::string(temp) + "zorva_run_" + std::to_string(GetCurrentProcessId()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        program = root + "\\program";
        profile = root + "\\profile";
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(program.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(profile.c_str(), nullptr));
        ASSERT_TRUE(CopyFileA(BinaryPath("zorva32w.exe").c_str(), (program + "\\zorva32w.exe").c_str(), FALSE));
    }

    void TearDown() override { RemoveTree(root); }

    void CopyBuilt(const std::string& name, const std::string& subfolder = "")
    {
        const std::string folder = subfolder.empty() ? program : program + "\\" + subfolder;
        CreateDirectoryA(folder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(BinaryPath(name).c_str(), (folder + "\\" + name).c_str(), FALSE)) << name;
    }

    // Starts `commandLine` with the test's profile and the program folder as
    // its current folder; returns its exit code. With `output`, the child's
    // standard output is collected there. `whileRunning` is called with the
    // child's process id every tenth of a second until it ends (a test that
    // lets the program show boxes answers them there).
    // The startup check is off unless the command line names /TS: it scans
    // every running process, this test program among them, which carries the
    // engine's test samples and would be reported in every run.
    DWORD Start(std::string commandLine, std::string* output = nullptr,
                const std::function<void(DWORD processId)>& whileRunning = nullptr)
    {
        if (commandLine.find("/TS") == std::string::npos)
            commandLine += " /TS-";
        SetEnvironmentVariableA("USERPROFILE", profile.c_str());
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (output != nullptr) {
            SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
            if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
                ADD_FAILURE() << "cannot make a pipe: " << GetLastError();
                return 0xFFFFFFFF;
            }
            SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdOutput = writeEnd;
            startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        }
        PROCESS_INFORMATION process{};
        const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, output != nullptr, 0,
                                            nullptr, program.c_str(), &startup, &process);
        if (writeEnd != nullptr)
            CloseHandle(writeEnd);
        if (!started) {
            ADD_FAILURE() << "cannot start " << commandLine << ": " << GetLastError();
            if (readEnd != nullptr)
                CloseHandle(readEnd);
            return 0xFFFFFFFF;
        }
        if (output != nullptr) {
            char buffer[4096];
            DWORD got = 0;
            while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0)
                output->append(buffer, got);
            CloseHandle(readEnd);
        }
        // A run that waits on a box nobody answers fails here instead of
        // holding the rest of the tests.
        DWORD waited = WAIT_TIMEOUT;
        for (int tick = 0; tick < 1200 && waited == WAIT_TIMEOUT; ++tick) {
            if (whileRunning)
                whileRunning(process.dwProcessId);
            waited = WaitForSingleObject(process.hProcess, 100);
        }
        if (waited != WAIT_OBJECT_0) {
            ADD_FAILURE() << commandLine << " did not end within two minutes";
            TerminateProcess(process.hProcess, 0xFFFFFFFF);
            WaitForSingleObject(process.hProcess, 10000);
        }
        DWORD code = 0xFFFFFFFF;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        log = ReadAll(profile + "\\Zorvalab\\zorva32w.log");
        return code;
    }

    // Runs the program with `arguments`; returns its exit code and leaves the log in `log`.
    DWORD Run(const std::string& arguments) { return Start("\"" + program + "\\zorva32w.exe\" " + arguments); }

    bool LogHas(const std::string& text) const { return log.find(text) != std::string::npos; }

    std::string root;
    std::string program;
    std::string profile;
    std::string log;
};

}  // namespace zorva::test
