// tests/i18n/language_menu_test.cpp
// The Language menu, the menu texts and switching languages, over a
// recording menu and an in-memory program folder.
#include "i18n/language_menu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "i18n/message_table.h"
#include "i18n_fixtures.h"

namespace zorva::i18n {
namespace {

using testing::FileFromContent;
using testing::MemoryLanguageFiles;
using testing::NumberedContent;

// Stands in for the real menu by recording every call, so a test can read back the language items,
// the checked command, the item and popup texts and the redraw count.
class RecordingMenu : public MenuSeam {
public:
    void ClearLanguagePopup() override
    {
        // Rebuilding clears the old items, so each Build starts from an empty list rather than
        // appending to the last one.
        languageItems.clear();
        // The check mark is reset with the items, so a setting that matches no file leaves 0
        // behind (see the "gone.lng" case).
        checked = 0;
    }
    void AppendLanguageItem(uint32_t command, const std::string& text) override
    {
        languageItems.push_back({command, text});
    }
    // Only the last command checked is kept, and 0 means nothing is marked.
    void CheckLanguageItem(uint32_t command) override { checked = command; }
    // Keyed by command, so a later text for the same item replaces the earlier one, and count()
    // shows whether an item was ever given a text.
    void SetItemText(uint32_t command, const std::string& text) override { items[command] = text; }
    void SetPopupText(MenuPopup popup, const std::string& text) override { popups[popup] = text; }
    void RedrawMenuBar() override { ++redraws; }

    std::vector<std::pair<uint32_t, std::string>> languageItems;
    uint32_t checked = 0;
    std::map<uint32_t, std::string> items;
    std::map<MenuPopup, std::string> popups;
    int redraws = 0;
};

// Stands in for the program: it keeps the language-file setting, counts text refreshes and
// help-file changes, and hands back whatever menu options the test put in.
class RecordingHost : public LanguageSwitchHost {
public:
    std::string LanguageFileSetting() override { return setting; }
    void SetLanguageFileSetting(const std::string& path) override { setting = path; }
    void RefreshTexts() override { ++refreshes; }
    void HelpFileChanged(const std::string& path, bool html) override
    {
        helpPath = path;
        helpHtml = html;
        ++helpChanges;
    }
    MenuTextOptions MenuOptions() override { return options; }

    std::string setting;
    int refreshes = 0;
    std::string helpPath;
    bool helpHtml = false;
    int helpChanges = 0;
    MenuTextOptions options;
};

class LanguageMenuTest : public ::testing::Test {
protected:
    // Every test needs a working table before it loads or reads messages, and an ASSERT in SetUp
    // stops the test if Init fails.
    void SetUp() override { ASSERT_TRUE(table.Init()); }

