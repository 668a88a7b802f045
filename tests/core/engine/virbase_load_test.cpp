// tests/core/engine/virbase_load_test.cpp
// Building the database list from the files found and handing it to an
// engine: the log lines, the failure box, the total and the main flag.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "core/engine/virbase_load.h"
#include "support/recording_sink.h"
#include "tests/core/engine/database_files.h"

namespace zorva::engine {
namespace {

using test::DatabaseBytes;
using test::DatabaseHeaderValues;

// Answers command 0 from a table of paths and records the order of calls.
class ScriptedEngine final : public DatabaseCommands {
public:
    // The path is recorded before the lookup, so loaded keeps the call order even for paths
    // without an answer. Those paths answer 1.
    int32_t LoadDatabase(const char* path) override
    {
        loaded.push_back(path);
        auto found = answers.find(path);
        return found == answers.end() ? 1 : found->second;
    }
    int32_t EndLoading() override
    {
        ++endCalls;
        return endAnswer;
    }

    std::map<std::string, int32_t> answers;
    std::vector<std::string> loaded;
    int32_t endAnswer = 0;
    int endCalls = 0;
};

class DatabaseLoading : public ::testing::Test {
protected:
    // The list owns its entries and the files sit in the shared temp directory, so both are
    // cleaned up even when an assertion ended the test early.
    void TearDown() override
    {
        DestroyDatabaseList(&list);
        for (const std::string& path : written)
            std::remove(path.c_str());
    }

    std::string Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        std::string path = ::testing::TempDir() + name;
        test::WriteBytes(path, bytes);
        written.push_back(path);
        return path;
    }

    // Every database built here carries a record value of 5 and is passed 32 as the second
    // argument of DatabaseBytes. Only the version, the main flag and the add-on number vary.
    std::string WriteDatabase(const char* name, uint16_t version, bool main = false, uint16_t addOn = 0)
    {
        DatabaseHeaderValues values;
        values.version = version;
        values.mainFlag = main;
        values.addOnNumber = addOn;
        values.recordValue = 5;
        return Write(name, DatabaseBytes(values, 32));
    }

    DatabaseList list;
    std::vector<std::string> written;
    test::RecordingSink sink;
};

TEST_F(DatabaseLoading, SkipsFilesWithoutAHeaderAndOrdersTheRest)
{
    // Of the four paths, the 700-byte text file has no header and the missing path was never
    // written. The expectations below show that only the two databases are listed, with the higher
    // version 600 at the head.
    const std::string older = WriteDatabase("zorva_load_older.vdb", 500, true);
    const std::string text = Write("zorva_load_readme.txt", std::vector<uint8_t>(700, 'r'));
    const std::string newer = WriteDatabase("zorva_load_newer.vdb", 600);
    const std::string missing = ::testing::TempDir() + "zorva_load_missing.vdb";

    bool mainFound = false;
    ASSERT_TRUE(BuildDatabaseList({older, text, missing, newer}, &list, &mainFound));
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(std::string(list.head->path), newer);
    EXPECT_EQ(std::string(list.tail->path), older);
    EXPECT_TRUE(mainFound);
    // Files that are passed over leave no log line and no message box.
    EXPECT_TRUE(sink.log.empty());
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(DatabaseLoading, OnlyAMainHeaderWithAddOnZeroSetsTheMainFlag)
{
    struct Case {
        bool main;
        uint16_t addOn;
        bool expected;
    };
    for (const Case& c : {Case{true, 0, true}, Case{true, 2, false}, Case{false, 0, false}}) {
        // Each case rewrites the same file and builds its own list, which is destroyed before the
        // next case, so the cases don't see each other's entries.
        const std::string path = WriteDatabase("zorva_load_flag.vdb", 500, c.main, c.addOn);
        DatabaseList one;
        bool mainFound = false;
        ASSERT_TRUE(BuildDatabaseList({path}, &one, &mainFound));
        EXPECT_EQ(one.count, 1u);
        EXPECT_EQ(mainFound, c.expected) << c.main << " " << c.addOn;
        DestroyDatabaseList(&one);
    }
}

TEST_F(DatabaseLoading, LogsEachAnswerAndTheTotal)
{
    const std::string a = WriteDatabase("zorva_load_a.vdb", 900);
    const std::string b = WriteDatabase("zorva_load_b.vdb", 800);
    const std::string c = WriteDatabase("zorva_load_c.vdb", 700);
    const std::string d = WriteDatabase("zorva_load_d.vdb", 600);
    const std::string e = WriteDatabase("zorva_load_e.vdb", 500);
    bool mainFound = false;
    // The files go in shuffled, but the list comes out in version order 900 to 500, which is why
    // loaded is expected as a, b, c, d, e.
    ASSERT_TRUE(BuildDatabaseList({e, c, a, d, b}, &list, &mainFound));

    ScriptedEngine engine;
    // Each answer maps to a log line: a positive count gives "N virus records", 0 gives "empty,
    // skipped", -1 gives "failed" and -2 gives "skipped". The total is 120 + 30 = 150.
    engine.answers = {{a, 120}, {b, 0}, {c, -1}, {d, -2}, {e, 30}};
    EXPECT_EQ(LoadDatabaseList(&list, engine), 150u);

    EXPECT_EQ(engine.loaded, (std::vector<std::string>{a, b, c, d, e}));
    EXPECT_EQ(engine.endCalls, 1);
    EXPECT_EQ(sink.log, "[Virus database] " + a + " - 120 virus records\n" +
                            "[Virus database] " + b + " empty, skipped\n" +
                            "[Virus database] " + c + " - failed\n" +
                            "[Virus database] " + d + " - skipped\n" +
                            "[Virus database] " + e + " - 30 virus records\n" +
                            "Total virus records: 150\n");
    // Only the -1 answer raises a box, and it is an error box. The 0 and -2 answers are only
    // logged.
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, "[Virus database] " + c + " - failed");
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::kError);

    // Each entry's recordCount ends up as the engine's answer, negatives included, replacing the 5
    // read from its header.
    std::vector<int32_t> counts;
    for (const DatabaseEntry* entry = list.head; entry != nullptr; entry = entry->next)
        counts.push_back(entry->recordCount);
    EXPECT_EQ(counts, (std::vector<int32_t>{120, 0, -1, -2, 30}));
}

TEST_F(DatabaseLoading, AFailedEndOfLoadingMakesTheTotalZero)
{
    const std::string a = WriteDatabase("zorva_load_end.vdb", 500);
    bool mainFound = false;
    ASSERT_TRUE(BuildDatabaseList({a}, &list, &mainFound));
    ScriptedEngine engine;
    engine.answers = {{a, 40}};
    engine.endAnswer = -1;
    // With EndLoading answering -1, the total is 0 and the "Total virus records" line is left out
    // of the log.
    EXPECT_EQ(LoadDatabaseList(&list, engine), 0u);
    EXPECT_EQ(sink.log, "[Virus database] " + a + " - 40 virus records\n");
}

TEST_F(DatabaseLoading, AnEmptyListStillEndsLoading)
{
    ScriptedEngine engine;
    // Even with no databases, EndLoading runs once and the total line is written with 0.
    EXPECT_EQ(LoadDatabaseList(&list, engine), 0u);
    EXPECT_EQ(engine.endCalls, 1);
    EXPECT_EQ(sink.log, "Total virus records: 0\n");
}

}  // namespace
}  // namespace zorva::engine
