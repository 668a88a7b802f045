// tests/report/alert_content_test.cpp
// The bytes of the three alert kinds: the version alert with its database
// list, the detection alert with its words and its rejections, and the
// statistics alert.
#include <gtest/gtest.h>

#include <string>

#include "report/alert_content.h"

namespace zorva::report {
namespace {

// A fixed time makes every Time= line predictable.
constexpr uint64_t kNow = 1700000000;

// The value of "Key=" in an alert's text, or "(none)".
std::string ValueOf(const std::string& text, const std::string& key)
{
    // The search uses "\nKey=" rather than "Key=", so "Action" cannot match inside "ActionResult"
    // and the header line is never matched.
    const std::string start = key + "=";
    // rfind returns the last line with that key.
    size_t at = text.rfind("\n" + start);
    if (at == std::string::npos)
        return "(none)";
    // Skip the newline and "Key=". For "…\nType=infected\n", this points at the "i" and the value
    // read is "infected".
    at += 1 + start.size();
    // If no newline follows, find gives npos and substr runs to the end of the text.
    return text.substr(at, text.find('\n', at) - at);
}

VersionAlertDatabase Database(const char* name, int32_t count, LocalDateTime date = {})
{
    VersionAlertDatabase database;
    database.fileName = name;
    database.recordCount = count;
    database.date = date;
    return database;
}

TEST(VersionAlert, ListsEveryDatabaseAndCountsOnlyTheLoadedOnes)
{
    VersionAlertData data;
    data.enginePath = "C:\\Program Files\\Zorva\\zorva32.dll";
    data.loadResult = 0;
    // An engine version of 105 is shown as "1.05".
    data.engineVersion = 105;
    // Only counts of 0 or more are added to the total: 120 + 0 + 30 = 150. A count of -1 reads as
    // "failed" and -2 as "skipped".
    data.databases = {Database("zorva.vdb", 120, {2024, 3, 7, 9, 5, 44}), Database("addon1.vdb", -1),
                      Database("addon2.vdb", -2), Database("empty.vdb", 0), Database("more.vdb", 30)};
    EXPECT_EQ(VersionAlertText(data),
              "[Version]\n"
              "Application=ZorvaGUI\n"
              "Version=5.00.9\n"
              "EngineVersion=1.05\n"
              "Engine=C:\\Program Files\\Zorva\\zorva32.dll, loaded\n"
              "VirusBase1=zorva.vdb, 120\n"
              "VirusBase2=addon1.vdb, failed\n"
              "VirusBase3=addon2.vdb, skipped\n"
              "VirusBase4=empty.vdb, 0\n"
              "VirusBase5=more.vdb, 30\n"
              "TotalVirusRecords=150\n"
              "LastBase=zorva.vdb (2024-03-07, 09:05)\n");
}

// Any load result outside 0 to 6, negative ones included, reads as "unknown error". With no
// databases, the total is 0 and LastBase is empty.
TEST(VersionAlert, AFailedEngineLoadHasNoDatabasesAndNamesTheFailure)
{
    const struct {
        int32_t result;
        const char* word;
    } cases[] = {
        {0, "loaded"},
        {1, "memory allocation error"},
        {2, "read error"},
        {3, "invalid engine data"},
        {4, "invalid engine format"},
        {5, "init error"},
        {6, "version mismatch"},
        {7, "unknown error"},
        {255, "unknown error"},
        {-1, "unknown error"},
    };
    for (const auto& c : cases) {
        VersionAlertData data;
        data.enginePath = "D:\\z\\zorva32.dll";
        data.loadResult = c.result;
        // A version of 0 is shown as "0.00".
        data.engineVersion = 0;
        EXPECT_EQ(VersionAlertText(data), std::string("[Version]\nApplication=ZorvaGUI\nVersion=5.00.9\n"
                                                      "EngineVersion=0.00\nEngine=D:\\z\\zorva32.dll, ") +
                                              c.word + "\nTotalVirusRecords=0\nLastBase=\n")
            << c.result;
    }
}

// LastBase is taken from the first database even when that one failed to load. The total counts
// only old.vdb's 10, and the seconds of the date are dropped.
TEST(VersionAlert, LastBaseIsTheFirstDatabaseOfTheList)
{
    VersionAlertData data;
    data.databases = {Database("new.vdb", -1, {2031, 12, 31, 23, 59, 0}), Database("old.vdb", 10, {1999, 1, 2, 0, 0})};
    const std::string text = VersionAlertText(data);
    EXPECT_EQ(ValueOf(text, "LastBase"), "new.vdb (2031-12-31, 23:59)");
    EXPECT_EQ(ValueOf(text, "TotalVirusRecords"), "10");
}

DetectionRecord Record(int objectKind, int detectionKind, int action, int32_t flags)
{
    DetectionRecord record;
    record.objectKind = objectKind;
    record.objectName = "C:\\data\\x.exe";
    record.detectionKind = detectionKind;
    record.virusName = "EICAR-Test-File";
    record.action = action;
    record.resultFlags = flags;
    return record;
}

TEST(DetectionAlert, AReportedFileReadsAsTheCollectorExpects)
{
    std::string text;
    // Object kind file, detection 1, action 1 and flags 0x1 make the plain "infected / report /
    // reported" alert.
    ASSERT_TRUE(DetectionAlertText(Record(kAlertObjectFile, 1, 1, 0x1), kNow, &text));
    EXPECT_EQ(text,
              "[Alert]\n"
              "Application=ZorvaGUI\n"
              "Time=1700000000\n"
              "Object=C:\\data\\x.exe\n"
              "Type=infected\n"
              "Infector=EICAR-Test-File\n"
              "Action=report\n"
              "ActionResult=reported\n");
}

// The table pins the word picked for each combination. Object kind 1 adds a "<boot>" prefix and
// kind 2 adds "<memory>", and with kind 2 a cure reads as "eradicated". Move with flags 0xA01
// reads as "deleted" and with 0xC01 as "renamed", actions 0 and 3 read as "report", and flags of
// -1 read as "error".
TEST(DetectionAlert, ObjectTypeActionAndResultWords)
{
    const struct {
        int objectKind;
        int detectionKind;
        int action;
        int32_t flags;
        const char* object;
        const char* type;
        const char* actionWord;
        const char* result;
    } cases[] = {
        // Detection kinds, and the incurable infection.
        {0, 1, 1, 0x11, "C:\\data\\x.exe", "incurable", "report", "reported"},
        {0, 2, 1, 0x12, "C:\\data\\x.exe", "modification", "report", "reported"},
        {0, 4, 1, 0x14, "C:\\data\\x.exe", "suspicious", "report", "reported"},
        {0, 5, 1, 0x1, "C:\\data\\x.exe", "adware", "report", "reported"},
        {0, 6, 1, 0x1, "C:\\data\\x.exe", "dialer", "report", "reported"},
        {0, 7, 1, 0x1, "C:\\data\\x.exe", "joke", "report", "reported"},
        {0, 8, 1, 0x1, "C:\\data\\x.exe", "riskware", "report", "reported"},
        {0, 9, 1, 0x1, "C:\\data\\x.exe", "hacktool", "report", "reported"},
        {0, 0x1001, 1, 0x1, "C:\\data\\x.exe", "infected", "report", "reported"},
        // Object kinds.
        {1, 1, 2, 0x9, "<boot>C:\\data\\x.exe", "infected", "cure", "cured"},
        {2, 1, 2, 0x9, "<memory>C:\\data\\x.exe", "infected", "cure", "eradicated"},
        {3, 1, 32, 0x1000000, "C:\\data\\x.exe", "virus activity", "lock", "locked"},
        {3, 0, 64, 0x2000000, "C:\\data\\x.exe", "behaviour blocker", "shutdown", "shutdown"},
        // Actions and what came of them, in the order they are tested.
        {0, 1, 2, 0x9, "C:\\data\\x.exe", "infected", "cure", "cured"},
        {0, 1, 4, 0x201, "C:\\data\\x.exe", "infected", "delete", "deleted"},
        {0, 1, 2, 0x209, "C:\\data\\x.exe", "infected", "cure", "cured"},
        {0, 1, 8, 0x801, "C:\\data\\x.exe", "infected", "rename", "renamed"},
        {0, 1, 16, 0x401, "C:\\data\\x.exe", "infected", "move", "moved"},
        {0, 1, 16, 0xA01, "C:\\data\\x.exe", "infected", "move", "deleted"},
        {0, 1, 16, 0xC01, "C:\\data\\x.exe", "infected", "move", "renamed"},
        {0, 1, 128, 0x4000001, "C:\\data\\x.exe", "infected", "ignore", "ignored"},
        {0, 1, 4, -1, "C:\\data\\x.exe", "infected", "delete", "error"},
        {0, 1, 0, 0x1, "C:\\data\\x.exe", "infected", "report", "reported"},
        {0, 1, 3, 0x1, "C:\\data\\x.exe", "infected", "report", "reported"},
    };
    for (const auto& c : cases) {
        // Every failure is labelled with its inputs, with the flags shown in hex.
        SCOPED_TRACE(testing::Message() << c.objectKind << " " << c.detectionKind << " " << c.action << " " << std::hex
                                        << c.flags);
        std::string text;
        ASSERT_TRUE(DetectionAlertText(Record(c.objectKind, c.detectionKind, c.action, c.flags), kNow, &text));
        EXPECT_EQ(ValueOf(text, "Object"), c.object);
        EXPECT_EQ(ValueOf(text, "Type"), c.type);
        EXPECT_EQ(ValueOf(text, "Action"), c.actionWord);
        EXPECT_EQ(ValueOf(text, "ActionResult"), c.result);
    }
}

// A rejected record returns false and leaves the output string as it was.
TEST(DetectionAlert, IncompleteOrImpossibleRecordsAreRejected)
{
    const struct {
        const char* why;
        DetectionRecord record;
        bool accepted;
    } cases[] = {
        {"object kind -1", Record(-1, 1, 1, 1), false},
        {"detection kind -1", Record(0, -1, 1, 1), false},
        {"action -1", Record(0, 1, -1, 1), false},
        {"file without a detection kind", Record(0, 0, 1, 1), false},
        {"file of kind 0x10", Record(0, 0x10, 1, 1), false},
        {"boot sector of kind 0x1000", Record(1, 0x1000, 1, 1), false},
        {"memory without a detection kind", Record(2, 0, 1, 1), true},
        {"activity without a detection kind", Record(3, 0, 1, 1), true},
        {"file of kind 8", Record(0, 8, 1, 1), true},
    };
    for (const auto& c : cases) {
        // The sentinel proves that a rejection writes nothing.
        std::string text = "untouched";
        EXPECT_EQ(DetectionAlertText(c.record, kNow, &text), c.accepted) << c.why;
        if (!c.accepted) {
            EXPECT_EQ(text, "untouched") << c.why;
        }
    }
    // An empty object name and an empty virus name are each rejected.
    DetectionRecord noObject = Record(0, 1, 1, 1);
    noObject.objectName.clear();
    DetectionRecord noVirus = Record(0, 1, 1, 1);
    noVirus.virusName.clear();
    std::string text;
    EXPECT_FALSE(DetectionAlertText(noObject, kNow, &text));
    EXPECT_FALSE(DetectionAlertText(noVirus, kNow, &text));
    // The string was empty before both calls, so it staying empty shows neither call wrote to it.
    EXPECT_TRUE(text.empty());
}

TEST(StatisticsAlert, EveryCounterTheSpeedAndTheTime)
{
    zorva::Statistics statistics;
    statistics.Scanned = 15;
    statistics.Infected = 1;
    statistics.Modifications = 2;
    statistics.Suspicious = 3;
    statistics.Adware = 4;
    statistics.Dialers = 5;
    statistics.Jokes = 6;
    statistics.Riskware = 7;
    statistics.Hacktools = 8;
    statistics.Cured = 9;
    statistics.Deleted = 10;
    statistics.Renamed = 11;
    statistics.Moved = 12;
    statistics.Ignored = 13;
    // 125952 KB over 12307 s gives 10.23, which is cut down to "10 Kb/s".
    statistics.bytesScanned = 123ull * 1024 * 1024;  // 125952 KB over 12307 s
    // 12307 s is 3 h 25 min 7 s, shown as 03:25:07.
    statistics.scanTime = 3 * 3600 + 25 * 60 + 7;
    EXPECT_EQ(StatisticsAlertText(statistics, kNow),
              "[Statistics]\n"
              "Application=ZorvaGUI\n"
              "Time=1700000000\n"
              "Scanned=15\n"
              "InfectedFound=1\n"
              "ModificationsFound=2\n"
              "SuspiciousFound=3\n"
              "AdwareFound=4\n"
              "DialersFound=5\n"
              "JokesFound=6\n"
              "RiskwareFound=7\n"
              "HacktoolsFound=8\n"
              "Cured=9\n"
              "Deleted=10\n"
              "Renamed=11\n"
              "Moved=12\n"
              "Ignored=13\n"
              "ScanSpeed=10 Kb/s\n"
              "ScanTime=03:25:07\n");
}

TEST(StatisticsAlert, AScanOfNoSecondsCountsAsOneAndDaysLeaveTheHours)
{
    zorva::Statistics quick;
    quick.bytesScanned = 10240;
    // A scan time of 0 counts as 1 s, so 10240 bytes, which is 10 KB, gives 10 Kb/s instead of a
    // division by zero.
    EXPECT_EQ(ValueOf(StatisticsAlertText(quick, kNow), "ScanSpeed"), "10 Kb/s");
    EXPECT_EQ(ValueOf(StatisticsAlertText(quick, kNow), "ScanTime"), "00:00:00");
    zorva::Statistics longRun;
    longRun.bytesScanned = 90000ull * 1024;
    longRun.scanTime = 25 * 3600;
    EXPECT_EQ(ValueOf(StatisticsAlertText(longRun, kNow), "ScanSpeed"), "1 Kb/s");
    // 25 hours show as 01:00:00, because whole days drop out of the hours. The speed is 90000 KB
    // over 90000 s, which is 1 Kb/s.
    EXPECT_EQ(ValueOf(StatisticsAlertText(longRun, kNow), "ScanTime"), "01:00:00");
}

}  // namespace
}  // namespace zorva::report
