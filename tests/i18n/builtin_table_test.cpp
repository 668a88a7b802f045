// tests/i18n/builtin_table_test.cpp
// The built-in English table: its shape and the texts whose numbers the
// program's design fixes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "i18n/builtin_messages.h"
#include "i18n/message_table.h"

namespace zorva::i18n {
namespace {

// Checks that kMessageRows uses each number from 0 to 530 exactly once. A failed set insert flags
// a duplicate, and the bound check flags any number of 531 or more. With 531 rows, no duplicates
// and every number below 531, the final set size of 531 follows.
TEST(BuiltInTable, HoldsEveryNumberOnceAndCounts531)
{
    EXPECT_EQ(kBuiltInMessageCount, 531u);
    // This is an ASSERT rather than an EXPECT, because the later set size of 531 only proves that
    // no number is missing when the row count is also 531.
    ASSERT_EQ(kMessageRowCount, 531u);
    std::set<uint32_t> numbers;
    for (uint32_t i = 0; i < kMessageRowCount; ++i) {
        EXPECT_TRUE(numbers.insert(kMessageRows[i].number).second) << "number " << kMessageRows[i].number;
        EXPECT_LT(kMessageRows[i].number, 531u);
    }
    EXPECT_EQ(numbers.size(), 531u);
}

// maxLength is a capacity of 64 or 128, and the allowed text length differs between them: a 64
// entry may hold 64 characters, a 128 entry only 127. The language file tests agree, with
// MaxLength(kMsgInfectedWith) == 127 and MaxLength(kMsgIsADialer) == 64.
TEST(BuiltInTable, EightEntriesHoldAtMost64AndAllOthers128)
{
    std::set<uint32_t> short64;
    for (uint32_t n = 0; n < kBuiltInMessageCount; ++n) {
        const BuiltInMessage& entry = kBuiltInMessages[n];
        // This is an ASSERT because the strlen limit below is chosen from these two capacities
        // only, and any other value would make that limit meaningless.
        ASSERT_TRUE(entry.maxLength == 64 || entry.maxLength == 128) << n;
        EXPECT_EQ(entry.reserved, 0u);
        // Collects the numbers of the 64-capacity entries, so the comparison after the loop pins
        // exactly which eight numbers are short.
        if (entry.maxLength == 64) short64.insert(n);
        EXPECT_LE(std::strlen(entry.text), entry.maxLength == 64 ? 64u : 127u) << n;
    }
    // The detection words of the kinds 4 to 9, "Abort program?" and the cure-mode group.
    EXPECT_EQ(short64, (std::set<uint32_t>{15, 16, 17, 18, 19, 20, 21, 465}));
}

// Rows in kMessageRows may come in any order. Each row must agree in text and maxLength with the
// kBuiltInMessages entry at its own number, so kBuiltInMessages can be indexed directly by message
// number.
TEST(BuiltInTable, RowsAreIndexedByTheirNumber)
{
    for (uint32_t i = 0; i < kMessageRowCount; ++i) {
        const MessageRow& row = kMessageRows[i];
        // EXPECT_STREQ compares contents, not pointers, so the row and the entry only need equal
        // texts.
        EXPECT_STREQ(kBuiltInMessages[row.number].text, row.text);
        EXPECT_EQ(kBuiltInMessages[row.number].maxLength, row.maxLength);
    }
}

// Pins the texts at numbers other code relies on. Examples are message 0, the help file name that
// ChooseHelpFile takes as message0, and message 10, kMsgInfectedWith, which the process-table test
// expects as "infected with".
TEST(BuiltInTable, FixedNumbersHoldTheirTexts)
{
    struct Case {
        uint32_t number;
        const char* text;
    };
    const Case cases[] = {
        {0, "en-scan.chm"},
        {1, "Zorva Scanner for Windows"},
        {5, "Invalid line in INI file"},
        {6, "Invalid command line option"},
        {7, "Cannot initialize engine"},
        {10, "infected with"},
        {17, "is a dialer"},
        {18, "is a joke program"},
        {19, "is a riskware"},
        {20, "is a hacktool"},
        {21, "Abort program?"},
        {31, "Zorva Scanner for Windows"},
        {37, "Scanning memory..."},
        {38, "Cannot scan memory"},
        {39, "[Memory scanning]"},
        {40, "No viruses found"},
        {41, "No viruses found in memory"},
        {52, "Zorva Scanner settings"},
        {89, "- OK"},
        {100, "Scan statistics"},
        {101, "Scanned"},
        {114, "Ignored"},
        {115, "Scan speed"},
        {116, "Scan time"},
        {117, "Total session statistics"},
        {118, "Command line:"},
        {127, "Cannot load disk access library. Boot sectors not scanned."},
        {128, "Low level disk access denied. Boot sectors not scanned."},
        {134, "Boot sector may be cured improperly."},
        {137, "Write standard Boot Sector?"},
        {140, "Memory"},
        {141, "Process in memory"},
        {142, "- eradicated"},
        {143, "Eradicated."},
        {155, "Delete incurable"},
        {157, "Move incurable"},
        {161, "&File"},
        {163, "&Settings"},
        {164, "&Language"},
        {165, "&Help"},
        {168, "Scan &path"},
        {170, "&Clear report list"},
        {171, "E&xit"},
        {175, "&Update"},
        {176, "&Change settings"},
        {177, "&Save settings"},
        {179, "&Help Topics"},
        {182, "&About..."},
        {197, "Report"},
        {204, "Shutdown"},
        {214, "About Zorva Scanner"},
        {243, "Zorva Scanner for Windows"},
        {298, "Log generated on:"},
        {305, "Scanning skipped. Next check will be at %04u-%02u-%02u."},
        {329, "Store"},
        {330, "Restore"},
        {331, "Clear"},
        {378, "Help file not found"},
        {383, "Select all"},
        {390, "Select none"},
        {397, "Save report list"},
        {406, "Will restore the default value."},
        {407, "Path %s does not exist."},
        {420, "Operating system:"},
        {425, "Express scan"},
        {427, "Custom scan"},
        {428, "Scan"},
        {433, "*\tRandom access memory"},
        {441, "*\tUser temporary folder"},
        {442, "*\tBoot sectors of all disks"},
        {444, "*\tAll local disks"},
        {449, "Need to restart computer.\nRestart?"},
        {454, "My Zorva"},
        {463, "Version"},
        {465, "Select cure mode:"},
        {482, "Refresh"},
        {489, "Zorva\xAE Scanner"},
        {526, "The HOSTS file modified."},
        {527, "Windows operating systems use the HOSTS file to map text hostnames to IP addresses. "},
        {528, "Modifications to the HOSTS file indicate possible operation of malicious software. "},
        {529, "Do you want to restore the default HOSTS file?"},
        {530, "A copy of existing HOSTS file will be stored in the Zorva Quarantine directory."},
    };
    // The message number is streamed into the failure output, so a mismatch names the entry that
    // differs.
    for (const Case& c : cases)
        EXPECT_STREQ(kBuiltInMessages[c.number].text, c.text) << "message " << c.number;
}

// The named ids are checked against their raw numbers. Asking BuiltInText for 531, one past the
// last message, yields an empty string.
TEST(BuiltInTable, NamedIdsMatchTheirNumbers)
{
    EXPECT_EQ(kMsgHelpFileName, 0u);
    EXPECT_EQ(kMsgInfectedWith, 10u);
    EXPECT_EQ(kMsgSelectCureMode, 465u);
    EXPECT_STREQ(BuiltInText(kMsgHostsTitle), "The HOSTS file modified.");
    EXPECT_STREQ(BuiltInText(531), "");
}

// Both built-in rows are 53 characters long, the length LoadLanguageFile requires before it takes
// a row from a file. Only a prefix is compared: rfind(text, 0) returns 0 exactly when the row
// starts with that text.
TEST(BuiltInTable, BuiltInKeyboardRowsAreThoseOfTheUsLayout)
{
    EXPECT_EQ(std::strlen(kBuiltInKeyboardRow), 53u);
    EXPECT_EQ(std::strlen(kBuiltInShiftedKeyboardRow), 53u);
    EXPECT_EQ(std::string(kBuiltInKeyboardRow).rfind("?1234567890-=??qwertyuiop[]??", 0), 0u);
    EXPECT_EQ(std::string(kBuiltInShiftedKeyboardRow).rfind("?!@#$%^&*()_+??QWERTYUIOP{}??", 0), 0u);
}

}  // namespace
}  // namespace zorva::i18n
