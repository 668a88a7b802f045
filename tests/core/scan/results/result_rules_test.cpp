// tests/core/scan/results/result_rules_test.cpp
// The detection-kind table, the container choice and the result rules, case
// by case.
#include <gtest/gtest.h>

#include <string>

#include "config/main_settings.h"
#include "core/scan/detection_kinds.h"
#include "core/scan/result_texts.h"
#include "i18n/message_table.h"

namespace zorva::scan {
namespace {

// One row per detection kind: its number, the words expected from KindWords, the name column
// expected for the name "N", and pointers to the settings field and the Statistics counter that
// belong to the kind, so a single loop can write any field and read any counter.
struct KindCase {
    int32_t kind;
    const char* words;
    const char* nameColumn;  // for the name "N"
    int config::ZorvaMainSettings::*setting;
    uint32_t Statistics::*counter;
};

// The table holds kinds 1, 2 and 4 to 9; kind 3 is absent here and is checked with the unknown
// kinds below.
TEST(DetectionKinds, EveryKindHasItsWordsPrefixSettingAndCounter)
{
    // Only kinds 2 and 4 change the name column, putting "Modification of " or "Probably " before
    // the name; every other kind leaves "N" as it is.
    const KindCase cases[] = {
        {1, "infected with", "N", &config::ZorvaMainSettings::InfectedFiles, &Statistics::Infected},
        {2, "infected with modification of", "Modification of N", &config::ZorvaMainSettings::IncurableFiles,
         &Statistics::Modifications},
        {4, "probably infected with", "Probably N", &config::ZorvaMainSettings::SuspiciousFiles,
         &Statistics::Suspicious},
        {5, "is an adware", "N", &config::ZorvaMainSettings::ActionAdware, &Statistics::Adware},
        {6, "is a dialer", "N", &config::ZorvaMainSettings::ActionDialers, &Statistics::Dialers},
        {7, "is a joke program", "N", &config::ZorvaMainSettings::ActionJokes, &Statistics::Jokes},
        {8, "is a riskware", "N", &config::ZorvaMainSettings::ActionRiskware, &Statistics::Riskware},
        {9, "is a hacktool", "N", &config::ZorvaMainSettings::ActionHacktools, &Statistics::Hacktools},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(KindWords(c.kind), c.words);
        EXPECT_EQ(NameColumnText(c.kind, "N"), c.nameColumn);
        // Fresh settings each pass, so the field written through the pointer is the only one
        // changed from its default.
        config::ZorvaMainSettings settings;
        // kActionMove goes in through the kind's own field, and ActionForKind must hand back that
        // value, which ties each kind to exactly one settings member.
        settings.*(c.setting) = config::kActionMove;
        EXPECT_EQ(ActionForKind(settings, c.kind), config::kActionMove);
        // A fresh Statistics each pass: after one count both the kind's counter and the total must
        // be 1, so the count lands in one counter that TotalDetections includes.
        Statistics statistics;
        EXPECT_TRUE(CountDetectionKind(statistics, c.kind));
        EXPECT_EQ(statistics.*(c.counter), 1u);
        EXPECT_EQ(TotalDetections(statistics), 1u);
    }
}

TEST(DetectionKinds, OtherKindsHaveNoWordsTakeReportAndCountNothing)
{
    // 0 and 10 lie outside the table, 3 is the gap inside it and -1 is negative.
    for (int32_t kind : {0, 3, 10, -1}) {
        SCOPED_TRACE(kind);
        config::ZorvaMainSettings settings;
        // InfectedFiles is set to Delete so that an unknown kind falling back on kind 1's setting
        // would show up as Delete instead of the expected Report.
        settings.InfectedFiles = config::kActionDelete;
        EXPECT_EQ(FindDetectionKind(kind), nullptr);
        EXPECT_EQ(KindWords(kind), "");
        // With no table entry the name passes through unchanged.
        EXPECT_EQ(NameColumnText(kind, "N"), "N");
        EXPECT_EQ(ActionForKind(settings, kind), config::kActionReport);
        Statistics statistics;
        // Counting an unknown kind reports false and touches no counter.
        EXPECT_FALSE(CountDetectionKind(statistics, kind));
        EXPECT_EQ(TotalDetections(statistics), 0u);
    }
}

TEST(DetectionKinds, OnlyKindsFiveToNineCanBeIgnored)
{
    // Kinds 1 to 8 all get Ignore, yet the expected rows keep kinds 1, 2 and 4 from being ignored.
    config::ZorvaMainSettings settings;
    settings.InfectedFiles = config::kActionIgnore;
    settings.IncurableFiles = config::kActionIgnore;
    settings.SuspiciousFiles = config::kActionIgnore;
    settings.ActionAdware = config::kActionIgnore;
    settings.ActionDialers = config::kActionIgnore;
    settings.ActionJokes = config::kActionIgnore;
    settings.ActionRiskware = config::kActionIgnore;
    // Hacktools stays at Report, so kind 9 coming out false shows the check reads the kind's
    // setting and not only its number.
    settings.ActionHacktools = config::kActionReport;
    const struct {
        int32_t kind;
        bool ignored;
    } cases[] = {{1, false}, {2, false}, {4, false}, {5, true}, {6, true}, {7, true}, {8, true}, {9, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsIgnoredDetection(settings, c.kind), c.ignored) << c.kind;
}

// Rows: types 6, 41 and 18 take the container action (Move here) and text and unpack with both
// switches off; type 8 takes the mail action (Rename) with the archive text and unpacks only with
// CheckEMailFiles on; types 1, 12 and 0 take the archive action (Delete) and unpack only with
// CheckArchives on, so type 1 with mail on but archives off gets 0.
TEST(ContainerChoice, TypeDecidesTheSwitchTheActionAndTheListText)
{
    config::ZorvaMainSettings settings;
    // Three different actions, so the expected action shows which of the three settings the choice
    // used.
    settings.ActionInfectedArchive = config::kActionDelete;
    settings.ActionInfectedMail = config::kActionRename;
    settings.ActionInfectedContainer = config::kActionMove;
    const struct {
        int32_t type;
        bool archives;
        bool mail;
        int32_t unpack;
        int action;
        const char* listText;
    } cases[] = {
        {6, false, false, 1, config::kActionMove, "Container contains infected objects"},
        {41, false, false, 1, config::kActionMove, "Container contains infected objects"},
        {18, false, false, 1, config::kActionMove, "Container contains infected objects"},
        {8, true, true, 1, config::kActionRename, "Archive contains infected objects"},
        {8, true, false, 0, config::kActionRename, "Archive contains infected objects"},
        {1, true, false, 1, config::kActionDelete, "Archive contains infected objects"},
        {1, false, true, 0, config::kActionDelete, "Archive contains infected objects"},
        {12, true, false, 1, config::kActionDelete, "Archive contains infected objects"},
        {0, false, false, 0, config::kActionDelete, "Archive contains infected objects"},
    };
    // settings is shared by all rows; each row rewrites both switches and the action fields never
    // change, so no row depends on the one before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        settings.CheckArchives = c.archives ? 1 : 0;
        settings.CheckEMailFiles = c.mail ? 1 : 0;
        const ContainerChoice choice = ChooseContainer(c.type, settings);
        EXPECT_EQ(choice.unpack, c.unpack);
        EXPECT_EQ(choice.action, c.action);
        // listMessage is a message id; i18n::Message turns it into text, and the std::string makes
        // the comparison by text instead of by pointer.
        EXPECT_EQ(std::string(i18n::Message(choice.listMessage)), c.listText);
    }
}

// Expected: 0x1 adds nothing; 0x80 and 0x40000 share the unpack text, which appears once when both
// are set; 0x1000 adds nothing beside 0x10000. The long row sets 0x4000, 0x2000, 0x20000, 0x100,
// 0x80 and 0x20 and expects read, unpack, password, splitted, CRC, header: a fixed order with
// 0x20000 before 0x2000, not numeric order. -1, every bit set, gives an empty text.
TEST(ResultTexts, AppearInTheirFixedOrderEachAfterABlank)
{
    const struct {
        int32_t result;
        const char* texts;
    } cases[] = {
        {0, ""},
        {0x1, ""},
        {0x20, " - read error"},
        {0x80, " - unpack error"},
        {0x40000, " - unpack error"},
        {0x80 | 0x40000, " - unpack error"},
        {0x100, " - password protected - skipped"},
        {0x20000, " - splitted file - skipped"},
        {0x2000, " - CRC error"},
        {0x4000, " - invalid archive header"},
        {0x10000, " - not fully scanned (limit reached)"},
        {0x1000 | 0x10000, " - not fully scanned (limit reached)"},
        {0x4000 | 0x2000 | 0x20000 | 0x100 | 0x80 | 0x20,
         " - read error - unpack error - password protected - skipped - splitted file - skipped - CRC error"
         " - invalid archive header"},
        {-1, ""},
    };
    // std::hex prints a failing result word in hex, as the table writes it.
    for (const auto& c : cases)
        EXPECT_EQ(ResultWordTexts(c.result), c.texts) << std::hex << c.result;
}

// MemberErrorTexts gives a log text and a status text. In the rows, read, write, unpack, CRC,
// header and splitted errors each get " - archive corrupted" after their own words, the password
// text gets nothing, and the limit text differs: " - not fully scanned..." in the log but " Not
// fully scanned..." in the status. 0x40 begins " Write error" with no dash; -1 again gives
// nothing.
TEST(ResultTexts, MemberErrorsSayTheArchiveIsCorrupted)
{
    const struct {
        int32_t result;
        const char* log;
        const char* status;
    } cases[] = {
        {0, "", ""},
        {0x20, " - read error - archive corrupted", " - read error - archive corrupted"},
        {0x40, " Write error - archive corrupted", " Write error - archive corrupted"},
        {0x40000, " - unpack error - archive corrupted", " - unpack error - archive corrupted"},
        {0x2000 | 0x4000, " - CRC error - archive corrupted - invalid archive header - archive corrupted",
         " - CRC error - archive corrupted - invalid archive header - archive corrupted"},
        {0x100, " - password protected - skipped", " - password protected - skipped"},
        {0x10000, " - not fully scanned (limit reached)", " Not fully scanned (limit reached)"},
        {0x20000 | 0x10000, " - splitted file - skipped - archive corrupted - not fully scanned (limit reached)",
         " - splitted file - skipped - archive corrupted Not fully scanned (limit reached)"},
        {-1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        const MemberTexts texts = MemberErrorTexts(c.result);
        EXPECT_EQ(texts.log, c.log);
        EXPECT_EQ(texts.status, c.status);
    }
}

// In the first row the result is exactly 0x1000 and the summary replaces it whole. In the other
// rows the expected word is result OR summary without the summary's 0x100: 0x1001 | 0x1100 =
// 0x1101, less 0x100, gives 0x1001; 0x1008 | 0x1021 = 0x1029; 0x1020 | 0x5000 = 0x5020.
TEST(ResultRules, ContainerSummaryMerge)
{
    const struct {
        int32_t result;
        int32_t summary;
        int32_t merged;
    } cases[] = {
        {0x1000, 0x1101, 0x1101},           // the container bit alone: replaced, password bit kept
        {0x1001, 0x1100, 0x1001},           // otherwise the password bit is not added
        {0x1008, 0x1021, 0x1029},
        {0x1000, 0x1000, 0x1000},
        {0x1020, 0x5000, 0x5020},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MergeContainerSummary(c.result, c.summary), c.merged) << std::hex << c.result;
}

// The rows expect true only with 0x1000 and one of 0x1, 0x2 or 0x4; 0x1100 lacks the low bit,
// 0x0001 lacks 0x1000, and adding 0x200, 0x400, 0x800 or 0x4000000 turns it false. -1 has all of
// these and is false.
TEST(ResultRules, ContainerSummaryAppliesOnlyToUntouchedContainersWithDetections)
{
    const struct {
        int32_t merged;
        bool applies;
    } cases[] = {
        {0x1001, true}, {0x1002, true}, {0x1004, true}, {0x1100, false}, {0x0001, false},
        {0x1201, false}, {0x1401, false}, {0x1801, false}, {0x4001001, false}, {-1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContainerSummaryApplies(c.merged), c.applies) << std::hex << c.merged;
}

// Expected: 0x10 is added to 0x2 and 0x4 whatever origin says, and to 0x1 and 0x20 only when
// origin is true; 0 stays 0 even with origin. Rows with 0x8 set get no 0x10: 0xA stays 0xA, 0x9
// stays 0x9 with origin, and 0x1C loses its 0x10 to give 0xC. -1 passes through unchanged.
TEST(ResultRules, CannotBeCuredMarking)
{
    const struct {
        int32_t result;
        bool origin;
        int32_t marked;
    } cases[] = {
        {0x1, false, 0x1},     {0x2, false, 0x12},   {0x4, false, 0x14}, {0x1, true, 0x11},
        {0x20, true, 0x30},    {0x0, true, 0x0},     {0xA, false, 0xA},  {0x1C, false, 0xC},
        {0x9, true, 0x9},      {-1, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkCannotBeCured(c.result, c.origin), c.marked) << std::hex << c.result << " " << c.origin;
}

// ShouldScanAgain is true for 0x9 and 0x8, both carrying 0x8, and false once 0x40, 0x200, 0x400 or
// 0x800 joins it, without 0x8 at all, and for -1.
TEST(ResultRules, CureLoop)
{
    const struct {
        int32_t result;
        bool again;
    } cases[] = {
        {0x9, true}, {0x8, true}, {0x49, false}, {0x209, false}, {0x409, false},
        {0x809, false}, {0x1, false}, {0, false}, {-1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShouldScanAgain(c.result), c.again) << std::hex << c.result;
    // CureLoopResult keeps the first word when the second is 0 and takes the second otherwise, -1
    // included.
    EXPECT_EQ(CureLoopResult(0x9, 0), 0x9);
    EXPECT_EQ(CureLoopResult(0x9, 0x1), 0x1);
    EXPECT_EQ(CureLoopResult(0x9, -1), -1);
}

TEST(ResultRules, RunMaskAndDebugSuffix)
{
    // 0x21 and 0 pass through; -1 keeps only 0x20.
    EXPECT_EQ(RunMaskWord(0x21), 0x21);
    EXPECT_EQ(RunMaskWord(0), 0);
    EXPECT_EQ(RunMaskWord(-1), 0x20);
    // The suffix is a blank and the word in upper-case hex without leading zeros, in brackets; -1
    // prints as its 32 bits, FFFFFFFF.
    EXPECT_EQ(DebugResultSuffix(0x1011), " [1011]");
    EXPECT_EQ(DebugResultSuffix(-1), " [FFFFFFFF]");
    EXPECT_EQ(DebugResultSuffix(0x4000000), " [4000000]");
}

// Container and member are joined with "/"; a backslash opening the member, or right after one of
// its "/", is dropped, while a backslash elsewhere in the member ("dir\x.exe") and those in the
// container path stay.
TEST(ResultRules, MemberNames)
{
    const struct {
        const char* container;
        const char* member;
        const char* full;
    } cases[] = {
        {"C:\\a.zip", "x.exe", "C:\\a.zip/x.exe"},
        {"C:\\a.zip", "dir/x.exe", "C:\\a.zip/dir/x.exe"},
        {"C:\\a.zip", "\\x.exe", "C:\\a.zip/x.exe"},
        {"C:\\a.zip", "dir/\\x.exe", "C:\\a.zip/dir/x.exe"},
        {"C:\\a.zip", "dir\\x.exe", "C:\\a.zip/dir\\x.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinMemberName(c.container, c.member), c.full);
}

}  // namespace
}  // namespace zorva::scan
