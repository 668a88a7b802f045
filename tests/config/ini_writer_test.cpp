// tests/config/ini_writer_test.cpp
// Writing the INI file back: [Windows] first and rewritten, other sections
// kept, unknown keys dropped, every key once, comments kept, missing keys in
// table order, keys written only when the file held them, list lines broken.
#include <algorithm>
#include <string>
#include <vector>

#include "config/ini_key_table.h"
#include "config/settings_fixture.h"

namespace zorva::config::testing {
namespace {

using Strings = std::vector<std::string>;

// Writes the file that holds `before` and returns the new lines.
class WriterTest : public SettingsTest {
protected:
    // Puts `before` at the INI path, saves with a null record and splits the result on CRLF. Other
    // tests change CurrentScanSettings() or Settings() before calling it and then find those
    // values in the lines, so with a null record the writer takes the settings the fixture
    // currently holds.
    Strings Save(const std::string& before)
    {
        platform.PutFile(kIniPath, before);
        EXPECT_EQ(WriteIniFile(nullptr), 0);
        return CrLfLines(IniText());
    }

    // A line counts as a key line only if it holds " = " and does not start with ';'. The key is
    // the text before the first " = ". Lines written as "x=1" are not counted, and an empty line
    // never reaches line[0] because the npos test comes first.
    static Strings KeysOf(const Strings& lines)
    {
        Strings keys;
        for (const std::string& line : lines) {
            size_t end = line.find(" = ");
            if (end != std::string::npos && line[0] != ';')
                keys.push_back(line.substr(0, end));
        }
        return keys;
    }

