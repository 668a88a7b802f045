// tests/i18n/language_file_test.cpp
// Loading, validating and naming language files, through the in-memory file
// system and, once, through real files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "i18n/builtin_messages.h"
#include "i18n/language_file_format.h"
#include "i18n/message_table.h"
#include "i18n_fixtures.h"
#include "tools/lngc/language_writer.h"

namespace zorva::i18n {
namespace {

using testing::FileFromContent;
using testing::MemoryLanguageFiles;
using testing::NumberedContent;
using testing::NumberedLines;
using testing::RawBody;

// Every test starts from an initialised table holding the English texts. All loads go through the
// single in-memory path "lang.lng".
class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(table.Init()); }

    // Add replaces the bytes stored under "lang.lng", so successive Loads within one test read the
    // newest file.
    bool Load(const std::vector<uint8_t>& bytes)
    {
        files.Add("lang.lng", bytes);
        return table.LoadLanguageFile(files, "lang.lng");
    }
    // Wraps a hand-built body in a header carrying any version word, for files that RenderBody
    // would refuse to write.
    static std::vector<uint8_t> FileWithLines(const std::vector<std::string>& lines,
                                              uint32_t version = kLanguageVersion)
    {
        return lngc::BuildLanguageFile("Testish", RawBody(lines), version);
    }
    // Describes the state after a failed load: English texts, the built-in keyboard row and an
    // empty language name. ASSERT inside the loop stops at the first wrong message instead of
    // reporting all 531.
    void ExpectBuiltInTexts()
    {
        EXPECT_TRUE(table.BuiltInTextsInForce());
        for (uint32_t n = 0; n < kMessageCount; ++n)
            ASSERT_STREQ(table.Message(n), kBuiltInMessages[n].text) << n;
        EXPECT_STREQ(table.KeyboardRow(0), kBuiltInKeyboardRow);
        EXPECT_STREQ(table.LanguageName(), "");
    }

    MessageTable table;
    MemoryLanguageFiles files;
};

TEST_F(LanguageFileTest, InitInstallsTheEnglishTexts)
{
    ExpectBuiltInTexts();
    EXPECT_STREQ(table.KeyboardRow(1), kBuiltInShiftedKeyboardRow);
    EXPECT_STREQ(table.WinHelpName(0), "en-zorva.hlp");
    EXPECT_STREQ(table.WinHelpName(1), "en-pylon.hlp");
    EXPECT_EQ(table.MaxLength(kMsgInfectedWith), 127u);
    EXPECT_EQ(table.MaxLength(kMsgIsADialer), 64u);
    // A number past the last message reads as an empty string, not as memory beyond the table.
    EXPECT_STREQ(table.Message(531), "");
}

TEST_F(LanguageFileTest, FileWrittenByTheToolReplacesAll531Texts)
{
    ASSERT_TRUE(Load(FileFromContent(NumberedContent("T"))));
    EXPECT_FALSE(table.BuiltInTextsInForce());
    for (uint32_t n = 0; n < kMessageCount; ++n) ASSERT_EQ(table.Message(n), "T" + std::to_string(n));
    EXPECT_STREQ(table.LanguageName(), "Testish");
}

// A row is taken only when it is exactly 53 characters long after unquoting. The 52-character
// shifted row is ignored, and the built-in one stays, while the other row from the same file is
// still taken.
TEST_F(LanguageFileTest, KeyboardRowsAreTakenOnlyWhen53CharactersLong)
{
    lngc::LanguageContent content = NumberedContent("K");
    content.keyboardRows[0] = std::string(53, 'u');
    content.keyboardRows[1] = std::string(52, 's');
    ASSERT_TRUE(Load(FileFromContent(content)));
    EXPECT_EQ(std::string(table.KeyboardRow(0)), std::string(53, 'u'));
    EXPECT_STREQ(table.KeyboardRow(1), kBuiltInShiftedKeyboardRow);
    // A row with a backslash and a quote counts them after unquoting.
    content.keyboardRows[1] = std::string(51, 's') + "\\\"";
    ASSERT_TRUE(Load(FileFromContent(content)));
    EXPECT_EQ(std::string(table.KeyboardRow(1)), std::string(51, 's') + "\\\"");
}

// 530 message lines are one too few. The load fails, and the texts of the earlier "First" file are
// replaced by English rather than kept; validation rejects the same file.
TEST_F(LanguageFileTest, FileWith530LinesLeavesTheEnglishTexts)
{
    ASSERT_TRUE(Load(FileFromContent(NumberedContent("First"))));
    EXPECT_FALSE(Load(FileWithLines(NumberedLines("T", 0, 530))));
    ExpectBuiltInTexts();
    EXPECT_FALSE(ValidateLanguageFile(files, "lang.lng"));
}

