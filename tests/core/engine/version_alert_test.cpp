// tests/core/engine/version_alert_test.cpp
// The version alert as the engine and database loading write it: after the
// databases with every database and its outcome, after a failed engine load
// without databases, and not at all when loading did not end.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "core/engine/version_alert.h"
#include "core/engine/virbase_load.h"
#include "report/alert_writer.h"
#include "report/fake_alert_file_system.h"
#include "support/recording_sink.h"
#include "tests/core/engine/database_files.h"

namespace zorva::engine {
namespace {

class AnsweringEngine final : public DatabaseCommands {
public:
    // operator[] inserts 0 for a path missing from answers, so an unlisted database answers 0
    // instead of failing the lookup.
    int32_t LoadDatabase(const char* path) override { return answers[path]; }
    int32_t EndLoading() override { return endAnswer; }

    std::map<std::string, int32_t> answers;
    int32_t endAnswer = 0;
};

class VersionAlertTest : public ::testing::Test {
protected:
    // The writer is a fixture member, so TearDown clears the process-wide pointer first and no
    // later code writes through a destroyed writer.
    void SetUp() override { report::SetProcessAlerts(&writer); }
    void TearDown() override
    {
        report::SetProcessAlerts(nullptr);
        DestroyDatabaseList(&list);
        for (const std::string& path : written)
            std::remove(path.c_str());
    }

    std::string WriteDatabase(const char* name, uint16_t version, uint16_t packedDate)
    {
        test::DatabaseHeaderValues values;
        values.version = version;
        values.packedDate = packedDate;
        // Only the version-900 file gets the main flag, so the alert's LastBase line comes from
        // the main database.
        values.mainFlag = version == 900;
        const std::string path = ::testing::TempDir() + name;
        test::WriteBytes(path, test::DatabaseBytes(values, 16));
        written.push_back(path);
        return path;
    }

    // The one alert file written, or "(none)".
    std::string OnlyAlert() const
    {
        if (files.files.size() != 1)
            return "(" + std::to_string(files.files.size()) + " files)";
        // rfind gives npos when there is no backslash, and npos + 1 wraps to 0, so then the whole
        // name is kept.
        return files.files.begin()->first.substr(files.files.begin()->first.rfind('\\') + 1) + ":" +
               files.files.begin()->second;
    }

    test::FakeAlertFileSystem files;
    // The second callback supplies the value 0x2a, and every expected alert name below is
    // ver0002a.alr, which matches it as four hex digits.
    report::AlertWriter writer{files, {[] { return std::string("C:\\alerts"); }, [] { return 0x2a; }, {}}};
    test::RecordingSink sink;
    DatabaseList list;
    std::vector<std::string> written;
};

TEST_F(VersionAlertTest, AfterTheDatabasesEachIsListedAndOnlyLoadedOnesCount)
{
    // An engine version of 123 shows up in the alert as "EngineVersion=1.23".
    RememberEngineForAlerts({"C:\\Zorva\\zorva32.dll", kLoadOk, 123});
    const std::string main = WriteDatabase("zorva_alert_main.vdb", 900, test::PackDate(2008, 5, 17));
    const std::string broken = WriteDatabase("zorva_alert_broken.vdb", 800, test::PackDate(2007, 1, 1));
    const std::string skipped = WriteDatabase("zorva_alert_skipped.vdb", 700, test::PackDate(2006, 1, 1));
    bool mainFound = false;
    // The files go in lowest version first, yet the alert lists them highest version first: main
    // (900), broken (800), skipped (700).
    ASSERT_TRUE(BuildDatabaseList({skipped, broken, main}, &list, &mainFound));
    AnsweringEngine engine;
    // The answers 75, -1 and -2 show as the count, "failed" and "skipped". TotalVirusRecords
    // counts only the 75.
    engine.answers = {{main, 75}, {broken, -1}, {skipped, -2}};

    EXPECT_EQ(LoadDatabaseList(&list, engine), 75u);
    EXPECT_EQ(OnlyAlert(),
              "ver0002a.alr:"
              "[Version]\n"
              "Application=ZorvaGUI\n"
              "Version=5.00.9\n"
              "EngineVersion=1.23\n"
              "Engine=C:\\Zorva\\zorva32.dll, loaded\n"
              "VirusBase1=zorva_alert_main.vdb, 75\n"
              "VirusBase2=zorva_alert_broken.vdb, failed\n"
              "VirusBase3=zorva_alert_skipped.vdb, skipped\n"
              "TotalVirusRecords=75\n"
              "LastBase=zorva_alert_main.vdb (2008-05-17, 00:00)\n");
}

TEST_F(VersionAlertTest, LoadingThatDidNotEndWritesNoAlert)
{
    RememberEngineForAlerts({"C:\\Zorva\\zorva32.dll", kLoadOk, 100});
    const std::string main = WriteDatabase("zorva_alert_end.vdb", 900, 0);
    bool mainFound = false;
    ASSERT_TRUE(BuildDatabaseList({main}, &list, &mainFound));
    AnsweringEngine engine;
    engine.answers = {{main, 5}};
    // A failing EndLoading makes the total 0, and the expectation below shows that no alert file
    // is written at all.
    engine.endAnswer = -1;
    EXPECT_EQ(LoadDatabaseList(&list, engine), 0u);
    EXPECT_TRUE(files.files.empty());
}

TEST_F(VersionAlertTest, AFailedEngineLoadIsAlertedWithoutDatabases)
{
    RememberEngineForAlerts({"D:\\engine\\zorva32.dll", kLoadInvalidImage, 0});
    // A null list writes the engine part alone: no VirusBase lines, a total of 0 and an empty
    // LastBase.
    WriteVersionAlert(nullptr);
    EXPECT_EQ(OnlyAlert(),
              "ver0002a.alr:"
              "[Version]\nApplication=ZorvaGUI\nVersion=5.00.9\nEngineVersion=0.00\n"
              "Engine=D:\\engine\\zorva32.dll, invalid engine data\nTotalVirusRecords=0\nLastBase=\n");
}

TEST_F(VersionAlertTest, WithoutAnAlertWriterNothingIsWritten)
{
    // With the writer cleared, files.calls stays empty, so no file system call is made at all, not
    // even an open.
    report::SetProcessAlerts(nullptr);
    RememberEngineForAlerts({"D:\\engine\\zorva32.dll", kLoadCannotOpen, 0});
    WriteVersionAlert(nullptr);
    EXPECT_TRUE(files.calls.empty());
}

}  // namespace
}  // namespace zorva::engine
