// tests/i18n/lngc_source_test.cpp
// The language-file tool's text source: what it accepts, what it refuses, and
// that the English template builds a file equal to the built-in table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/builtin_messages.h"
#include "i18n/message_table.h"
#include "i18n_fixtures.h"
#include "tools/lngc/language_source.h"

namespace zorva::i18n {
namespace {

// A valid source with every message set to "<n>x" except the given overrides.
std::string Source(const std::vector<std::pair<uint32_t, std::string>>& overrides,
                   const std::string& header = "language = \"Test\"\n")
{
    // The header comes first; passing an empty header leaves out the language line, which is how
    // the "no language" case is made.
    std::string text = header;
    for (uint32_t n = 0; n < kMessageCount; ++n) {
        std::string value = std::string("\"") + BuiltInText(n) + "\"";
        // Keep the English placeholders: most texts have none.
        value = "\"";
        // Each conversion of the English text is kept in order, each followed by a space, and then
        // "x". For example, "Path %s does not exist." becomes "%s x" in quotes, so the placeholder
        // check passes.
        for (const std::string& conversion : lngc::PrintfConversions(BuiltInText(n)))
            value += conversion + " ";
        value += "x\"";
        // An override replaces the value for its number. An empty override drops the line entirely
        // (see the check on value.empty()), so that message counts as missing.
        for (const auto& o : overrides) {
            if (o.first == n) value = o.second;
        }
        if (!value.empty()) text += std::to_string(n) + " = " + value + "\n";
    }
    return text;
}

// The content is optional, and without it the parse goes into a local that is thrown away.
bool Parses(const std::string& source, std::vector<std::string>* errors,
            lngc::LanguageContent* content = nullptr)
{
    lngc::LanguageContent ignored;
    return lngc::ParseLanguageSource(source, content != nullptr ? content : &ignored, errors);
}

TEST(LanguageSource, AcceptsAFullSourceAndConvertsToTheFileCodePages)
{
    std::vector<std::string> errors;
    lngc::LanguageContent content;
    ASSERT_TRUE(
        Parses(Source({{1, "\"Zorva Scanner f\xC3\xBCr Windows\""}, {2, "\"a\\tb\\nc \\\"d\\\" e\\\\f\""}},
                      "# comment\n\nlanguage = \"Espa\xC3\xB1ol\"\n"),
               &errors, &content))
        << (errors.empty() ? "" : errors[0]);
    // The name given in UTF-8 is stored in OEM code page 850, while message texts go to
    // Windows-1252, so the same letter can end up as different bytes.
    EXPECT_EQ(content.name, "Espa\xA4ol");                        // OEM 850
    EXPECT_EQ(content.texts[1], "Zorva Scanner f\xFCr Windows");  // Windows-1252
    EXPECT_EQ(content.texts[2], "a\tb\nc \"d\" e\\f");
    // When the source has no keyboard line, the built-in row is used.
    EXPECT_EQ(content.keyboardRows[0], kBuiltInKeyboardRow);
}

TEST(LanguageSource, RefusesBrokenSourcesWithReasons)
{
    struct Case {
        std::string source;
        std::string reason;
    };
    // Each broken source is paired with a phrase that some error message must contain. Message 10
    // allows 127 characters and message 17 allows 64, and 531 lies outside the message numbers.
    const Case cases[] = {
        {Source({}, ""), "no language"},
        {Source({{10, ""}}), "message 10 is missing"},
        {Source({{10, "\"" + std::string(128, 'a') + "\""}}), "at most 127 fit"},
        {Source({{17, "\"" + std::string(65, 'a') + "\""}}), "at most 64 fit"},
        {Source({{407, "\"Pfad existiert nicht.\""}}), "placeholders"},
        {Source({{305, "\"%02u-%02u-%04u\""}}), "placeholders"},
        {Source({{3, "\"unterminated"}}), "double quotes"},
        {Source({{3, "\"bad \\q escape\""}}), "unknown escape"},
        {Source({{3, "\"a \" b\""}}), "quote inside"},
        {Source({{3, "\"\xE2\x82\xAC \xE4\xB8\xAD\""}}), "outside code page 1252"},
        {Source({}) + "5 = \"again\"\n", "already given"},
        {Source({}) + "what = \"x\"\n", "unknown key"},
        {Source({}) + "531 = \"x\"\n", "unknown key"},
        {Source({}) + "keyboard = \"short\"\n", "53 characters"},
        {Source({}, "language = \"" + std::string(32, 'n') + "\"\n"), "longer than 31"},
        {Source({}) + "no equals sign\n", "expected"},
    };
    // Each case must fail, and at least one of its errors must name the reason.
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(Parses(c.source, &errors)) << c.reason;
        bool found = false;
        for (const std::string& e : errors) found = found || e.find(c.reason) != std::string::npos;
        EXPECT_TRUE(found) << "expected a problem about: " << c.reason
                           << (errors.empty() ? "" : "; got " + errors[0]);
    }
}

TEST(LanguageSource, ReservedMessagesMayBeLeftOut)
{
    uint32_t reserved = 0;
    // This looks for the first message after 0 whose built-in text is empty. The search stops at
    // the first one found, and the test needs at least one.
    for (uint32_t n = 1; n < kMessageCount && reserved == 0; ++n) {
        if (BuiltInText(n)[0] == '\0') reserved = n;
    }
    ASSERT_NE(reserved, 0u);
    std::vector<std::string> errors;
    lngc::LanguageContent content;
    // A message with an empty built-in text may be left out, and it parses as an empty text.
    EXPECT_TRUE(Parses(Source({{reserved, ""}}), &errors, &content));
    EXPECT_EQ(content.texts[reserved], "");
}

TEST(LanguageSource, BackslashesThatWouldReadAsEscapesAreRefusedWhenWriting)
{
    std::string line;
    // A backslash followed by a letter that is no escape (d, x) is written unchanged inside
    // quotes.
    EXPECT_TRUE(lngc::QuoteMessageText("C:\\data\\x", &line));
    EXPECT_EQ(line, "\"C:\\data\\x\"");
    // "\n" and "\t" in a path would read back as a newline and a tab, so writing is refused. A
    // carriage return is refused as well.
    EXPECT_FALSE(lngc::QuoteMessageText("C:\\new", &line));
    EXPECT_FALSE(lngc::QuoteMessageText("C:\\temp", &line));
    EXPECT_FALSE(lngc::QuoteMessageText("a\rb", &line));
}

// This is a full round trip: the parsed template is written as a language file, loaded through the
// table, and then every message must equal the built-in one.
TEST(LanguageSource, EnglishTemplateBuildsTheBuiltInTable)
{
    std::vector<std::string> errors;
    lngc::LanguageContent content;
    ASSERT_TRUE(Parses(lngc::EnglishTemplate(), &errors, &content)) << (errors.empty() ? "" : errors[0]);
    testing::MemoryLanguageFiles files;
    files.Add("english.lng", testing::FileFromContent(content));
    MessageTable table;
    ASSERT_TRUE(table.Init());
    ASSERT_TRUE(table.LoadLanguageFile(files, "english.lng"));
    for (uint32_t n = 0; n < kMessageCount; ++n) EXPECT_STREQ(table.Message(n), BuiltInText(n)) << n;
    EXPECT_STREQ(table.LanguageName(), "English");
}

TEST(LanguageSource, PrintfConversionsAreFoundInOrder)
{
    // "%%" is skipped, and flags, width and length letters stay part of each conversion.
    EXPECT_EQ(lngc::PrintfConversions("%s %u: '%s'. %s 100%% %04u-%02u %-12s %lu %d%%"),
              (std::vector<std::string>{"%s", "%u", "%s", "%s", "%04u", "%02u", "%-12s", "%lu", "%d"}));
    EXPECT_TRUE(lngc::PrintfConversions("no placeholders").empty());
}

}  // namespace
}  // namespace zorva::i18n