// Only the first 531 message lines are read. The extra line neither fails the load nor overwrites
// anything.
TEST_F(LanguageFileTest, LinesAfterThe531stAreNotRead)
{
    std::vector<std::string> lines = NumberedLines("T", 0, 531);
    lines.push_back("\"extra\"");
    ASSERT_TRUE(Load(FileWithLines(lines)));
    EXPECT_STREQ(table.Message(530), "T530");
}

TEST_F(LanguageFileTest, VersionMustBeFiveZero)
{
    struct Case {
        uint32_t major, minor;
        bool loads;
    };
    const Case cases[] = {{5, 0, true}, {5, 1, false}, {4, 0, false}, {6, 0, false}, {0, 5, false}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> file =
            FileWithLines(NumberedLines("V", 0, 531), LanguageVersionWord(c.major, c.minor));
        EXPECT_EQ(Load(file), c.loads) << c.major << "." << c.minor;
        EXPECT_EQ(table.BuiltInTextsInForce(), !c.loads);
        EXPECT_EQ(ValidateLanguageFile(files, "lang.lng"), c.loads);
    }
}

TEST_F(LanguageFileTest, WrongSignatureOrShortHeaderIsRejected)
{
    // First byte 0 of the signature is changed, then the zero at offset 26 that ends the signature
    // text. Then the file is cut to a 67-byte prefix too short for the header, and last it is made
    // empty. Each must fail.
    std::vector<uint8_t> file = FileFromContent(NumberedContent("S"));
    std::vector<uint8_t> lower = file;
    lower[0] = 'z';
    EXPECT_FALSE(Load(lower));
    std::vector<uint8_t> unterminated = file;
    unterminated[26] = 'X';  // the zero after the signature text is part of it
    EXPECT_FALSE(Load(unterminated));
    EXPECT_FALSE(Load(std::vector<uint8_t>(file.begin(), file.begin() + 67)));
    EXPECT_FALSE(Load({}));
    ExpectBuiltInTexts();
    // The rest of the signature field is free.
    file[30] = 'Q';
    EXPECT_TRUE(Load(file));
}

// A missing or empty path fails every entry point, and ReadLanguageName leaves its output
// untouched on failure.
TEST_F(LanguageFileTest, EmptyPathAndMissingFileFail)
{
    EXPECT_FALSE(table.LoadLanguageFile(files, ""));
    EXPECT_FALSE(table.LoadLanguageFile(files, "missing.lng"));
    EXPECT_FALSE(ValidateLanguageFile(files, ""));
    std::string name = "kept";
    EXPECT_FALSE(ReadLanguageName(files, "missing.lng", &name));
    EXPECT_EQ(name, "kept");
    ExpectBuiltInTexts();
}

// Counting starts at the own marker, so the 40 foreign lines take no message numbers. The marker
// here is written "DbZorva", in a different letter case than kOwnSectionMarker's "dbZorva", and
// still counts as own.
TEST_F(LanguageFileTest, ForeignSectionBeforeOursIsSkipped)
{
    // Header lines, then a foreign section, then ours: only our lines count.
    std::string body = testing::RawBody({});
    // Cuts the body at the first 0x7F byte, dropping the own marker and keeping only the five
    // header lines.
    body = body.substr(0, body.find('\x7F'));
    body +=
        "\x7F"
        "dbOther\x7F\r\n";
    for (const std::string& line : NumberedLines("Foreign", 0, 40)) body += line + "\r\n";
    body +=
        "\x7F"
        "DbZorva\x7F\r\n";
    for (const std::string& line : NumberedLines("Own", 0, 531)) body += line + "\r\n";
    ASSERT_TRUE(Load(lngc::BuildLanguageFile("Two", body)));
    EXPECT_STREQ(table.Message(0), "Own0");
    EXPECT_STREQ(table.Message(530), "Own530");
}

// Lines before any marker count as own: 100 early lines fill messages 0 to 99. The foreign
// section's line is skipped. The own marker then resumes counting at 100 for 431 more lines, 531
// in all.
TEST_F(LanguageFileTest, LinesBeforeTheFirstMarkerAndAfterOursAreTaken)
{
    std::string body = testing::RawBody({});
    body = body.substr(0, body.find('\x7F'));
    for (const std::string& line : NumberedLines("Early", 0, 100)) body += line + "\r\n";
    body +=
        "\x7F"
        "dbForeign\x7F\r\n\"foreign\"\r\n\x7F"
        "dbZorva\x7F\r\n";
    for (const std::string& line : NumberedLines("Late", 100, 431)) body += line + "\r\n";
    ASSERT_TRUE(Load(lngc::BuildLanguageFile("Mixed", body)));
    EXPECT_STREQ(table.Message(99), "Early99");
    EXPECT_STREQ(table.Message(100), "Late100");
    EXPECT_STREQ(table.Message(530), "Late530");
}

