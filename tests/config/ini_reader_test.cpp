// tests/config/ini_reader_test.cpp
// Sections, lists across [Common] and [Windows], the invalid line list and
// bad input.
#include <string>
#include <vector>

#include "config/settings_fixture.h"

namespace zorva::config::testing {
namespace {

using Strings = std::vector<std::string>;

// [Common] is read first and [Windows] then overrides it, so LogToFile ends as 1, while ScanFDD,
// set only in [Common], is kept. [Other] is skipped entirely: its ScanCD stays at the default 0,
// and its unknown key is not counted, so the result is 0.
TEST_F(SettingsTest, WindowsWinsOverCommonAndOtherSectionsAreNotRead)
{
    int invalid = ReadIni(
        "[Common]\r\nLogToFile = No\r\nScanFDD = Yes\r\n"
        "[Windows]\r\nLogToFile = Yes\r\n"
        "[Other]\r\nScanCD = Yes\r\nNoSuchKey = 1\r\n");
    EXPECT_EQ(invalid, 0);
    EXPECT_EQ(Settings().LogToFile, 1);
    EXPECT_EQ(Settings().ScanFDD, 1);
    EXPECT_EQ(Settings().ScanCD, 0);
}

TEST_F(SettingsTest, SectionHeadersCompareWithoutCaseAndAsAWhole)
{
    // "[windows]" opens the section despite its case. "[Windows]x" is one token that is not equal
    // to "[Windows]", so it opens some other section, and the ScanCD line after it is never read.
    ReadIni("[windows]\r\nScanFDD = Yes\r\n[Windows]x\r\nScanCD = Yes\r\n");
    EXPECT_EQ(Settings().ScanFDD, 1);
    EXPECT_EQ(Settings().ScanCD, 0);
}

// Every line whose first token begins with '[' is a header; only a header
// that is one token naming [Windows] opens it. Another program's section is
// neither read nor reported, whatever its name.
struct HeaderCase {
    const char* header;
    bool readsOn;  // the ScanNet line after it is read
};

class HeaderTest : public SettingsTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTest, OnlyTheWindowsHeaderOpensWindows)
{
    const HeaderCase& c = GetParam();
    int invalid = ReadIni(std::string("[Windows]\r\n") + c.header + "\r\nScanNet = Yes\r\nNoSuchKey = 1\r\n");
    EXPECT_EQ(Settings().ScanNet, c.readsOn ? 1 : 0) << c.header;
    EXPECT_EQ(invalid, c.readsOn ? 1 : 0) << c.header;
    if (c.readsOn) {
        EXPECT_EQ(InvalidLines(), Strings{"4:NoSuchKey = 1"}) << c.header;
    }
}

// "  [Windows] ; ours" tokenizes to the single token "[Windows]", because the ';' drops the rest.
// "[Windows] old" and "[Windows ]" are two tokens each, and "[" is one token that is not
// [Windows], so those rows close the section. The rows are named Case0 to Case6 because headers
// hold characters that are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(Table, HeaderTest,
                         ::testing::Values(HeaderCase{"[windows]", true}, HeaderCase{"  [Windows] ; ours", true},
                                           HeaderCase{"[My Section]", false}, HeaderCase{"[Other]", false},
                                           HeaderCase{"[Windows] old", false}, HeaderCase{"[Windows ]", false},
                                           HeaderCase{"[", false}),
                         [](const ::testing::TestParamInfo<HeaderCase>& row) {
                             return "Case" + std::to_string(row.index);
                         });

TEST_F(SettingsTest, AByteOrderMarkInFrontOfTheFirstLineIsAccepted)
{
    EXPECT_EQ(ReadIni("\xEF\xBB\xBF[Windows]\r\nScanCD = Yes\r\n"), 0);
    EXPECT_EQ(Settings().ScanCD, 1);
    // A mark followed directly by a key line, with no header at all, is read as well, because
    // lines before any header belong to both sections.
    EXPECT_EQ(ReadIni("\xEF\xBB\xBF" "ScanFDD = Yes\n"), 0);
    EXPECT_EQ(Settings().ScanFDD, 1);
}

TEST_F(SettingsTest, LinesBeforeTheFirstHeaderBelongToBothSections)
{
    // The head lines are ScanCD = Yes and Bogus; [Common] then sets ScanCD = No.
    ReadIni("ScanCD = Yes\r\nBogus = 1\r\n[Common]\r\nScanCD = No\r\n");
    // [Common] is read first, then the head again with [Windows].
    EXPECT_EQ(Settings().ScanCD, 1);
    // Bogus keeps its own line number, 2, and appears once even though the head is read in both
    // passes; only the [Windows] pass reports lines.
    EXPECT_EQ(InvalidLines(), Strings{"2:Bogus = 1"});
}

TEST_F(SettingsTest, ListKeyInWindowsReplacesTheCommonList)
{
    // The [Windows] line replaces the whole list built in [Common], so AAA and BBB are gone.
    ReadIni("[Common]\r\nFilesTypes = AAA, BBB\r\n[Windows]\r\nFilesTypes = CCC\r\n");
    EXPECT_EQ(Elements(CurrentScanSettings().FilesTypes), Strings{"CCC"});
}

