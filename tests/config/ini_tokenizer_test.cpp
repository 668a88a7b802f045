// tests/config/ini_tokenizer_test.cpp
// Every rule of the line format, one table row per case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ini_tokenizer.h"

namespace zorva::config {
namespace {

// One row: a raw line and the tokens expected from it, in order.
struct TokenCase {
    std::string line;
    std::vector<std::string> tokens;
};

class TokenizerTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTest, SplitsAsTheFormatSays)
{
    IniLineTokens out;
    // No row reaches 64 tokens, so overflow must stay false for every row.
    TokenizeIniLine(GetParam().line, &out);
    EXPECT_EQ(out.tokens, GetParam().tokens) << "line: " << GetParam().line;
    EXPECT_FALSE(out.overflow);
}

// The row for "K\0V" passes its length, 3, to std::string, because a plain literal would end at
// the NUL byte; the NUL then acts as a separating control character.
INSTANTIATE_TEST_SUITE_P(
    Rules, TokenizerTest,
    ::testing::Values(
        // The first `=` counts as a blank, with or without blanks around it.
        TokenCase{"Key=Value", {"Key", "Value"}}, TokenCase{"Key = Value", {"Key", "Value"}},
        TokenCase{"Key= Value", {"Key", "Value"}}, TokenCase{"Key =Value", {"Key", "Value"}},
        // Later `=` are ordinary characters.
        TokenCase{"Key = a=b", {"Key", "a=b"}}, TokenCase{"Key==x", {"Key", "=x"}},
        // Blanks, control characters and commas separate.
        TokenCase{"Key = a, b,c", {"Key", "a", "b", "c"}}, TokenCase{"\tKey\t=\ta\x01z", {"Key", "a", "z"}},
        TokenCase{"Key = a,,b", {"Key", "a", "b"}}, TokenCase{std::string("K\0V", 3), {"K", "V"}},
        // Quotes keep blanks, commas, `=` and `;`, and are removed.
        TokenCase{"Key = \"C:\\Program Files\\X\\\", D:\\Temp/", {"Key", "C:\\Program Files\\X\\", "D:\\Temp/"}},
        TokenCase{"Key = \"a,b = c\"", {"Key", "a,b = c"}}, TokenCase{"Key = \"a;b\" ;c", {"Key", "a;b"}},
        TokenCase{"Key = \"\"", {"Key", ""}}, TokenCase{"Key = \"open to the end", {"Key", "open to the end"}},
        TokenCase{"Key = \"a\"b", {"Key", "a", "b"}}, TokenCase{"Key = ab\"c", {"Key", "abc"}},
        TokenCase{"\"Key=x\" = y", {"Key=x", "y"}},
        // A `;` discards its token and the rest of the line.
        TokenCase{"Key = value;comment", {"Key"}}, TokenCase{"Key = value ;comment", {"Key", "value"}},
        TokenCase{"; a comment", {}}, TokenCase{"Key = a b;c d", {"Key", "a"}},
        // Headers are ordinary tokens here.
        TokenCase{"[Windows]", {"[Windows]"}}, TokenCase{"[My Section]", {"[My", "Section]"}},
        TokenCase{"", {}}, TokenCase{"   \t ", {}}));

TEST(TokenizerLimitTest, TakesAtMost64TokensAndTellsWhenMoreFollowed)
{
    // The key plus v1 to v63 makes exactly 64 tokens.
    std::string line = "Key";
    for (int i = 1; i < 64; ++i)
        line += " v" + std::to_string(i);
    IniLineTokens out;
    TokenizeIniLine(line, &out);
    EXPECT_EQ(out.tokens.size(), 64u);
    EXPECT_FALSE(out.overflow);

    // The same out is reused: the second call replaces the tokens instead of appending, keeps the
    // first 64, and sets overflow, so the dropped token is one-more and the last kept one is v63.
    TokenizeIniLine(line + " one-more", &out);
    EXPECT_EQ(out.tokens.size(), 64u);
    EXPECT_TRUE(out.overflow);
    EXPECT_EQ(out.tokens.back(), "v63");
}

struct LinesCase {
    std::string bytes;
    std::vector<std::string> lines;
};

class SplitLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SplitLinesTest, EndsLinesAtCrLfOrBoth)
{
    EXPECT_EQ(SplitIniLines(GetParam().bytes), GetParam().lines);
}

// "\n\r" is two line ends with an empty line between them, while "\r\n" is one end. A final line
// end adds no empty line, "" gives no lines and "\n" gives one empty line. The last literal is
// split because 'b' is a hex digit and would otherwise extend the \xBF escape.
INSTANTIATE_TEST_SUITE_P(Table, SplitLinesTest,
                         ::testing::Values(LinesCase{"a\r\nb\r\n", {"a", "b"}}, LinesCase{"a\nb", {"a", "b"}},
                                           LinesCase{"a\rb\r", {"a", "b"}}, LinesCase{"a\r\n\r\nb", {"a", "", "b"}},
                                           LinesCase{"a\n\rb", {"a", "", "b"}}, LinesCase{"", {}},
                                           LinesCase{"\n", {""}},
                                           // A UTF-8 byte-order mark belongs to no line, but only at the start.
                                           LinesCase{"\xEF\xBB\xBF[Windows]\r\nx", {"[Windows]", "x"}},
                                           LinesCase{"\xEF\xBB\xBF", {}},
                                           LinesCase{"a\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}}));

TEST(IgnoreCaseTest, ComparesAsciiWithoutCase)
{
    // EqualsIgnoreCase compares whole strings, so trailing text makes them differ.
    // StartsWithIgnoreCase checks whether its first argument begins with its second, and a first
    // argument shorter than the prefix is false.
    EXPECT_TRUE(EqualsIgnoreCase("[windows]", "[Windows]"));
    EXPECT_FALSE(EqualsIgnoreCase("[Windows]x", "[Windows]"));
    EXPECT_TRUE(StartsWithIgnoreCase("progressbarcolor = 5", "ProgressBar"));
    EXPECT_FALSE(StartsWithIgnoreCase("Prog", "ProgressBar"));
}

}  // namespace
}  // namespace zorva::config
