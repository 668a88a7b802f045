// tests/i18n/message_format_test.cpp
// Formats from a language file are used only when they take the same
// arguments as the English text; otherwise the English format stands in.
#include <gtest/gtest.h>

#include "i18n/builtin_messages.h"
#include "i18n/message_format.h"
#include "i18n/message_table.h"
#include "i18n_fixtures.h"
#include "tools/lngc/language_writer.h"

namespace zorva::i18n {
namespace {

using testing::MemoryLanguageFiles;
using testing::NumberedLines;
using testing::RawBody;

TEST(PrintfConversionsTest, FindsConversionsInOrderWithoutPercentSigns)
{
    EXPECT_EQ(PrintfConversions("Scanning skipped. Next check will be at %04u-%02u-%02u."),
              (std::vector<std::string>{"%04u", "%02u", "%02u"}));
    EXPECT_EQ(PrintfConversions("100%% done, %s left %-8ld"), (std::vector<std::string>{"%s", "%-8ld"}));
    EXPECT_EQ(PrintfConversions("broken %"), std::vector<std::string>{"%"});
    EXPECT_TRUE(PrintfConversions("plain").empty());
}

TEST(MessageFormatTest, TranslatedFormatIsUsedOnlyWithTheSameConversions)
{
    std::vector<std::string> lines = NumberedLines("T", 0, kMessageCount);
    lines[kMsgPathDoesNotExist] = "\"Pfad %s existiert nicht.\"";
    lines[kMsgScanningSkipped] = "\"Pruefung uebersprungen bis %s%n\"";  // would read a wrong argument
    lines[kMsgInfectedWith] = "\"infiziert mit %s\"";                    // no conversion in English
    MemoryLanguageFiles files;
    files.Add("test.lng", lngc::BuildLanguageFile("Testish", RawBody(lines), kLanguageVersion));
    SetLanguageFileSystem(&files);
    ASSERT_TRUE(InitMessageTable());
    ASSERT_TRUE(LoadLanguageFile("test.lng"));

    EXPECT_STREQ(MessageFormat(kMsgPathDoesNotExist), "Pfad %s existiert nicht.");
    EXPECT_STREQ(MessageFormat(kMsgScanningSkipped), "Scanning skipped. Next check will be at %04u-%02u-%02u.");
    EXPECT_STREQ(MessageFormat(kMsgInfectedWith), "infected with");
    EXPECT_STREQ(MessageFormat(kMsgWindowTitle), "T1");  // no conversions on either side
    EXPECT_STREQ(MessageFormat(kMessageCount), "");

    InstallBuiltInTexts();
    EXPECT_STREQ(MessageFormat(kMsgPathDoesNotExist), "Path %s does not exist.");
    ReleaseMessageTable();
    SetLanguageFileSystem(nullptr);
}

}  // namespace
}  // namespace zorva::i18n
