// tests/startup/startup_run_test.cpp
// Runs the built zorva32w.exe from a folder of the test's making (engine,
// databases, other files) and reads the log it writes: the start-up as the
// user meets it, through to the exit code.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/build_paths.h"

namespace {

// Binaries come from the bin folder of the build tree.
std::string BinaryPath(const std::string& name) { return zorva::test::BuildTreePath("bin/" + name); }

// Binary mode writes the bytes unchanged, without CR LF translation; the temporary stream is
// closed at the end of the statement.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, so a missing log makes every LogHas check
// false.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test's root folder is named from the process id and the test name, so tests never share
// files. The program folder holds a copy of the executable, and the profile folder receives the
// log.
class StartUpRun : public ::testing::Test {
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

    // Files are deleted folder by folder, and then folders are removed innermost first, because
    // RemoveDirectoryA removes only empty folders.
    void TearDown() override
    {
        // Recursive delete through the shell would be heavier than the few
        // files made here.
        for (const char* folder : {"\\program\\engine\\", "\\program\\", "\\profile\\Zorvalab\\"}) {
            WIN32_FIND_DATAA found;
            const std::string base = root + folder;
            HANDLE search = FindFirstFileA((base + "*").c_str(), &found);
            if (search == INVALID_HANDLE_VALUE)
                continue;
            do
                DeleteFileA((base + found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA((root + "\\profile\\Zorvalab").c_str());
        RemoveDirectoryA((program + "\\engine").c_str());
        RemoveDirectoryA(profile.c_str());
        RemoveDirectoryA(program.c_str());
        RemoveDirectoryA(root.c_str());
    }

    // The result of CreateDirectoryA is ignored because the folder may already exist; the program
    // folder always does.
    void CopyBuilt(const std::string& name, const std::string& subfolder = "")
    {
        const std::string folder = subfolder.empty() ? program : program + "\\" + subfolder;
        CreateDirectoryA(folder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(BinaryPath(name).c_str(), (folder + "\\" + name).c_str(), FALSE)) << name;
    }

    // Runs the program with `arguments`; returns its exit code and leaves the log in `log`.
    DWORD Run(const std::string& arguments)
    {
        // The child inherits this environment because CreateProcessA gets a null environment, so
        // the program puts its log under profile\Zorvalab.
        SetEnvironmentVariableA("USERPROFILE", profile.c_str());
        // The quotes keep a temp path that contains spaces from splitting the program name.
        std::string commandLine = "\"" + program + "\\zorva32w.exe\" " + arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        // CreateProcessA may write into the command line buffer, so it is given the string's
        // writable data. The working folder is the program folder.
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, program.c_str(),
                            &startup, &process)) {
            ADD_FAILURE() << "cannot start the program: " << GetLastError();
            // After the failure is recorded, this code stands in for an exit code so the caller's
            // compare also fails.
            return 0xFFFFFFFF;
        }
        // The wait lasts up to 120000 ms. On timeout the expectation fails, and GetExitCodeProcess
        // then reports STILL_ACTIVE instead of an exit code.
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
        DWORD code = 0xFFFFFFFF;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // The log is read only after the process has ended, so it holds the whole run.
        log = ReadFile(profile + "\\Zorvalab\\zorva32w.log");
        return code;
    }

    bool LogHas(const std::string& text) const { return log.find(text) != std::string::npos; }

    std::string root;
    std::string program;
    std::string profile;
    std::string log;
};

// Only .vdb files count as databases: both are listed with a nonzero total, and notes.txt never
// appears in the log.
TEST_F(StartUpRun, LoadsTheEngineAndTheDatabasesAndLogsTheirVersionsAndCounts)
{
    CopyBuilt("zorva32.dll");
    CopyBuilt("zorva.vdb");
    CopyBuilt("zorva-addon1.vdb");
    WriteFile(program + "\\notes.txt", "not a database");
    EXPECT_EQ(Run("/GO"), 0u);
    EXPECT_TRUE(LogHas("Engine version: 1.00 (")) << log;
    EXPECT_TRUE(LogHas("Engine API version: 2.")) << log;
    EXPECT_TRUE(LogHas("zorva.vdb - ")) << log;
    EXPECT_TRUE(LogHas("zorva-addon1.vdb - ")) << log;
    EXPECT_TRUE(LogHas("Total virus records: ")) << log;
    EXPECT_FALSE(LogHas("Total virus records: 0")) << log;
    EXPECT_FALSE(LogHas("notes.txt")) << log;
    EXPECT_NE(log.find("\r\n"), std::string::npos) << "log lines end in CR LF";
}

TEST_F(StartUpRun, ARandomDatabaseFileIsSkippedSilently)
{
    CopyBuilt("zorva32.dll");
    CopyBuilt("zorva.vdb");
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteFile(program + "\\random.vdb", noise);
    EXPECT_EQ(Run("/GO"), 0u);
    EXPECT_TRUE(LogHas("zorva.vdb - ")) << log;
    EXPECT_FALSE(LogHas("random.vdb")) << log;
}

// An engine that is missing, empty, text or truncated must still give exit code 0 and "Cannot load
// engine", with no engine version and no database section after it.
TEST_F(StartUpRun, AnEngineThatCannotBeLoadedEndsTheRunWithItsMessage)
{
    struct Case {
        const char* name;
        std::string engineBytes;  // empty name: no engine file at all
        bool present;
    };
    const Case cases[] = {
        {"missing", "", false},
        {"empty", "", true},
        {"text", "This is not a program.\r\n", true},
        {"truncated", std::string("MZ\x90\0\3\0\0\0", 8), true},
    };
    for (const Case& c : cases) {
        // The engine and log from the previous case are removed first, so each case reads only its
        // own log.
        DeleteFileA((program + "\\zorva32.dll").c_str());
        DeleteFileA((profile + "\\Zorvalab\\zorva32w.log").c_str());
        if (c.present)
            WriteFile(program + "\\zorva32.dll", c.engineBytes);
        // CopyBuilt overwrites the copy left by an earlier pass, because CopyFileA is called with
        // fail-if-exists set to FALSE.
        CopyBuilt("zorva.vdb");
        EXPECT_EQ(Run("/GO"), 0u) << c.name;
        EXPECT_TRUE(LogHas("Cannot load engine\r\n")) << c.name << ": " << log;
        EXPECT_FALSE(LogHas("Engine version")) << c.name;
        EXPECT_FALSE(LogHas("[Virus database]")) << c.name;
    }
}

// With an engine but no database, the run ends with the database message after the engine version
// line.
TEST_F(StartUpRun, WithoutDatabasesTheRunEndsWithTheDatabaseMessage)
{
    CopyBuilt("zorva32.dll");
    EXPECT_EQ(Run("/GO"), 0u);
    EXPECT_TRUE(LogHas("Engine version")) << log;
    EXPECT_TRUE(LogHas("Invalid virus database or invalid path to virus database.\r\n")) << log;
}

// A path given on the command line that does not exist is named in the log, and the exit code
// stays 0.
TEST_F(StartUpRun, ANamedObjectThatDoesNotExistIsLogged)
{
    CopyBuilt("zorva32.dll");
    CopyBuilt("zorva.vdb");
    EXPECT_EQ(Run("/GO C:\\no\\such\\folder"), 0u);
    EXPECT_TRUE(LogHas("Path C:\\no\\such\\folder does not exist.\r\n")) << log;
}

// The quoted path keeps the sample file as one argument; a run with an object to scan ends with
// the session statistics.
TEST_F(StartUpRun, ARunWithObjectsToScanEndsAfterItsJobWithTheSessionStatistics)
{
    CopyBuilt("zorva32.dll");
    CopyBuilt("zorva.vdb");
    WriteFile(program + "\\sample.txt", "nothing to find here");
    EXPECT_EQ(Run("/GO /QU \"" + program + "\\sample.txt\""), 0u);
    EXPECT_TRUE(LogHas("Total virus records: ")) << log;
    EXPECT_TRUE(LogHas("Total session statistics")) << log;
    EXPECT_FALSE(LogHas("does not exist")) << log;
}

// The ini in the program folder names the engine folder and a database mask, so only databases
// matching engine\*.vdb are loaded.
TEST_F(StartUpRun, TheIniFileNamesAnEngineFolderAndWhereTheDatabasesAre)
{
    CopyBuilt("zorva32.dll", "engine");
    CopyBuilt("zorva.vdb", "engine");
    CopyBuilt("zorva-addon1.vdb");  // beside the program, where the mask does not look
    WriteFile(program + "\\zorva32.ini", "[Common]\r\nEnginePath=engine\r\nVirusBase=engine\\*.vdb\r\n");
    EXPECT_EQ(Run("/GO"), 0u);
    EXPECT_TRUE(LogHas("Engine version: 1.00 (")) << log;
    EXPECT_TRUE(LogHas("\\engine\\zorva.vdb - ")) << log;
    EXPECT_FALSE(LogHas("zorva-addon1.vdb")) << log;
}

// An unknown option is logged by name without its slash, and the databases still load.
TEST_F(StartUpRun, ARejectedOptionIsLoggedAndTheRunGoesOn)
{
    CopyBuilt("zorva32.dll");
    CopyBuilt("zorva.vdb");
    EXPECT_EQ(Run("/GO /NOSUCHOPTION"), 0u);
    EXPECT_TRUE(LogHas("Invalid command line option: NOSUCHOPTION")) << log;
    EXPECT_TRUE(LogHas("Total virus records: ")) << log;
}

}  // namespace
