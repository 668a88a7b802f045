// i18n/language_menu.h
// The menu texts and the Language menu as logic over a seam: the main window
// implements MenuSeam on its real menu, tests on a recording one.
//
// BuildLanguageMenu lists "English (Built-in)" and then every file of the
// program folder that would load as a language file (at most 30, found in the
// platform's order), sorted by language name, with consecutive commands; the
// radio mark goes to the entry of the current language file. Choosing an
// entry switches the language and refreshes the menu texts. ApplyMenuTexts
// gives the menu items and popups their texts from the message table.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "i18n/language_file_system.h"
#include "i18n/message_table.h"

namespace zorva::i18n {

// Command numbers of the menu items that take their text from the table; the
// main window's menu uses the same numbers.
enum MenuCommand : uint32_t {
    kCmdUpdate = 32738,
    kCmdEnglishBuiltIn = 32808,
    kCmdFirstLanguageFile = 32809,
    kCmdChangeSettings = 32784,
    kCmdSaveReportList = 32791,
    kCmdClearReportList = 32792,
    kCmdSaveSettings = 32794,
    kCmdScanPath = 32805,
    kCmdAccountPage = 32844,
    kCmdAbout = 0xE140,       // the framework's About command
    kCmdExit = 0xE141,        // the framework's Exit command
    kCmdHelpTopics = 0xE143,  // the framework's Help Topics command
};
constexpr int kMaxLanguageFiles = 30;
constexpr char kEnglishBuiltIn[] = "English (Built-in)";  // never translated

enum class MenuPopup { kFile, kSettings, kLanguage, kHelp };

class MenuSeam {
public:
    virtual ~MenuSeam() = default;
    virtual void ClearLanguagePopup() = 0;
    virtual void AppendLanguageItem(uint32_t command, const std::string& text) = 0;
    // Puts the radio mark on `command` and takes it from the other language items.
    virtual void CheckLanguageItem(uint32_t command) = 0;
    virtual void SetItemText(uint32_t command, const std::string& text) = 0;
    virtual void SetPopupText(MenuPopup popup, const std::string& text) = 0;
    virtual void RedrawMenuBar() = 0;
};

struct MenuTextOptions {
    bool updaterPresent = true;  // the Update item exists only with the updater
    bool agentMode = false;      // the account-page item gets no text in agent mode
};

void ApplyMenuTexts(MenuSeam& menu, const MessageTable& table, const MenuTextOptions& options);

struct LanguageEntry {
    uint32_t command;
    std::string name;  // converted from the OEM code page
    std::string path;  // completed against the program folder
};

// What switching the language needs from the main window and the settings.
class LanguageSwitchHost {
public:
    virtual ~LanguageSwitchHost() = default;
    virtual std::string LanguageFileSetting() = 0;  // LngFileName
    virtual void SetLanguageFileSetting(const std::string& path) = 0;
    // Re-labels the main view, the selection page and the statistics page.
    virtual void RefreshTexts() = 0;
    // The help file was chosen again for the new language.
    virtual void HelpFileChanged(const std::string& path, bool html) = 0;
    virtual MenuTextOptions MenuOptions() = 0;
};

class LanguageMenu {
public:
    LanguageMenu(MessageTable& table, LanguageFileSystem& files) : table_(&table), files_(&files) {}
    void SetFileSystem(LanguageFileSystem& files) { files_ = &files; }

    // Rebuilds the Language popup; `languageFileSetting` is LngFileName.
    void Build(MenuSeam& menu, const std::string& languageFileSetting);

    // Handles a Language command. Returns false when the command is not a
    // Language entry or its file does not load; the language in force, the
    // setting and the menu are then as they were.
    bool Choose(uint32_t command, MenuSeam& menu, LanguageSwitchHost& host);

    const std::vector<LanguageEntry>& Entries() const { return entries_; }

private:
    uint32_t CommandOfSetting(const std::string& languageFileSetting) const;

    MessageTable* table_;
    LanguageFileSystem* files_;
    std::vector<LanguageEntry> entries_;
};

// The process's Language menu over the process's table and file system.
LanguageMenu& ProcessLanguageMenu();
void BuildLanguageMenu(MenuSeam& menu, const std::string& languageFileSetting);
void ApplyMenuTexts(MenuSeam& menu, const MenuTextOptions& options);

}  // namespace zorva::i18n
