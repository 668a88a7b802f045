// tests/core/startup/startup_run_test.cpp
// The start-up as the user meets it, through to the exit code: the built
// program run from a folder of the test's making.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "program_box_answerer.h"
#include "program_run_fixture.h"

namespace {

using zorva::test::WriteAll;

class StartUpRun : public zorva::test::ProgramRun {};

TEST_F(StartUpRun, LoadsTheEngineAndTheDatabasesAndLogsTheirVersionsAndCounts)
{
    CopyBuilt("zorva32.dll");
    CopyBuilt("zorva.vdb");
    CopyBuilt("zorva-addon1.vdb");
    WriteAll(program + "\\notes.txt", "not a database");
    // Run returns the program's exit code; 0 is the code of a clean run that loaded its engine and
    // databases.
    EXPECT_EQ(Run("/GO /QU"), 0u);
    EXPECT_TRUE(LogHas("Engine version: 1.00 (")) << log;
    EXPECT_TRUE(LogHas("Engine API version: 2.")) << log;
    EXPECT_TRUE(LogHas("zorva.vdb - ")) << log;
    EXPECT_TRUE(LogHas("zorva-addon1.vdb - ")) << log;
    EXPECT_TRUE(LogHas("Total virus records: ")) << log;
    // At least one record must have been loaded, so a count of zero here means the databases were
    // found but yielded nothing.
    EXPECT_FALSE(LogHas("Total virus records: 0")) << log;
    // A file in the program folder that is not a .vdb is not treated as a database, so its name
    // never reaches the log.
    EXPECT_FALSE(LogHas("notes.txt")) << log;
    // Log lines end in CR LF, which is also why other checks match on "\r\n" rather than "\n".
    EXPECT_NE(log.find("\r\n"), std::string::npos) << "log lines end in CR LF";
}

TEST_F(StartUpRun, ARandomDatabaseFileIsSkippedSilently)
{
    CopyBuilt("zorva32.dll");
    CopyBuilt("zorva.vdb");
    std::string noise(4096, '\0');
    // Each byte is derived from its index alone, so the file is the same on every run; for
    // example, i = 1 gives 2654435761 >> 13 = 324027, stored as the byte 187.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteAll(program + "\\random.vdb", noise);
    // An unreadable .vdb does not change the exit code, and nothing about it is written to the
    // log.
    EXPECT_EQ(Run("/GO /QU"), 0u);
    EXPECT_TRUE(LogHas("zorva.vdb - ")) << log;
    EXPECT_FALSE(LogHas("random.vdb")) << log;
}

TEST_F(StartUpRun, AnEngineThatCannotBeLoadedEndsTheRunWithItsMessage)
{
    struct Case {
        const char* name;
        std::string engineBytes;  // empty name: no engine file at all
        // When present is false no engine file is written at all, so "missing" and "empty" differ
        // only in whether a zero-byte zorva32.dll exists.
        bool present;
    };
    const Case cases[] = {
        {"missing", "", false},
        {"empty", "", true},
        {"text", "This is not a program.\r\n", true},
        {"truncated", std::string("MZ\x90\0\3\0\0\0", 8), true},
    };
    for (const Case& c : cases) {
        // Removing the previous case's engine and log gives each case the same starting folder, so
        // the checks below see only this case's run.
        DeleteFileA((program + "\\zorva32.dll").c_str());
        DeleteFileA((profile + "\\Zorvalab\\zorva32w.log").c_str());
        if (c.present)
            WriteAll(program + "\\zorva32.dll", c.engineBytes);
        CopyBuilt("zorva.vdb");
        // Every failing start-up in this file expects the same exit code, 0x20.
        EXPECT_EQ(Run("/GO /QU"), 0x20u) << c.name << ": nothing could be examined";
        EXPECT_TRUE(LogHas("Cannot load engine\r\n")) << c.name << ": " << log;
        // A failed engine load must end the run before the engine version or the database section
        // is logged.
        EXPECT_FALSE(LogHas("Engine version")) << c.name;
        EXPECT_FALSE(LogHas("[Virus database]")) << c.name;
    }
}

TEST_F(StartUpRun, WithoutDatabasesTheRunEndsWithTheDatabaseMessage)
{
    CopyBuilt("zorva32.dll");
    EXPECT_EQ(Run("/GO /QU"), 0x20u);
    // Here the engine loads and reports its version; only the missing databases end the run.
    EXPECT_TRUE(LogHas("Engine version")) << log;
    EXPECT_TRUE(LogHas("Invalid virus database or invalid path to virus database.\r\n")) << log;
}

TEST_F(StartUpRun, ANamedObjectThatDoesNotExistIsLoggedAndTheRunCarriesAnErrorBit)
{
    CopyBuilt("zorva32.dll");
    CopyBuilt("zorva.vdb");
    EXPECT_EQ(Run("/GO /QU C:\\no\\such\\folder"), 0x20u) << "not the code of a clean scan";
    EXPECT_TRUE(LogHas("Path C:\\no\\such\\folder does not exist.\r\n")) << log;
    // The /@ option names a list file; a list that cannot be read is reported as an invalid
    // option.
    EXPECT_EQ(Run("/GO /QU /@C:\\no\\such\\list.lst"), 0x20u) << "a list that cannot be read names unknown objects";
    EXPECT_TRUE(LogHas("Invalid command line option")) << log;
}

TEST_F(StartUpRun, ARunWithObjectsToScanEndsAfterItsJobWithTheSessionStatistics)
{
    CopyBuilt("zorva32.dll");
    CopyBuilt("zorva.vdb");
    WriteAll(program + "\\sample.txt", "nothing to find here");
    EXPECT_EQ(Run("/GO /QU \"" + program + "\\sample.txt\""), 0u);
    EXPECT_TRUE(LogHas("Total virus records: ")) << log;
    EXPECT_TRUE(LogHas("Total session statistics")) << log;
    EXPECT_FALSE(LogHas("does not exist")) << log;
}

TEST_F(StartUpRun, TheIniFileNamesAnEngineFolderAndWhereTheDatabasesAre)
{
    CopyBuilt("zorva32.dll", "engine");
    CopyBuilt("zorva.vdb", "engine");
    CopyBuilt("zorva-addon1.vdb");  // beside the program, where the mask does not look
    WriteAll(program + "\\zorva32.ini", "[Common]\r\nEnginePath=engine\r\nVirusBase=engine\\*.vdb\r\n");
    EXPECT_EQ(Run("/GO /QU"), 0u);
    EXPECT_TRUE(LogHas("Engine version: 1.00 (")) << log;
    EXPECT_TRUE(LogHas("\\engine\\zorva.vdb - ")) << log;
    // The VirusBase mask replaces the default location, so the addon placed beside the program is
    // not loaded.
    EXPECT_FALSE(LogHas("zorva-addon1.vdb")) << log;
}

TEST_F(StartUpRun, ARejectedOptionIsLoggedAndTheRunGoesOn)
{
    CopyBuilt("zorva32.dll");
    CopyBuilt("zorva.vdb");
    // An unknown option is logged but does not change the exit code of an otherwise clean run.
    EXPECT_EQ(Run("/GO /QU /NOSUCHOPTION"), 0u);
    EXPECT_TRUE(LogHas("Invalid command line option: NOSUCHOPTION")) << log;
    EXPECT_TRUE(LogHas("Total virus records: ")) << log;
}

TEST_F(StartUpRun, WithPromptsTheStartUpShowsItsBoxInTheProgramsMessageBox)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "the box needs a display";
    CopyBuilt("zorva32.dll");
    CopyBuilt("zorva.vdb");
    zorva::test::ProgramBoxAnswerer boxes;
    // There is no /GO here, so prompts are active and the bad option is shown in a box. std::ref
    // passes the answerer by reference, so the boxes it records are those checked below.
    EXPECT_EQ(Start("\"" + program + "\\zorva32w.exe\" /QU /TM- /TS- /NOSUCHOPTION", nullptr, std::ref(boxes)), 0u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Zorva\xAE Scanner");
    EXPECT_EQ(boxes.boxes[0].text, "Invalid command line option: NOSUCHOPTION");
    EXPECT_EQ(boxes.boxes[0].buttons, std::vector<std::string>{"OK"});
}

}  // namespace