    // Returns the position of the first line equal to `line`, or -1. The result is signed so tests
    // can compare it with -1 and do arithmetic such as commonAt - 1.
    static long IndexOf(const Strings& lines, const std::string& line)
    {
        auto found = std::find(lines.begin(), lines.end(), line);
        return found == lines.end() ? -1 : static_cast<long>(found - lines.begin());
    }
};

TEST_F(WriterTest, WindowsComesFirstAndOtherSectionsFollowByteForByte)
{
    // The whole [Common] section, with its leading blanks, trailing comment, a line without '='
    // and a tab-indented key spelled like a [Windows] key, must come back unchanged because it is
    // not [Windows].
    std::string common = "[Common]\r\n  LogToFile=No ;keep me exactly\r\nUnknown Thing\r\n\tFilesTypes = A,B\r\n";
    std::string other = "[Other]\r\nx=1\r\n";
    Strings lines = Save(common + "[Windows]\r\nScanFDD = Yes\r\n" + other);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "[Windows]");
    long commonAt = IndexOf(lines, "[Common]");
    ASSERT_GT(commonAt, 0);
    EXPECT_EQ(lines[commonAt - 1], "");  // an empty line before every header
    EXPECT_EQ(lines[commonAt + 1], "  LogToFile=No ;keep me exactly");
    EXPECT_EQ(lines[commonAt + 2], "Unknown Thing");
    EXPECT_EQ(lines[commonAt + 3], "\tFilesTypes = A,B");
    EXPECT_EQ(lines[commonAt + 4], "");
    EXPECT_EQ(lines[commonAt + 5], "[Other]");
    EXPECT_EQ(lines[commonAt + 6], "x=1");
    // Nothing follows "x=1": no trailing empty line, and the old [Windows] lines left no trace
    // between [Common] and [Other].
    EXPECT_EQ(static_cast<long>(lines.size()), commonAt + 7);
    // Everything between [Windows] and [Common] is the rewritten section.
    EXPECT_NE(IndexOf(lines, "ScanFDD = No"), -1);
}

TEST_F(WriterTest, UnknownAndRepeatedKeysOfWindowsDisappear)
{
    // ProgressBarColor is a real key but one the writer never writes, NoSuchKey is in no table,
    // and ScanCD is repeated in a different case.
    Strings lines = Save("[Windows]\r\nProgressBarColor = 5\r\nNoSuchKey = 1\r\nScanCD = Yes\r\nscancd = no\r\n");
    EXPECT_EQ(IndexOf(lines, "ProgressBarColor = 5"), -1);
    EXPECT_EQ(IndexOf(lines, "NoSuchKey = 1"), -1);
    // A list may take several lines in a row; apart from that every key is written once.
    Strings runs = KeysOf(lines);
    // std::unique only merges neighbours, so the lines of one list key count once while a key
    // repeated elsewhere would still count twice.
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    // "ScanCD" and "scancd" leave a single ScanCD line, so key names match without regard to case.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), "ScanCD"), 1);
    for (const std::string& key : runs)
        EXPECT_EQ(std::count(runs.begin(), runs.end(), key), 1) << key;
}

TEST_F(WriterTest, KeysKeepTheirPlaceAndCommentsStayInsideWindows)
{
    Strings lines = Save("[Windows]\r\n; scanning\r\nScanPriority = 3\r\n; logging\r\n  LogScanned = Yes\r\n");
    EXPECT_EQ(lines[1], "; scanning");
    EXPECT_EQ(lines[2], "ScanPriority = 25");  // rewritten with the current value
    EXPECT_EQ(lines[3], "; logging");
    // The leading blanks of "  LogScanned = Yes" are gone because the line is rebuilt, not copied.
    EXPECT_EQ(lines[4], "LogScanned = No");
}

TEST_F(WriterTest, MissingKeysAreAppendedInTableOrder)
{
    // From an empty file every written key is missing, so the whole [Windows] section comes from
    // the appending step.
    Strings lines = Save("");
    EXPECT_EQ(lines[0], "[Windows]");
    Strings keys = KeysOf(lines);
    Strings tableOrder;
    // kIniKeys ends at a row with a null name. Rows that are never written are skipped so they do
    // not disturb the comparison.
    for (const IniKeyDescriptor* row = kIniKeys; row->name; ++row) {
        if (std::find(keys.begin(), keys.end(), row->name) != keys.end())
            tableOrder.push_back(row->name);
    }
    Strings firstOccurrences;
    // A list key can span several lines, so only its first line fixes its place.
    for (const std::string& key : keys) {
        if (std::find(firstOccurrences.begin(), firstOccurrences.end(), key) == firstOccurrences.end())
            firstOccurrences.push_back(key);
    }
    EXPECT_EQ(firstOccurrences, tableOrder);
    // These are the first and last written rows of the table.
    EXPECT_EQ(keys.front(), "FilesTypes");
    EXPECT_EQ(keys.back(), "DisableHotReconfigure");
}

TEST_F(WriterTest, NeverWrittenAndOnlyWhenHeldKeysAreLeftOut)
{
    Strings keys = KeysOf(Save(""));
    // None of these keys appears when the file held nothing. TempPath and the keys after it in
    // this list do appear once the file holds them, as the next test shows.
    for (const char* key : {"CheckPackedFiles", "PromptFloppy", "TestBootSectors", "ProgressBar", "ProgressBarColor",
                            "PromptOnInfectedAction", "LogInfo", "InfectedEvent", "AutoUpdate", "TempPath",
                            "EnginePath", "AlertPath", "ShowTrayIcon", "MaxFileSizeToExtract", "UseMaxMemory",
                            "MaxCompressionRatio", "CompressionCheckThreshold", "NextCheck"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << key;
    // These keys are written even from an empty file, and the default ExcludePaths and VirusBase
    // lists each fit on one line.
    for (const char* key : {"TestMemory", "RebootMode", "UpdateURL", "UserName", "Password", "ProxyMode",
                            "OnUpdateRun", "LngFileName", "MoveFilesTo", "ExcludePaths", "VirusBase"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 1) << key;
}

TEST_F(WriterTest, KeysTheFileHeldAreWrittenBack)
{
    platform.AddFolder("D:\\");
    ReadIni("[Windows]\r\nTempPath = D:\\t\r\nEnginePath = D:\\eng\r\nAlertPath = D:\\alerts\r\n"
            "ShowTrayIcon = No\r\nMaxFileSizeToExtract = 20\r\nUseMaxMemory = 2048\r\n"
            "MaxCompressionRatio = 30\r\nCompressionCheckThreshold = 40\r\n");
    // The read marks these keys as held, so writing the same text back keeps them.
    Strings lines = Save(IniText());
    // Path values come back in double quotes, and numbers come back as read.
    for (const char* line : {"TempPath = \"D:\\t\"", "EnginePath = \"D:\\eng\"", "AlertPath = \"D:\\alerts\"",
                             "ShowTrayIcon = No", "MaxFileSizeToExtract = 20", "UseMaxMemory = 2048",
                             "MaxCompressionRatio = 30", "CompressionCheckThreshold = 40"})
        EXPECT_NE(IndexOf(lines, line), -1) << line;
}

TEST_F(WriterTest, RebootModeInAgentModeOnlyWhenTheFileHeldIt)
{
    RunState().agentMode = true;
    Strings keys = KeysOf(Save(""));
    // In agent mode an empty file gives no RebootMode line, unlike the normal mode checked above.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "RebootMode"), 0);
    ReadIni("[Windows]\r\nRebootMode = NoPrompt\r\n");
    // Once the file has held RebootMode, it is written back even in agent mode.
    EXPECT_NE(IndexOf(Save(IniText()), "RebootMode = NoPrompt"), -1);
}

TEST_F(WriterTest, NextCheckOnlyUnderTheIntervalOption)
{
    ReadIni("[Windows]\r\nNextCheck = 3-4-2031\r\n");
    // The read value is held, but without the interval option it is still left out. When it is
    // written, each field is zero-padded to two digits.
    EXPECT_EQ(IndexOf(Save(IniText()), "NextCheck = 03-04-2031"), -1);
    // The first save removed the key, so it is read again before the option is set.
    ReadIni("[Windows]\r\nNextCheck = 3-4-2031\r\n");
    RunState().nextCheckInForce = true;
    EXPECT_NE(IndexOf(Save(IniText()), "NextCheck = 03-04-2031"), -1);
}

TEST_F(WriterTest, ValueFormats)
{
    // Each value is given in a spelling or case other than the one written back. UserName has
    // leading blanks inside its quotes, and MoveFilesTo has no '=' at all.
    ReadIni("[Windows]\r\nScanFiles = ByFormat\r\nInfectedFiles = Cure\r\nActionJokes = ReportOnly\r\n"
            "LogFormat = None\r\nUpdateRebootMode = NOPROMPT\r\nRenameFilesTo = ab\r\nProxyMode = direct\r\n"
            "UserName = \"  spaced user\"\r\nMoveFilesTo\r\n");
    CurrentScanSettings().ActionRiskware = 64;  // a code without a word of its own
    Strings lines = Save(IniText());
    // ActionJokes ReportOnly comes back as Report, LogFormat None as OEM, UpdateRebootMode
    // NOPROMPT as noprompt and ProxyMode direct as Direct. The quoted UserName loses its blanks,
    // and MoveFilesTo becomes an empty quoted string. The last three keys were not in the text and
    // get their defaults.
    for (const char* line : {"ScanFiles = All", "InfectedFiles = Cure", "ActionJokes = Report", "LogFormat = OEM",
                             "UpdateRebootMode = noprompt", "RenameFilesTo = ab", "ProxyMode = Direct",
                             "UserName = \"spaced user\"", "MoveFilesTo = \"\"", "ActionRiskware = Report",
                             "HeuristicAnalysis = Yes", "MaxLogSize = 512", "ScanPriority = 25"})
        EXPECT_NE(IndexOf(lines, line), -1) << line;
}

TEST_F(WriterTest, KeysBeforeTheFirstHeaderStayAheadOfTheOtherSections)
{
    // Lines before the first header belong to [Windows]: the comment and ScanCD stay in order and
    // ahead of [Common].
    Strings lines = Save("; first\r\nScanCD = Yes\r\n[Common]\r\nA=1\r\n");
    long commentAt = IndexOf(lines, "; first");
    long scanCdAt = IndexOf(lines, "ScanCD = No");
    long commonAt = IndexOf(lines, "[Common]");
    // The comment cannot be at 0 because the [Windows] header is put in front of it.
    ASSERT_GT(commentAt, 0);
    EXPECT_EQ(scanCdAt, commentAt + 1);
    EXPECT_GT(commonAt, scanCdAt);
    Strings keys = KeysOf(lines);
    // ScanCD, found before any header, is rewritten in place and not appended again.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "ScanCD"), 1);
}

TEST_F(WriterTest, AWindowsHeaderWithTrailingBlanksOrACommentIsStillRewritten)
{
    // Both "[Windows]   " and "[windows] ; again" count as [Windows] headers, so the second one
    // and its ScanFDD line must be merged away.
    Strings lines = Save("[Windows]   \r\nScanCD = Yes\r\n[Common]\r\nA=1\r\n[windows] ; again\r\nScanFDD = Yes\r\n");
    long headers = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        // Only the first nine characters are compared, so a header followed by blanks or a comment
        // is still counted.
        return line.size() >= 9 && (line.substr(0, 9) == "[Windows]" || line.substr(0, 9) == "[windows]");
    });
    EXPECT_EQ(headers, 1);
    // Reading the result gives the saved values, not the old ones.
    EXPECT_EQ(ReadIniFile(nullptr), 0);
    EXPECT_EQ(Settings().ScanCD, 0);
    // A ScanFDD of 0 shows that the "ScanFDD = Yes" under the second header did not survive the
    // save.
    EXPECT_EQ(Settings().ScanFDD, 0);
}

TEST_F(WriterTest, BlankLinesDisappear)
{
    // An empty line, a blank-only line and a line holding only a control character all count as
    // blank, inside [Windows] and in [Common] alike.
    Strings lines = Save("[Windows]\r\n\r\n   \r\n\x07\r\nScanCD = Yes\r\n\r\n[Common]\r\n\r\nA=1\r\n");
    long empty = std::count(lines.begin(), lines.end(), "");
    EXPECT_EQ(empty, 1);  // only the one written before [Common]
}

TEST_F(WriterTest, QuotedListsBreakOnceALineReaches73Characters)
{
    // Twelve paths of 18 or 19 characters, each 21 or 22 once quoted with a comma, cannot fit on
    // one line.
    CurrentScanSettings().ExcludePaths.Clear();
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back("C:\\folder number " + std::to_string(i));
        CurrentScanSettings().ExcludePaths.AppendString(paths.back().c_str());
    }
    Strings lines = Save("");
    Strings listLines;
    for (const std::string& line : lines) {
        // rfind with position 0 tests whether the line starts with the prefix.
        if (line.rfind("ExcludePaths = ", 0) == 0)
            listLines.push_back(line);
    }
    ASSERT_GT(listLines.size(), 1u);
    for (size_t i = 0; i < listLines.size(); ++i) {
        const std::string& line = listLines[i];
        EXPECT_NE(line.back(), ',') << line;
        // A line is ended as soon as it reaches 73 characters, so without its
        // last value (and comma) it was still shorter.
        size_t lastValue = line.rfind(",\"");
        if (i + 1 < listLines.size()) {
            // Every line but the last reached 73 once its trailing comma was counted, yet was
            // under 73 before its last value. The last line has no such bound.
            EXPECT_GE(line.size() + 1, 73u) << line;
            ASSERT_NE(lastValue, std::string::npos);
            EXPECT_LT(lastValue + 1, 73u) << line;
        }
    }
    ReadIniFile(nullptr);
    // Reading back joins the lines into the same twelve paths in the same order.
    EXPECT_EQ(Elements(CurrentScanSettings().ExcludePaths), paths);
}

TEST_F(WriterTest, FilesTypesLinesStayWithin72CharactersWithoutQuotes)
{
    Strings lines = Save("");
    Strings typeLines;
    for (const std::string& line : lines) {
        if (line.rfind("FilesTypes = ", 0) == 0)
            typeLines.push_back(line);
    }
    ASSERT_GT(typeLines.size(), 1u);
    for (const std::string& line : typeLines) {
        EXPECT_LE(line.size(), 72u) << line;
        EXPECT_EQ(line.find('"'), std::string::npos) << line;
        EXPECT_NE(line.back(), ',') << line;
    }
    // The first three defaults lead the first line.
    EXPECT_EQ(typeLines[0].substr(0, 25), "FilesTypes = EXE,COM,DLL,");
    ReadIniFile(nullptr);
    Strings types = Elements(CurrentScanSettings().FilesTypes);
    // Reading the written lines back yields exactly the default table, in order.
    EXPECT_EQ(types, Strings(kDefaultFileTypes, kDefaultFileTypes + kDefaultFileTypeCount));
}

// The exact break points: a quoted list line ends once it reaches 73
// characters (its trailing comma counted); a FilesTypes line takes the next
// value while the length so far (trailing comma counted) plus the value stays
// within 72.
struct ListBreakCase {
    // Only "FilesTypes" selects the FilesTypes list; any other key uses ExcludeFiles.
    const char* key;
    std::vector<size_t> valueLengths;
    Strings expected;  // the key's lines; 'a', 'b', 'c' stand for values of the given lengths
};

class ListBreakTest : public WriterTest, public ::testing::WithParamInterface<ListBreakCase> {};

TEST_P(ListBreakTest, BreaksExactlyAtTheLimit)
{
    const ListBreakCase& c = GetParam();
    bool filesTypes = std::string(c.key) == "FilesTypes";
    // The cast gives both branches of the conditional the same type, zvStringList&.
    zvStringList& list = filesTypes ? static_cast<zvStringList&>(CurrentScanSettings().FilesTypes)
                                    : CurrentScanSettings().ExcludeFiles;
    list.Clear();
    std::vector<std::string> values;
    for (size_t i = 0; i < c.valueLengths.size(); ++i) {
        // Value i is valueLengths[i] copies of letter 'a' + i, so each value is distinct and easy
        // to spot.
        values.push_back(std::string(c.valueLengths[i], static_cast<char>('a' + i)));
        list.AppendString(values.back().c_str());
    }
    Strings lines = Save("");
    Strings keyLines;
    for (const std::string& line : lines) {
        if (line.rfind(std::string(c.key) + " = ", 0) == 0)
            keyLines.push_back(line);
    }
    Strings expected;
    for (std::string line : c.expected) {
        for (size_t i = 0; i < values.size(); ++i) {
            // "<a>" is replaced by the first value, "<b>" by the second, and so on, at their first
            // place in the line.
            std::string marker = std::string("<") + static_cast<char>('a' + i) + ">";
            size_t at = line.find(marker);
            if (at != std::string::npos)
                line.replace(at, marker.size(), values[i]);
        }
        expected.push_back(line);
    }
    EXPECT_EQ(keyLines, expected);
    ReadIniFile(nullptr);
    EXPECT_EQ(Elements(list), values);
}

// Case 2: 15 + 28 + 1 = 44 after a, then 44 + 28 + 1 = 73 after b, so the line ends. Case 4: 13 +
// 57 + 1 = 71, and 71 + 1 = 72 ≤ 72 takes b. Its comma makes 73, and 73 + 1 > 72 moves c on. Case
// 5: 71 + 2 = 73 > 72 breaks. Case 6: an 80-character value still gets a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, ListBreakTest,
    ::testing::Values(
        // "ExcludeFiles = " is 15 characters; a value adds its length plus 3.
        ListBreakCase{"ExcludeFiles", {26, 25, 1}, {"ExcludeFiles = \"<a>\",\"<b>\",\"<c>\""}},  // 72 after two
        ListBreakCase{"ExcludeFiles", {26, 26, 1}, {"ExcludeFiles = \"<a>\",\"<b>\"", "ExcludeFiles = \"<c>\""}},
        ListBreakCase{"ExcludeFiles", {26, 26}, {"ExcludeFiles = \"<a>\",\"<b>\""}},  // the last value never breaks
        // "FilesTypes = " is 13 characters; 57 characters and a comma make 71.
        ListBreakCase{"FilesTypes", {57, 1, 1}, {"FilesTypes = <a>,<b>", "FilesTypes = <c>"}},
        ListBreakCase{"FilesTypes", {57, 2}, {"FilesTypes = <a>", "FilesTypes = <b>"}},
        ListBreakCase{"FilesTypes", {80, 1}, {"FilesTypes = <a>", "FilesTypes = <b>"}}));