TEST_F(SettingsTest, ListLinesWithinOneSectionAddUp)
{
    // Two lines for the same list in one section append, in file order, even with another key
    // between them.
    ReadIni("[Windows]\r\nFilesTypes = AAA, BBB\r\nScanCD = Yes\r\nFilesTypes = CCC\r\n");
    EXPECT_EQ(Elements(CurrentScanSettings().FilesTypes), (Strings{"AAA", "BBB", "CCC"}));
}

TEST_F(SettingsTest, ListInCommonOnlyIsKept)
{
    // Both [Common] lines append, and the list stays because [Windows] never names UserMasks.
    ReadIni("[Common]\r\nUserMasks = *.a\r\nUserMasks = *.b\r\n[Windows]\r\nScanCD = Yes\r\n");
    EXPECT_EQ(Elements(CurrentScanSettings().UserMasks), (Strings{"*.a", "*.b"}));
}

TEST_F(SettingsTest, AListKeyWithoutValuesEmptiesTheList)
{
    // "VirusBase" alone and "ExcludePaths =" are each one token, since the first '=' counts as a
    // blank. Each empties its list, and emptying VirusBase empties its expanded list too.
    ReadIni("[Windows]\r\nVirusBase\r\nExcludePaths =\r\n");
    EXPECT_EQ(VirusBaseList().Count(), 0);
    EXPECT_EQ(VirusBaseExpandedList().Count(), 0);
    EXPECT_EQ(CurrentScanSettings().ExcludePaths.Count(), 0);
}

TEST_F(SettingsTest, InvalidLinesOfWindowsAreReportedOnceWithTheirNonEmptyLineNumber)
{
    // Only non-empty lines are numbered, so the comment line is 1, [Common] is 2, Broken is 3,
    // [Windows] is 4, and the reported lines are 5, 6 and 7. Broken in [Common] is not reported.
    // ScanPriority 99 is above 50, SuspiciousFiles refuses Cure, and "Key = value;comment"
    // tokenizes to the unknown key Key alone but is reported with its full text.
    int invalid = ReadIni(
        "; head comment\r\n\r\n[Common]\r\nBroken = 1\r\n\r\n\r\n[Windows]\r\n"
        "ScanPriority = 99\r\n\r\nSuspiciousFiles = Cure\r\nKey = value;comment\r\n");
    EXPECT_EQ(invalid, 3);
    EXPECT_EQ(InvalidLines(),
              (Strings{"5:ScanPriority = 99", "6:SuspiciousFiles = Cure", "7:Key = value;comment"}));
}

TEST_F(SettingsTest, ReportLineUsesTheMessageTexts)
{
    ReadIni("[Windows]\r\nScanPriority = 0\r\n");
    std::vector<std::string> reports;
    // ForEachInvalidLine visits each recorded line, and FormatInvalidLineReport wraps its number
    // and text in the message; a ScanPriority of 0 is below its range of 1 to 50.
    ForEachInvalidLine([&reports](const InvalidLine& line) { reports.push_back(FormatInvalidLineReport(line)); });
    EXPECT_EQ(reports, Strings{"Invalid line in INI file 2: 'ScanPriority = 0'. Will restore the default value."});
}

TEST_F(SettingsTest, RejectedPasswordLinesAreReportedWithoutTheirValue)
{
    // Password has two values, three tokens in all, above its maximum of 2; the proxypassword line
    // has three tokens as well, since the quoted "sec ret" is one token. UrlPassword and Passwords
    // are unknown keys.
    int invalid = ReadIni(
        "[Windows]\r\nPassword = secret1 secret2\r\nproxypassword\t\"sec ret\" x\r\n"
        "UrlPassword = secret3\r\nPasswords = visible\r\n");
    EXPECT_EQ(invalid, 4);
    // The hidden lines' keys all end in "password" in some case, while Passwords does not and is
    // shown in full. Hidden lines are written as the key in the file's own spelling followed by "
    // = <hidden>", even where the file used a tab and no '='.
    EXPECT_EQ(InvalidLines(), (Strings{"2:Password = <hidden>", "3:proxypassword = <hidden>",
                                       "4:UrlPassword = <hidden>", "5:Passwords = visible"}));
    EXPECT_STREQ(Settings().Password, "");
}

TEST_F(SettingsTest, InvalidLineTextIsCutTo260Characters)
{
    // The line is 8 + 500 = 508 characters, and the report keeps only its first 260 after the "2:"
    // prefix.
    std::string longLine = "Bogus = " + std::string(500, 'z');
    ReadIni("[Windows]\r\n" + longLine + "\r\n");
    ASSERT_EQ(InvalidLines().size(), 1u);
    EXPECT_EQ(InvalidLines()[0], "2:" + longLine.substr(0, 260));
}

