// tests/common/text_case_test.cpp
#include <gtest/gtest.h>

#include <string>

#include "common/text_case.h"

namespace zorva {
namespace {

// '@' (0x40) and '[' (0x5B) sit just outside 'A' to 'Z', so a bound off by one would change them.
// \xC9 and \xE9 are left alone.
TEST(TextCase, AsciiRuleChangesOnlyTheLettersAToZ)
{
    EXPECT_EQ(LowerAscii("C:\\Data\\CAF\xC9 [1]@Z"), "c:\\data\\caf\xC9 [1]@z");
    EXPECT_EQ(AsciiUpper('q'), 'Q');
    EXPECT_EQ(AsciiUpper('\xE9'), '\xE9');
    EXPECT_EQ(AsciiLower('@'), '@');  // the byte before 'A'
    EXPECT_EQ(AsciiLower('['), '[');  // the byte after 'Z'
}

// Equality needs equal lengths. A prefix longer than the text never matches, and the empty prefix
// matches any text, the empty text included.
TEST(TextCase, AsciiComparisonsIgnoreCaseAndNeedTheWholeText)
{
    struct Case {
        const char* left;
        const char* right;
        bool equal;
        bool leftStartsWithRight;
    };
    const Case cases[] = {
        {"[Windows]", "[windows]", true, true},
        {"ProgressBarColor", "progressbar", false, true},
        {"Prog", "ProgressBar", false, false},
        {"CAF\xC9", "caf\xE9", false, false},  // letters beyond ASCII have no case here
        {"", "", true, true},
        {"x", "", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualsIgnoreCase(c.left, c.right), c.equal) << c.left << " " << c.right;
        EXPECT_EQ(StartsWithIgnoreCase(c.left, c.right), c.leftStartsWithRight) << c.left << " " << c.right;
    }
}

// LowerAnsi runs over the whole std::string, past an embedded zero byte. LowerCaseAnsi(text, 2)
// touches only the first two bytes. EqualsIgnoreAnsiCase still needs equal lengths, so a trailing
// backslash makes the paths differ.
TEST(TextCase, AnsiRuleLowersEveryByteAndKeepsZeroBytes)
{
    EXPECT_EQ(LowerAnsi("C:\\Data\\X.COM"), "c:\\data\\x.com");
    EXPECT_EQ(LowerAnsi(std::string("A\0B", 3)), std::string("a\0b", 3));
    char text[] = "ABc";
    LowerCaseAnsi(text, 2);
    EXPECT_STREQ(text, "abc");
    EXPECT_TRUE(EqualsIgnoreAnsiCase("C:\\Data", "c:\\DATA"));
    EXPECT_FALSE(EqualsIgnoreAnsiCase("C:\\Data", "C:\\Data\\"));
#ifdef _WIN32
    // The code page knows the letters beyond ASCII; the ASCII rule does not.
    EXPECT_EQ(LowerAnsi("C:\\CAF\xC9"), "c:\\caf\xE9");
    EXPECT_TRUE(EqualsIgnoreAnsiCase("CAF\xC9", "caf\xE9"));
#endif
}

// The equality needs equal lengths. StartsWith and EndsWith are false when the text is shorter
// than the part sought, as "ZR" and "mp" show.
TEST(TextCase, LocaleComparisonsIgnoreCase)
{
    EXPECT_TRUE(EqualsIgnoreLocaleCase("ZRV00001.TMP", "zrv00001.tmp"));
    EXPECT_FALSE(EqualsIgnoreLocaleCase("zrv00001.tmp", "zrv00001.tm"));
    EXPECT_TRUE(StartsWithIgnoreLocaleCase("ZRV00001.TMP", "zrv"));
    EXPECT_FALSE(StartsWithIgnoreLocaleCase("ZR", "zrv"));
    EXPECT_TRUE(EndsWithIgnoreLocaleCase("ZRV00001.TMP", ".tmp"));
    EXPECT_FALSE(EndsWithIgnoreLocaleCase("ZRV00001.TMP", ".tmx"));
    EXPECT_FALSE(EndsWithIgnoreLocaleCase("mp", ".tmp"));
}

}  // namespace
}  // namespace zorva