TEST_F(WriterTest, OtherProgramsSectionsAreKeptWhateverTheirNames)
{
    // A header with a blank, or with more after the name, opens another
    // program's section for the reader and the writer alike: its lines stay
    // as they are, and saving twice neither piles up list values nor lets
    // those lines override what was saved.
    const std::string mine = "[My Section]\r\nFilesTypes = B\r\nScanCD = Yes\r\n  Foreign = 1 ;theirs\r\n";
    const std::string old = "[Windows] old\r\nScanCD = Yes\r\n";
    // [Windows] opens the file. "[My Section]" and "[Windows] old" both follow it and hold keys
    // spelled like [Windows] keys.
    platform.PutFile(kIniPath, "[Windows]\r\nFilesTypes = A\r\n" + mine + old);
    ReadIniFile(nullptr);
    // Only A is read; the FilesTypes = B in the foreign section is not added to the list.
    EXPECT_EQ(Elements(CurrentScanSettings().FilesTypes), Strings{"A"});
    EXPECT_EQ(Settings().ScanCD, 0);
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    const std::string saved = IniText();
    // Both foreign sections come back verbatim and in order, each after an empty line.
    EXPECT_NE(saved.find("\r\n\r\n" + mine + "\r\n" + old), std::string::npos) << saved;
    Strings lines = CrLfLines(saved);
    EXPECT_NE(IndexOf(lines, "FilesTypes = A"), -1);
    EXPECT_NE(IndexOf(lines, "ScanCD = No"), -1);

    ReadIniFile(nullptr);
    EXPECT_EQ(Elements(CurrentScanSettings().FilesTypes), Strings{"A"});
    EXPECT_EQ(Settings().ScanCD, 0);
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    // The second save is byte for byte the first, so the cycle is stable.
    EXPECT_EQ(IniText(), saved);
}

