// tests/i18n/language_lines_test.cpp
// The text rules of a language-file body: line splitting, tokens and
// section markers, unquoting and escapes.
#include "i18n/language_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/byte_source.h"
#include "tools/lngc/splay_encoder.h"

namespace zorva::i18n {
namespace {

// Takes a body along the same path as a real file: it is compressed by the tool's CompressBody,
// decoded by SplayDecoder and split by BodyLineReader, collecting lines until Next returns false.
std::vector<std::string> LinesOf(const std::string& body)
{
    const std::vector<uint8_t> bytes = lngc::CompressBody(body);
    MemoryByteSource source(bytes);
    SplayDecoder decoder(source);
    BodyLineReader reader(decoder);
    std::vector<std::string> lines;
    for (std::string line; reader.Next(&line);) lines.push_back(line);
    return lines;
}

// CR LF, a lone LF and a lone CR each end a line, and empty lines are never returned. So
// "\n\r\n\r\r\n" between d and e yields no lines.
TEST(BodyLineReader, CrLfAndBothEndLinesAndEmptyLinesAreSkipped)
{
    EXPECT_EQ(LinesOf("a\r\nb\nc\rd\n\r\n\r\r\ne"), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(LinesOf(""), std::vector<std::string>{});
    EXPECT_EQ(LinesOf("\r\n\r\n"), std::vector<std::string>{});
}

// A line longer than 1022 characters comes back as its first 1022. The rest up to the line end is
// dropped, not returned as a new line, and the following line reads normally.
TEST(BodyLineReader, OverLongLineIsCutAndItsRestDropped)
{
    const std::string longLine(1500, 'x');
    const std::vector<std::string> lines = LinesOf("first\r\n" + longLine + "\r\nnext");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::string(1022, 'x'));
    EXPECT_EQ(lines[2], "next");
    // Exactly 1022 characters pass whole.
    EXPECT_EQ(LinesOf(std::string(1022, 'y'))[0].size(), 1022u);
}

// With false, blanks outside the quotes are trimmed and one quote is removed from each end. \t, \n
// and \" are replaced anywhere. A lone quote gives an empty text. A backslash right before the
// closing quote stays a backslash.
TEST(LineText, UnquotesAndReplacesEscapes)
{
    struct Case {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"\"  Scan\\tnow  \"", "  Scan\tnow  "},
        {"   \"quoted\"   ", "quoted"},
        {"plain text", "plain text"},
        {"  plain with trailing blanks \t ", "plain with trailing blanks"},
        {"\"two\\nlines\"", "two\nlines"},
        {"\"say \\\"hi\\\"\"", "say \"hi\""},
        {"\"C:\\data\\x\"", "C:\\data\\x"},  // other backslashes stay
        {"\"C:\\temp\"", "C:\temp"},         // \t is a tab wherever it stands
        {"\"a\\\\b\"", "a\\\\b"},            // no \\ escape in message lines
        {"\"\"", ""},
        {"\"", ""},
        {"\"\"\"", "\""},  // one quote taken from each end only
        {"\"ends with backslash\\\"", "ends with backslash\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(LineText(c.line, false), c.text) << c.line;
}

TEST(LineText, HeaderLinesAlsoTakeDoubleBackslash)
{
    // The true form, used for header lines, also turns a double backslash into one, while message
    // lines keep both.
    EXPECT_EQ(LineText("\"a\\\\b\\\"c\"", true), "a\\b\"c");
    EXPECT_EQ(LineText("\"a\\\\b\"", false), "a\\\\b");
}

// Lines of only blanks and commas are skipped, and so are "; comment" and even "word;comment". A
// ';' inside quotes does not skip the line. A marker must stand alone, though it may be padded or
// quoted. ownSection is set only for the own name, in any letter case. Any other marker, even a
// lone 0x7F, starts a foreign section.
TEST(ClassifyMessageLine, SkipsLinesWithoutTokensAndFindsMarkers)
{
    struct Case {
        std::string line;
        MessageLineKind kind;
        bool ownSection;
    };
    const std::string own =
        "\x7F"
        "dbZorva\x7F";
    const Case cases[] = {
        {"text", MessageLineKind::kText, false},
        {"\"\"", MessageLineKind::kText, false},  // an empty text is still a message
        {"\" , \"", MessageLineKind::kText, false},
        {" , ,  ,", MessageLineKind::kSkipped, false},
        {"; comment", MessageLineKind::kSkipped, false},
        {"word;comment", MessageLineKind::kSkipped, false},
        {"\"a;b\"", MessageLineKind::kText, false},  // a quoted token keeps its semicolon
        {"=", MessageLineKind::kSkipped, false},     // the first '=' counts as a blank
        {"==", MessageLineKind::kText, false},
        {own, MessageLineKind::kSectionMarker, true},
        {"  " + own + "  ", MessageLineKind::kSectionMarker, true},
        {"\x7F"
         "DBZORVA\x7F",
         MessageLineKind::kSectionMarker, true},
        {"\"" + own + "\"", MessageLineKind::kSectionMarker, true},
        {"\x7F"
         "dbOther\x7F",
         MessageLineKind::kSectionMarker, false},
        {"\x7F", MessageLineKind::kSectionMarker, false},
        {own + " more", MessageLineKind::kText, false},  // a marker stands alone on its line
        {"x" + own, MessageLineKind::kText, false},
    };
    for (const Case& c : cases) {
        bool ownSection = false;
        EXPECT_EQ(ClassifyMessageLine(c.line, &ownSection), c.kind) << c.line;
        // ownSection is compared only for markers, since the cases fix no value for it on other
        // lines.
        if (c.kind == MessageLineKind::kSectionMarker) {
            EXPECT_EQ(ownSection, c.ownSection) << c.line;
        }
    }
}

}  // namespace
}  // namespace zorva::i18n
