// tests/i18n/shipped_language_test.cpp
// The German translation as the build ships it: the file in the build's bin
// folder loads, carries every text of its source and is offered in the menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "i18n/language_menu.h"
#include "i18n/message_table.h"
#include "tools/lngc/language_source.h"

namespace zorva::i18n {
namespace {

// Under Wine the build's Unix paths are reached through drive Z:.
std::string HostPath(std::string path)
{
#ifdef _WIN32
    // On Windows builds the test runs under Wine, so "/src/x" becomes "\src\x" and then
    // "Z:\src\x".
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    if (!path.empty() && path[0] == '\\') path = "Z:" + path;
#endif
    return path;
}

std::string Environment(const char* name)
{
    // An unset variable gives an empty string, which the test then refuses.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The source text is parsed to get the expected texts, and then the compiled file in bin must load
// and match each one of them.
TEST(ShippedGerman, LoadsWithEveryTextOfItsSource)
{
    const std::string sourceDir = Environment("ZORVA_SOURCE_DIR");
    const std::string binaryDir = Environment("ZORVA_BINARY_DIR");
    ASSERT_FALSE(sourceDir.empty());
    ASSERT_FALSE(binaryDir.empty());

    std::ifstream in(HostPath(sourceDir + "/resources/lang/deutsch.txt"), std::ios::binary);
    ASSERT_TRUE(in.is_open());
    // The whole file is read as raw bytes, because the source is not plain ASCII.
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    lngc::LanguageContent expected;
    std::vector<std::string> errors;
    ASSERT_TRUE(lngc::ParseLanguageSource(source, &expected, &errors)) << (errors.empty() ? "" : errors[0]);

    // The trailing slash makes file names join straight onto the folder.
    StdLanguageFileSystem files(HostPath(binaryDir + "/bin/"));
    MessageTable table;
    ASSERT_TRUE(table.Init());
    ASSERT_TRUE(table.LoadLanguageFile(files, "deutsch.lng"));
    // ASSERT stops at the first message that differs and reports its number.
    for (uint32_t n = 0; n < kMessageCount; ++n) ASSERT_EQ(table.Message(n), expected.texts[n]) << n;
    EXPECT_STREQ(table.Message(kMsgInfectedWith), "infiziert mit");
    EXPECT_STREQ(table.LanguageName(), "Deutsch");
    EXPECT_EQ(std::string(table.KeyboardRow(0)).substr(0, 16), "?1234567890\xDF\xB4??q");

    // Only the display names are needed here, so every other menu call does nothing.
    class NoMenu : public MenuSeam {
    public:
        void ClearLanguagePopup() override {}
        void AppendLanguageItem(uint32_t, const std::string& text) override { names.push_back(text); }
        void CheckLanguageItem(uint32_t) override {}
        void SetItemText(uint32_t, const std::string&) override {}
        void SetPopupText(MenuPopup, const std::string&) override {}
        void RedrawMenuBar() override {}
        std::vector<std::string> names;
    } menu;
    LanguageMenu languages(table, files);
    languages.Build(menu, "deutsch.lng");
    EXPECT_NE(std::find(menu.names.begin(), menu.names.end(), "Deutsch"), menu.names.end());
}

}  // namespace
}  // namespace zorva::i18n