TEST_F(WriterTest, AByteOrderMarkDoesNotHideTheFirstHeader)
{
    Strings lines = Save("\xEF\xBB\xBF[Common]\r\nA=1\r\n[Windows]\r\nScanCD = Yes\r\n");
    long common = IndexOf(lines, "[Common]");
    ASSERT_NE(common, -1);
    EXPECT_EQ(lines[common + 1], "A=1");
    EXPECT_EQ(lines[0], "[Windows]");
    // [Common] is found behind the byte order mark, and the mark itself is not written back.
    EXPECT_EQ(IniText().find("\xEF\xBB\xBF"), std::string::npos);
}

TEST_F(WriterTest, EmptyListsAreWrittenAsTheKeyAlone)
{
    CurrentScanSettings().FilesTypes.Clear();
    CurrentScanSettings().UserMasks.Clear();
    Strings lines = Save("");
    // An empty list is written as the key, " = " and nothing after it. Reading it back gives zero
    // elements, not one empty element.
    EXPECT_NE(IndexOf(lines, "FilesTypes = "), -1);
    EXPECT_NE(IndexOf(lines, "UserMasks = "), -1);
    EXPECT_NE(IndexOf(lines, "ExcludePaths = "), -1);
    ReadIniFile(nullptr);
    EXPECT_EQ(CurrentScanSettings().FilesTypes.Count(), 0);
    EXPECT_EQ(CurrentScanSettings().UserMasks.Count(), 0);
}

TEST_F(WriterTest, AFileThatCannotBeCreatedIsLeftAsItWas)
{
    platform.PutFile(kIniPath, "[Windows]\r\nScanCD = Yes\r\n");
    // When replacing the file fails, the writer returns -1 and the old text stays.
    platform.failReplaceFile = true;
    EXPECT_EQ(WriteIniFile(nullptr), -1);
    EXPECT_EQ(IniText(), "[Windows]\r\nScanCD = Yes\r\n");

    // A path in a folder that does not exist also gives -1.
    RunState().iniPath = "Q:\\missing\\zorva32.ini";
    platform.failReplaceFile = false;
    EXPECT_EQ(WriteIniFile(nullptr), -1);
}

TEST_F(WriterTest, WritesFromTheGivenRecord)
{
    ZorvaMainSettings other;
    other.ScanPriority = 44;
    platform.PutFile(kIniPath, "");
    // A non-null record is written instead of the current settings, so 44 appears rather than the
    // default 25.
    EXPECT_EQ(WriteIniFile(&other), 0);
    EXPECT_NE(IndexOf(CrLfLines(IniText()), "ScanPriority = 44"), -1);
}

}  // namespace
}  // namespace zorva::config::testing