// A comment line, a line of separators only and an empty line are inserted. None of them takes a
// message number, so message 10 is still "T10" and all 531 texts still load.
TEST_F(LanguageFileTest, SkippedLinesDoNotCount)
{
    std::vector<std::string> lines = NumberedLines("T", 0, 531);
    lines.insert(lines.begin() + 10, "; a comment");
    lines.insert(lines.begin() + 20, " , , ");
    lines.insert(lines.begin() + 30, "");
    ASSERT_TRUE(Load(FileWithLines(lines)));
    EXPECT_STREQ(table.Message(10), "T10");
    EXPECT_STREQ(table.Message(530), "T530");
}

// Overlong texts are cut, not rejected. 300 characters in a 128 entry keep 127, and 100 characters
// in a 64 entry keep 64. The 2000-character unquoted line is first cut by the line reader and then
// to 64. The next message is unshifted, so the line's dropped rest did not count as a message.
TEST_F(LanguageFileTest, TextsLongerThanTheirEntryAreCut)
{
    std::vector<std::string> lines = NumberedLines("T", 0, 531);
    lines[kMsgInfectedWith] = "\"" + std::string(300, 'a') + "\"";
    lines[kMsgIsADialer] = "\"" + std::string(100, 'd') + "\"";
    lines[kMsgSelectCureMode] = std::string(2000, 'm');  // longer than a body line, unquoted
    ASSERT_TRUE(Load(FileWithLines(lines)));
    EXPECT_EQ(std::string(table.Message(kMsgInfectedWith)), std::string(127, 'a'));
    EXPECT_EQ(std::string(table.Message(kMsgIsADialer)), std::string(64, 'd'));
    EXPECT_EQ(std::string(table.Message(kMsgSelectCureMode)), std::string(64, 'm'));
    EXPECT_STREQ(table.Message(kMsgSelectCureMode + 1),
                 ("T" + std::to_string(kMsgSelectCureMode + 1)).c_str());
}

// Quoted text keeps its inner blanks, while unquoted text is trimmed. \t, \n and \" are replaced,
// and any other backslash, as in "C:\data", stays.
TEST_F(LanguageFileTest, EscapesAndQuotesOfMessageLines)
{
    std::vector<std::string> lines = NumberedLines("T", 0, 531);
    lines[1] = "\"  Scan\\tnow  \"";
    lines[2] = "\"one\\ntwo \\\"three\\\" C:\\data\"";
    lines[3] = "   unquoted text   ";
    ASSERT_TRUE(Load(FileWithLines(lines)));
    EXPECT_STREQ(table.Message(1), "  Scan\tnow  ");
    EXPECT_STREQ(table.Message(2), "one\ntwo \"three\" C:\\data");
    EXPECT_STREQ(table.Message(3), "unquoted text");
}

// The file is cut at several sizes, including just one or two bytes past the header. Each load
// fails and English returns. For random bodies after a valid header the result is not checked,
// only that every message fits its MaxLength. Seed 11 makes the rounds repeatable.
TEST_F(LanguageFileTest, TruncatedOrRandomBodiesFailSafely)
{
    const std::vector<uint8_t> good = FileFromContent(NumberedContent("T"));
    for (size_t keep : {size_t{68}, size_t{69}, good.size() / 3, good.size() - 20}) {
        EXPECT_FALSE(Load(std::vector<uint8_t>(good.begin(), good.begin() + keep))) << keep;
        ExpectBuiltInTexts();
    }
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        std::vector<uint8_t> file(good.begin(), good.begin() + kLanguageHeaderSize);
        for (int i = 0; i < 4000; ++i) file.push_back(static_cast<uint8_t>(random()));
        Load(file);  // what random bytes decode to is unknown; the table must stay sound
        for (uint32_t n = 0; n < kMessageCount; ++n) {
            ASSERT_LE(std::strlen(table.Message(n)), table.MaxLength(n));
        }
    }
}

// A 200-line file after a full load does not leave a mix of old and new texts: all 531 are English
// again.
TEST_F(LanguageFileTest, FailureAfterASuccessBringsEnglishBack)
{
    ASSERT_TRUE(Load(FileFromContent(NumberedContent("T"))));
    EXPECT_FALSE(Load(FileWithLines(NumberedLines("U", 0, 200))));
    ExpectBuiltInTexts();
}