TEST_F(SettingsTest, MissingFileReturnsMinusOneAndKeepsTheDefaults)
{
    // No INI file was put into the fake platform, so the read fails with -1, and the default type
    // list and the MaxLogSize of 512 remain.
    EXPECT_EQ(ReadIniFile(nullptr), -1);
    EXPECT_EQ(CurrentScanSettings().FilesTypes.Count(), kDefaultFileTypeCount);
    EXPECT_EQ(Settings().MaxLogSize, 512);
}

TEST_F(SettingsTest, ReadingSwitchedOffReturnsZeroWithoutTouchingAnything)
{
    // With reading switched off, the call returns 0 before parsing, so neither the valid
    // ScanPriority line nor the Bogus line has any effect, and ScanPriority keeps its default of
    // 25.
    RunState().readIniFile = false;
    EXPECT_EQ(ReadIni("[Windows]\r\nScanPriority = 3\r\nBogus\r\n"), 0);
    EXPECT_EQ(CurrentScanSettings().ScanPriority, 25);
}

TEST_F(SettingsTest, ReadsIntoTheGivenRecord)
{
    ZorvaMainSettings other;
    platform.PutFile(kIniPath, "[Windows]\r\nScanPriority = 7\r\nFilesTypes = ONE\r\nMaxLogSize = 9\r\n");
    // The scan keys (ScanPriority, FilesTypes) go into other, while the current scan settings keep
    // their default of 25.
    EXPECT_EQ(ReadIniFile(&other), 0);
    EXPECT_EQ(other.ScanPriority, 7);
    EXPECT_EQ(Elements(other.FilesTypes), Strings{"ONE"});
    EXPECT_EQ(CurrentScanSettings().ScanPriority, 25);
    EXPECT_EQ(Settings().MaxLogSize, 9);  // process-wide settings are read as well
}

TEST_F(SettingsTest, LineEndsMayBeCrLfOrBoth)
{
    // '\r' ends the first line and '\n' the second, "\r\n" counts as one end, and the last line is
    // read without any line end.
    ReadIni("[Windows]\rScanFDD = Yes\nScanCD = Yes\r\nScanNet = Yes");
    EXPECT_EQ(Settings().ScanFDD, 1);
    EXPECT_EQ(Settings().ScanCD, 1);
    EXPECT_EQ(Settings().ScanNet, 1);
}

// ---- bad input ------------------------------------------------------------------

TEST_F(SettingsTest, BinaryGarbageIsReportedAndValidLinesStillCount)
{
    std::string garbage;
    // Because 7919 is odd, each run of 256 consecutive i gives every byte value once, so the block
    // holds CR, LF and NUL bytes and breaks into many invalid lines between the two valid ones.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) & 0xFF);
    int invalid = ReadIni("[Windows]\r\nScanPriority = 11\r\n" + garbage + "\r\nMaxLogSize = 77\r\n");
    EXPECT_GT(invalid, 0);
    EXPECT_EQ(CurrentScanSettings().ScanPriority, 11);
    EXPECT_EQ(Settings().MaxLogSize, 77);
}

TEST_F(SettingsTest, AHundredKilobyteLineIsOneInvalidLine)
{
    // A 100 KB value plus " extra" is three tokens, above UpdateURL's maximum of 2. The whole line
    // counts as one invalid line, numbered 2, UpdateURL stays empty, and the next line is still
    // read.
    std::string huge = "UpdateURL = " + std::string(100 * 1024, 'u');
    int invalid = ReadIni("[Windows]\r\n" + huge + " extra\r\nScanCD = Yes\r\n");
    EXPECT_EQ(invalid, 1);
    EXPECT_EQ(InvalidLines()[0].substr(0, 2), "2:");
    EXPECT_EQ(Settings().ScanCD, 1);
    EXPECT_STREQ(Settings().UpdateURL, "");
}

TEST_F(SettingsTest, TenThousandLinesAreAllRead)
{
    std::string text = "[Windows]\r\n";
    for (int i = 0; i < 10000; ++i)
        text += (i % 2 ? "FilesTypes = T" : "Junk") + std::to_string(i) + "\r\n";
    int invalid = ReadIni(text);
    EXPECT_EQ(invalid, 5000);
    EXPECT_EQ(CurrentScanSettings().FilesTypes.Count(), 5000);
    EXPECT_EQ(InvalidLines().back(), "10000:Junk9998");
}

TEST_F(SettingsTest, ALineOfMoreThan64TokensIsRejectedWholeAndReported)
{
    // 70 values plus the key is 71 tokens; the tokenizer keeps 64 and flags the overflow, and the
    // reader then rejects the line instead of storing a cut-off list.
    std::string line = "FilesTypes =";
    for (int i = 0; i < 70; ++i)
        line += " T" + std::to_string(i);
    int invalid = ReadIni("[Windows]\r\n" + line + "\r\nScanCD = Yes\r\n");
    EXPECT_EQ(invalid, 1);
    // The list keeps its value from before the line, unreduced.
    EXPECT_EQ(CurrentScanSettings().FilesTypes.Count(), kDefaultFileTypeCount);
    EXPECT_EQ(Settings().ScanCD, 1);
}

}  // namespace
}  // namespace zorva::config::testing
