// i18n/language_menu.cpp
#include "i18n/language_menu.h"

#include <algorithm>
#include <cctype>

#include "i18n/help_file.h"
#include "i18n/message_ids.h"

namespace zorva::i18n {

namespace {

// Copies the text and lowers each byte through unsigned char, so bytes above 127 never reach
// std::tolower as negative values; the menu uses it to sort names and compare paths without regard
// to ASCII case.
std::string Lower(const std::string& text)
{
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// One menu item that always takes its text from the table: the message is looked up and the suffix
// is appended unchanged, which puts the shortcut hint after a tab.
struct ItemText {
    uint32_t command;
    MessageId message;
    const char* suffix;
};

// The Update and account-page items are not listed here because their text depends on
// MenuTextOptions, and the English item is not listed because its text never comes from the table.
constexpr ItemText kItemTexts[] = {
    {kCmdScanPath, kMsgMenuScanPath, "\tF5"},
    {kCmdClearReportList, kMsgMenuClearReportList, "\tCtrl+F2"},
    {kCmdSaveReportList, kMsgMenuSaveReportList, ""},
    {kCmdExit, kMsgMenuExit, "\tAlt+X"},
    {kCmdChangeSettings, kMsgMenuChangeSettings, "\tF9"},
    {kCmdSaveSettings, kMsgMenuSaveSettings, ""},
    {kCmdHelpTopics, kMsgMenuHelpTopics, ""},
    {kCmdAbout, kMsgMenuAbout, ""},
};

}  // namespace

void ApplyMenuTexts(MenuSeam& menu, const MessageTable& table, const MenuTextOptions& options)
{
    for (const ItemText& item : kItemTexts) {
        // For example, the Scan Path item becomes the runtime text of kMsgMenuScanPath followed by
        // "\tF5"; an empty suffix leaves the message as it is.
        menu.SetItemText(item.command, std::string(table.Message(item.message)) + item.suffix);
    }
    if (options.updaterPresent) menu.SetItemText(kCmdUpdate, table.Message(kMsgMenuUpdate));
    if (!options.agentMode) menu.SetItemText(kCmdAccountPage, table.Message(kMsgMenuMyZorva));
    // The built-in entry keeps the constant English label whatever language is loaded.
    menu.SetItemText(kCmdEnglishBuiltIn, kEnglishBuiltIn);
    menu.SetPopupText(MenuPopup::kFile, table.Message(kMsgMenuFile));
    menu.SetPopupText(MenuPopup::kSettings, table.Message(kMsgMenuSettings));
    menu.SetPopupText(MenuPopup::kLanguage, table.Message(kMsgMenuLanguage));
    menu.SetPopupText(MenuPopup::kHelp, table.Message(kMsgMenuHelp));
}

void LanguageMenu::Build(MenuSeam& menu, const std::string& languageFileSetting)
{
    // The popup is emptied and the built-in entry is added first, so it stays at the top whatever
    // the sort below does to the file entries.
    menu.ClearLanguagePopup();
    menu.AppendLanguageItem(kCmdEnglishBuiltIn, kEnglishBuiltIn);

    // Old entries are dropped so that command numbers from an earlier Build cannot match a command
    // in Choose.
    entries_.clear();
    for (const std::string& file : files_->ProgramFolderFiles()) {
        // The limit counts only accepted files and stops the scan, so files the platform lists
        // after the thirtieth accepted one are never opened.
        if (static_cast<int>(entries_.size()) == kMaxLanguageFiles) break;
        std::string name;
        // A file must decode all 531 texts and yield a name; each listed file is opened twice,
        // once by each check.
        if (!ValidateLanguageFile(*files_, file) || !ReadLanguageName(*files_, file, &name)) continue;
        // The command is left at 0 here and given out only after sorting.
        entries_.push_back(LanguageEntry{0, files_->FromOemCodePage(name), files_->CompletePath(file)});
    }
    // The stable sort keeps the platform's order for names that differ only in case.
    std::stable_sort(entries_.begin(), entries_.end(), [](const LanguageEntry& a, const LanguageEntry& b) {
        return Lower(a.name) < Lower(b.name);
    });
    // Commands follow the sorted order: three entries get 32809, 32810 and 32811.
    uint32_t command = kCmdFirstLanguageFile;
    for (LanguageEntry& entry : entries_) {
        entry.command = command++;
        menu.AppendLanguageItem(entry.command, entry.name);
    }
    // A result of 0 means the setting names no listed file, and then no entry gets the radio mark.
    const uint32_t checked = CommandOfSetting(languageFileSetting);
    if (checked != 0) menu.CheckLanguageItem(checked);
}

uint32_t LanguageMenu::CommandOfSetting(const std::string& languageFileSetting) const
{
    // An empty setting stands for the built-in English texts.
    if (languageFileSetting.empty()) return kCmdEnglishBuiltIn;
    // Both sides are completed against the program folder and lowered, so a relative setting or a
    // difference in case still finds its entry.
    const std::string wanted = Lower(files_->CompletePath(languageFileSetting));
    for (const LanguageEntry& entry : entries_) {
        if (Lower(entry.path) == wanted) return entry.command;
    }
    return 0;
}

bool LanguageMenu::Choose(uint32_t command, MenuSeam& menu, LanguageSwitchHost& host)
{
    // The built-in texts need no file, so this branch cannot fail, and clearing the setting makes
    // the next Build mark the English entry.
    if (command == kCmdEnglishBuiltIn) {
        table_->InstallBuiltInTexts();
        host.SetLanguageFileSetting("");
    } else {
        auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [command](const LanguageEntry& e) { return e.command == command; });
        // A command that is not one of the listed entries changes nothing.
        if (entry == entries_.end()) return false;
        // A file that no longer loads must not leave the built-in texts behind
        // a menu that still names the previous language: test it first, and
        // should it fail between test and load, bring the previous one back.
        if (!ValidateLanguageFile(*files_, entry->path)) return false;
        // A failed load has already installed the built-in texts, so the previous file is loaded
        // again; with an empty setting the built-in texts were in force anyway.
        if (!table_->LoadLanguageFile(*files_, entry->path)) {
            const std::string previous = host.LanguageFileSetting();
            // The result of this reload is ignored, and false is returned either way.
            if (!previous.empty()) table_->LoadLanguageFile(*files_, previous);
            return false;
        }
        host.SetLanguageFileSetting(entry->path);
    }
    // Menu texts are set before the host relabels its views, and the mark and redraw come last, so
    // the bar is redrawn with the new texts already in place.
    ApplyMenuTexts(menu, *table_, host.MenuOptions());
    host.RefreshTexts();
    menu.CheckLanguageItem(command);
    menu.RedrawMenuBar();
    // The help file is chosen from the help-file name message of the language just installed.
    const HelpFile help = ChooseHelpFile(*files_, table_->Message(kMsgHelpFileName));
    host.HelpFileChanged(help.path, help.html);
    return true;
}

LanguageMenu& ProcessLanguageMenu()
{
    // Built on the first call over the process table and the file system in force at that moment.
    static LanguageMenu menu(ProcessMessageTable(), ProcessLanguageFiles());
    return menu;
}

void BuildLanguageMenu(MenuSeam& menu, const std::string& languageFileSetting)
{
    LanguageMenu& process = ProcessLanguageMenu();
    // The file system is pointed to again on each build because SetLanguageFileSystem may have
    // replaced it after the static menu was built.
    process.SetFileSystem(ProcessLanguageFiles());
    process.Build(menu, languageFileSetting);
}

void ApplyMenuTexts(MenuSeam& menu, const MenuTextOptions& options)
{
    // Uses the process's message table.
    ApplyMenuTexts(menu, ProcessMessageTable(), options);
}

}  // namespace zorva::i18n