// Validation and ReadLanguageName read "other.lng" in full or in part. The table still holds the
// "First" texts and name afterwards.
TEST_F(LanguageFileTest, ValidateAndReadNameStoreNothing)
{
    ASSERT_TRUE(Load(FileFromContent(NumberedContent("T", "First"))));
    files.Add("other.lng", FileFromContent(NumberedContent("O", "Other")));
    EXPECT_TRUE(ValidateLanguageFile(files, "other.lng"));
    std::string name;
    EXPECT_TRUE(ReadLanguageName(files, "other.lng", &name));
    EXPECT_EQ(name, "Other");
    EXPECT_STREQ(table.Message(5), "T5");
    EXPECT_STREQ(table.LanguageName(), "First");
}

// A file with a header but an empty body gives its name, cut from 40 characters to 31. Validation
// still fails because the messages are missing.
TEST_F(LanguageFileTest, ReadLanguageNameChecksOnlyTheHeader)
{
    const std::vector<uint8_t> header = lngc::BuildLanguageFile(std::string(40, 'n'), "");
    files.Add("short.lng", header);
    std::string name;
    EXPECT_TRUE(ReadLanguageName(files, "short.lng", &name));
    EXPECT_EQ(name, std::string(31, 'n'));
    EXPECT_FALSE(ValidateLanguageFile(files, "short.lng"));
}

// Init takes an allocator. When it returns null, Init fails and the table stays uninitialised.
// Message still serves the built-in English, and loading is refused.
TEST(MessageTableInit, FailsWhenTheBlockCannotBeAllocated)
{
    MessageTable table;
    EXPECT_FALSE(table.Init([](size_t) -> void* { return nullptr; }));
    EXPECT_FALSE(table.IsInitialized());
    // Before a table exists the English texts are still readable.
    EXPECT_STREQ(table.Message(kMsgInfectedWith), "infected with");
    MemoryLanguageFiles files;
    files.Add("lang.lng", FileFromContent(NumberedContent("T")));
    EXPECT_FALSE(table.LoadLanguageFile(files, "lang.lng"));
}

// Init asks for one block of 531 pointers followed by 531 buffers of 128 bytes. With 8-byte
// pointers that is 4248 + 67968 = 72216 bytes. requested is static, so the lambda needs no
// capture.
TEST(MessageTableInit, BlockHolds531PointersAnd531BuffersOf128Bytes)
{
    static size_t requested = 0;
    MessageTable table;
    ASSERT_TRUE(table.Init([](size_t size) -> void* {
        requested = size;
        return std::malloc(size);
    }));
    EXPECT_EQ(requested, 531 * sizeof(char*) + 531 * 128);
}

// The process-wide functions use the file system installed by SetLanguageFileSystem, and
// InstallBuiltInTexts brings English back. The test releases the table and uninstalls the file
// system so later tests start clean.
TEST(ProcessTable, LoadsThroughTheInstalledFileSystem)
{
    MemoryLanguageFiles files;
    files.Add("lang.lng", FileFromContent(NumberedContent("P")));
    SetLanguageFileSystem(&files);
    ASSERT_TRUE(InitMessageTable());
    EXPECT_STREQ(Message(kMsgInfectedWith), "infected with");
    EXPECT_TRUE(LoadLanguageFile("lang.lng"));
    EXPECT_STREQ(Message(kMsgInfectedWith), "P10");
    EXPECT_TRUE(ValidateLanguageFile("lang.lng"));
    InstallBuiltInTexts();
    EXPECT_STREQ(Message(kMsgInfectedWith), "infected with");
    ReleaseMessageTable();
    SetLanguageFileSystem(nullptr);
}

// Relative names are completed against the folder, and full paths are accepted. A missing file and
// the folder itself both fail.
TEST(StdFiles, LoadsARealFileCompletedAgainstTheProgramFolder)
{
    testing::TemporaryFolder folder;
    folder.Write("real.lng", FileFromContent(NumberedContent("R")));
    StdLanguageFileSystem files(folder.Path());
    MessageTable table;
    ASSERT_TRUE(table.Init());
    EXPECT_TRUE(table.LoadLanguageFile(files, "real.lng"));
    EXPECT_STREQ(table.Message(7), "R7");
    EXPECT_TRUE(table.LoadLanguageFile(files, folder.Path() + "real.lng"));
    EXPECT_FALSE(table.LoadLanguageFile(files, "absent.lng"));
    EXPECT_FALSE(table.LoadLanguageFile(files, folder.Path()));  // a folder is not a file
}

}  // namespace
}  // namespace zorva::i18n