    MessageTable table;
    MemoryLanguageFiles files;
    // Members are built in declaration order, so table and files already exist when languageMenu
    // is built with references to them.
    LanguageMenu languageMenu{table, files};
    RecordingMenu menu;
    RecordingHost host;
};

// Whether a file is listed depends on its content, not on its name: a .dat with valid content is
// listed, while an executable, a body that does not load and a folder named like a language file
// are not.
TEST_F(LanguageMenuTest, ListsEnglishThenValidFilesSortedByName)
{
    files.Add("zorva32w.exe", {'M', 'Z', 0, 0});
    files.Add("zz.lng", FileFromContent(NumberedContent("Z", "Svenska")));
    files.Add("short.lng",
              lngc::BuildLanguageFile("Short", testing::RawBody(testing::NumberedLines("S", 0, 530))));
    files.Add("de.lng", FileFromContent(NumberedContent("D", "Deutsch")));
    files.Add("es.dat", FileFromContent(NumberedContent("E", "Espa\xA4ol")));
    // A folder is skipped even though its name ends in .lng.
    files.AddFolder("sub.lng");

    // With an empty setting, the built-in English item gets the mark.
    languageMenu.Build(menu, "");
    ASSERT_EQ(menu.languageItems.size(), 4u);
    EXPECT_EQ(menu.languageItems[0],
              std::make_pair(uint32_t{kCmdEnglishBuiltIn}, std::string("English (Built-in)")));
    // File items are numbered from 32809 upward, one per listed file, after the English item.
    EXPECT_EQ(menu.languageItems[1], std::make_pair(uint32_t{32809}, std::string("Deutsch")));
    EXPECT_EQ(menu.languageItems[2], std::make_pair(uint32_t{32810}, std::string("Espa\xF1ol")));  // from OEM
    EXPECT_EQ(menu.languageItems[3], std::make_pair(uint32_t{32811}, std::string("Svenska")));
    EXPECT_EQ(menu.checked, uint32_t{kCmdEnglishBuiltIn});
    // Entries() holds only the files, without the English item, and each path is the program
    // folder joined to the file name.
    EXPECT_EQ(languageMenu.Entries()[0].path, "P:\\zorva\\de.lng");
}

// The setting matches a listed file either by bare name or by full path, and case is ignored in
// both.
TEST_F(LanguageMenuTest, RadioMarkFollowsTheSettingIgnoringCase)
{
    files.Add("de.lng", FileFromContent(NumberedContent("D", "Deutsch")));
    files.Add("fr.lng", FileFromContent(NumberedContent("F", "Francais")));
    languageMenu.Build(menu, "FR.LNG");
    EXPECT_EQ(menu.checked, 32810u);
    languageMenu.Build(menu, "P:\\ZORVA\\de.lng");
    EXPECT_EQ(menu.checked, 32809u);
    languageMenu.Build(menu, "gone.lng");
    EXPECT_EQ(menu.checked, 0u);  // a setting that names no listed file marks nothing
}

// Only the first 30 files found are kept, and these are then sorted by display name.
TEST_F(LanguageMenuTest, AtMost30LanguageFilesInTheOrderFound)
{
    // File l100 carries Lang200, l101 carries Lang199, and so on. The first 30 found are l100 to
    // l129, Lang200 down to Lang171, and Lang166 to Lang170 are dropped.
    for (int i = 0; i < 35; ++i) {
        // Names sort in the reverse of the order found.
        files.Add("l" + std::to_string(100 + i) + ".lng",
                  FileFromContent(NumberedContent("L", "Lang" + std::to_string(200 - i))));
    }
    languageMenu.Build(menu, "");
    // The count is 31: the English item plus 30 files.
    ASSERT_EQ(menu.languageItems.size(), 31u);
    EXPECT_EQ(menu.languageItems[1].second, "Lang171");  // the 30th found, first by name
    EXPECT_EQ(menu.languageItems[30].second, "Lang200");
    // The last of 30 file items is 32809 + 29 = 32838.
    EXPECT_EQ(menu.languageItems[30].first, 32838u);
}

TEST_F(LanguageMenuTest, ApplyMenuTextsUsesMessagesAndAcceleratorSuffixes)
{
    // With the default options both the Update item and the account item get a text. The
    // accelerator is appended after a tab, apart from the message text.
    ApplyMenuTexts(menu, table, MenuTextOptions{});
    EXPECT_EQ(menu.items[kCmdScanPath], "Scan &path\tF5");
    EXPECT_EQ(menu.items[kCmdClearReportList], "&Clear report list\tCtrl+F2");
    EXPECT_EQ(menu.items[kCmdSaveReportList], "Save report list");
    EXPECT_EQ(menu.items[kCmdExit], "E&xit\tAlt+X");
    EXPECT_EQ(menu.items[kCmdUpdate], "&Update");
    EXPECT_EQ(menu.items[kCmdChangeSettings], "&Change settings\tF9");
    EXPECT_EQ(menu.items[kCmdSaveSettings], "&Save settings");
    EXPECT_EQ(menu.items[kCmdHelpTopics], "&Help Topics");
    EXPECT_EQ(menu.items[kCmdAccountPage], "My Zorva");
    EXPECT_EQ(menu.items[kCmdAbout], "&About...");
    EXPECT_EQ(menu.items[kCmdEnglishBuiltIn], "English (Built-in)");
    EXPECT_EQ(menu.popups[MenuPopup::kFile], "&File");
    EXPECT_EQ(menu.popups[MenuPopup::kSettings], "&Settings");
    EXPECT_EQ(menu.popups[MenuPopup::kLanguage], "&Language");
    EXPECT_EQ(menu.popups[MenuPopup::kHelp], "&Help");
}

TEST_F(LanguageMenuTest, UpdateItemNeedsTheUpdaterAndAccountItemIsLeftInAgentMode)
{
    // With the first option false and the second true, neither the Update nor the account item is
    // touched, while the other items are still set.
    ApplyMenuTexts(menu, table, MenuTextOptions{false, true});
    EXPECT_EQ(menu.items.count(kCmdUpdate), 0u);
    EXPECT_EQ(menu.items.count(kCmdAccountPage), 0u);
    EXPECT_EQ(menu.items[kCmdExit], "E&xit\tAlt+X");
}

// One Choose call loads the file, stores its path as the setting, rewrites the menu texts, moves
// the mark, refreshes the host once, redraws once and picks a help file.
TEST_F(LanguageMenuTest, ChoosingALanguageLoadsItAndRefreshesEverything)
{
    files.Add("de.lng", FileFromContent(NumberedContent("D", "Deutsch")));
    files.Add("en-zorva.hlp", {1});
    languageMenu.Build(menu, "");
    ASSERT_TRUE(languageMenu.Choose(32809, menu, host));
    EXPECT_EQ(host.setting, "P:\\zorva\\de.lng");
    EXPECT_STREQ(table.Message(kMsgInfectedWith), "D10");
    // The "D168" text shows that Scan path takes message 168 from the loaded file, while the
    // "\tF5" suffix is added whatever the language.
    EXPECT_EQ(menu.items[kCmdScanPath], "D168\tF5");
    EXPECT_EQ(menu.popups[MenuPopup::kFile], "D161");
    EXPECT_EQ(menu.checked, 32809u);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(menu.redraws, 1);
    // "D0" and "D-zorva.chm" do not exist: WinHelp.
    EXPECT_EQ(host.helpPath, "P:\\zorva\\en-zorva.hlp");
    EXPECT_FALSE(host.helpHtml);

    // Choosing English clears the setting instead of storing a path, and it puts the built-in
    // texts back.
    ASSERT_TRUE(languageMenu.Choose(kCmdEnglishBuiltIn, menu, host));
    EXPECT_EQ(host.setting, "");
    EXPECT_TRUE(table.BuiltInTextsInForce());
    EXPECT_EQ(menu.items[kCmdScanPath], "Scan &path\tF5");
    EXPECT_EQ(menu.checked, uint32_t{kCmdEnglishBuiltIn});
    EXPECT_EQ(host.refreshes, 2);
}

// When a load fails, Choose returns false and leaves the setting, the loaded texts, the mark and
// the refresh count as they were.
TEST_F(LanguageMenuTest, AFileThatNoLongerLoadsChangesNothing)
{
    files.Add("de.lng", FileFromContent(NumberedContent("D", "Deutsch")));
    files.Add("fr.lng", FileFromContent(NumberedContent("F", "Francais")));
    languageMenu.Build(menu, "");
    ASSERT_TRUE(languageMenu.Choose(32809, menu, host));
    // The French file is damaged after the menu was built.
    files.Add("fr.lng",
              lngc::BuildLanguageFile("Francais", testing::RawBody(testing::NumberedLines("F", 0, 12))));
    // The entry built earlier still points at fr.lng, so its new content is what gets loaded, and
    // it fails.
    EXPECT_FALSE(languageMenu.Choose(32810, menu, host));
    EXPECT_EQ(host.setting, "P:\\zorva\\de.lng");
    EXPECT_STREQ(table.Message(kMsgInfectedWith), "D10");
    EXPECT_EQ(menu.checked, 32809u);
    EXPECT_EQ(host.refreshes, 1);
    // A command that belongs to no entry is refused.
    EXPECT_FALSE(languageMenu.Choose(40000, menu, host));
}

// The free functions work on a process-wide file system that must be installed first.
TEST_F(LanguageMenuTest, ProcessWideMenuUsesTheInstalledFileSystem)
{
    files.Add("de.lng", FileFromContent(NumberedContent("D", "Deutsch")));
    SetLanguageFileSystem(&files);
    BuildLanguageMenu(menu, "de.lng");
    // Reset right away, because the global would otherwise keep pointing at this fixture's files
    // after they are destroyed.
    SetLanguageFileSystem(nullptr);
    // English plus de.lng.
    ASSERT_EQ(menu.languageItems.size(), 2u);
    EXPECT_EQ(menu.checked, 32809u);
}

}  // namespace
}  // namespace zorva::i18n
