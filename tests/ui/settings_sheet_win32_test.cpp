// tests/ui/settings_sheet_win32_test.cpp
// The settings sheet on real windows: opened on the test's thread, its
// controls driven with messages as a user's clicks and keys would send them,
// and the settings read back after Apply, OK or Cancel. And the cure
// settings window with its warnings.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "box_driver_win32.h"
#include "config/fake_settings_platform.h"
#include "config/main_settings.h"
#include "config/persisted_settings.h"
#include "config/process_settings.h"
#include "config/settings_platform.h"
#include "resources/ActionsSettingsPageRes.h"
#include "resources/CureSettingsDialogRes.h"
#include "resources/GeneralSettingsPageRes.h"
#include "resources/LogSettingsPageRes.h"
#include "resources/ScanSettingsPageRes.h"
#include "resources/SettingsSheetRes.h"
#include "resources/TypesSettingsPageRes.h"
#include "ui/action_choices.h"
#include "ui/cure_settings_dialog_win32.h"
#include "ui/settings_sheet_record.h"
#include "ui/settings_sheet_win32.h"

namespace zorva::ui {
namespace {

using test::TextOf;

// This host reports a fixed agent state, records the text of each prompt instead of showing a box,
// and answers with answer (yes unless the test changes it).
class RecordingHost : public SettingsSheetHost {
public:
    bool AgentActive() const override { return agent; }
    int Prompt(const PromptBox& box) override
    {
        prompts.push_back(box.text);
        return answer;
    }

    bool agent = false;
    int answer = kAnswerYes;
    std::vector<std::string> prompts;
};

// These choosers return a fixed folder or file without showing a dialog. They record each title so
// the test can check which chooser the page asked for.
class ScriptedChoosers : public SettingsChoosers {
public:
    bool ChooseFolder(void*, const std::string& title, std::string* chosen) override
    {
        titles.push_back(title);
        *chosen = folder;
        return true;
    }
    bool ChooseFile(void*, const FileChooserRequest& request, std::string* chosen) override
    {
        titles.push_back(request.title);
        *chosen = file;
        return true;
    }

    // The trailing backslash lets the test see the page strip it when the folder reaches the text
    // box.
    std::string folder = "E:\\Chosen\\";
    std::string file = "C:\\pagefile.sys";
    std::vector<std::string> titles;
};

class SettingsSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The common control classes are registered before any sheet is created, so the page
        // controls, such as the priority trackbar, can be built.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        // The fake platform is installed here, and the previous one is kept for TearDown to
        // restore.
        previous_ = config::SetSettingsPlatform(&platform_);
        config::ResetProcessSettings();
        // A single excluded path with a trailing backslash is stored and persisted, so the page's
        // loading rule becomes visible in the list.
        SetListEntries(config::CurrentScanSettings().ExcludePaths, {"C:\\Temp\\"});
        config::PersistRunSettings();
    }
    void TearDown() override { config::SetSettingsPlatform(previous_); }

    // BM_CLICK makes the button act as if the user clicked it, including the notification its
    // parent receives.
    static void Click(HWND window, int id) { SendMessageA(GetDlgItem(window, id), BM_CLICK, 0, 0); }
    static void SetText(HWND window, int id, const char* text)
    {
        SendMessageA(GetDlgItem(window, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    static int Count(HWND window, int id)
    {
        return static_cast<int>(SendDlgItemMessageA(window, id, LB_GETCOUNT, 0, 0));
    }
    static std::vector<std::string> Items(HWND window, int id)
    {
        std::vector<std::string> items;
        for (int i = 0; i < Count(window, id); ++i) {
            char text[300] = {};
            SendDlgItemMessageA(window, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.emplace_back(text);
        }
        return items;
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification a user's choice would raise is sent
    // to the page by hand.
    static void Choose(HWND page, int id, int index)
    {
        SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }

    config::testing::FakeSettingsPlatform platform_;
    config::SettingsPlatform* previous_ = nullptr;
    RecordingHost host_;
    ScriptedChoosers choosers_;
};

TEST_F(SettingsSheetTest, ScanningAndFileTypesEditsReachTheSettingsOnApply)
{
    CZorvaPropertySheet sheet(host_, choosers_);
    // Open returns while the sheet is still open, so the rest of the test drives it from this
    // thread.
    ASSERT_TRUE(sheet.Open(nullptr));
    EXPECT_EQ(TextOf(sheet.Handle()), "Zorva Scanner settings");
    // Apply starts disabled and is enabled only by an edit.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet.Handle(), IDB_SHEET_APPLY)));
    // The page area is 390 x 175 dialog units.
    RECT page{};
    GetWindowRect(sheet.PageWindow(0), &page);
    RECT units{0, 0, 390, 175};
    // Dialog units depend on the page's font, so the expected pixel size is worked out with
    // MapDialogRect on the page itself.
    MapDialogRect(sheet.PageWindow(0), &units);
    EXPECT_EQ(page.right - page.left, units.right);
    EXPECT_EQ(page.bottom - page.top, units.bottom);

    const HWND scan = sheet.PageWindow(0);
    // The stored "C:\Temp\" is shown without its trailing backslash.
    EXPECT_EQ(Items(scan, IDC_EXCLUDE_PATH_LIST), std::vector<std::string>{"C:\\Temp"});
    SetText(scan, IDC_EXCLUDE_PATH_TEXT, "c:\\TEMP");
    Click(scan, IDB_EXCLUDE_PATH_ADD);
    EXPECT_EQ(Count(scan, IDC_EXCLUDE_PATH_LIST), 1) << "differs only in case: nothing added";
    // A refused addition is no edit, so Apply stays disabled.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet.Handle(), IDB_SHEET_APPLY)));
    // Browse puts the chosen folder into the text box without its trailing backslash, and Add then
    // appends it to the list.
    Click(scan, IDB_EXCLUDE_PATH_BROWSE);
    EXPECT_EQ(TextOf(GetDlgItem(scan, IDC_EXCLUDE_PATH_TEXT)), "E:\\Chosen");
    Click(scan, IDB_EXCLUDE_PATH_ADD);
    // The file chooser fills the file text, and Add takes it into the list. Together with the
    // folder, this is the first real edit, so Apply becomes enabled.
    Click(scan, IDB_EXCLUDE_FILE_BROWSE);
    Click(scan, IDB_EXCLUDE_FILE_ADD);
    EXPECT_EQ(Items(scan, IDC_EXCLUDE_FILE_LIST), std::vector<std::string>{"C:\\pagefile.sys"});
    EXPECT_EQ(choosers_.titles, (std::vector<std::string>{"Select folder to exclude from scanning",
                                                          "Select file to exclude from scanning"}));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet.Handle(), IDB_SHEET_APPLY)));

    sheet.SelectPage(1);
    const HWND types = sheet.PageWindow(1);
    ASSERT_NE(types, nullptr);
    // Types added under IDC_TYPES_MODE1 end up in FilesTypes, as the checks after Apply show.
    // "ZZZ" is accepted there, while "a\b" is refused through a single host prompt.
    Click(types, IDC_TYPES_MODE1);
    SetText(types, IDC_TYPES_TEXT, "ZZZ");
    Click(types, IDB_TYPES_ADD);
    SetText(types, IDC_TYPES_TEXT, "a\\b");
    Click(types, IDB_TYPES_ADD);
    EXPECT_EQ(host_.prompts, std::vector<std::string>{"Invalid file mask!"});
    // All files mode empties and disables both the list and the Default button.
    Click(types, IDC_TYPES_MODE0);
    EXPECT_EQ(Count(types, IDC_TYPES_LIST), 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(types, IDC_TYPES_LIST)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(types, IDB_TYPES_DEFAULT)));
    // Switching back shows the file types list again, including the addition made before the
    // switch.
    Click(types, IDC_TYPES_MODE1);
    const std::vector<std::string> shown = Items(types, IDC_TYPES_LIST);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "ZZZ"), shown.end()) << "the addition made before the switch";
    // In mode 3 the masks list takes "*.keep". Default then leaves exactly one mask per built-in
    // type in the list.
    Click(types, IDC_TYPES_MODE3);
    SetText(types, IDC_TYPES_TEXT, "*.keep");
    Click(types, IDB_TYPES_ADD);
    Click(types, IDB_TYPES_DEFAULT);
    EXPECT_EQ(Count(types, IDC_TYPES_LIST), config::kDefaultFileTypeCount);
    // The Delete key deletes the selected entry (the list is sorted: "*.386" comes first).
    const HWND list = GetDlgItem(types, IDC_TYPES_LIST);
    ASSERT_EQ(Items(types, IDC_TYPES_LIST).front(), "*.386");
    // Selecting the first item and putting the caret on it makes it the entry that the Delete key
    // removes.
    SendMessageA(list, LB_SETSEL, TRUE, 0);
    SendMessageA(list, LB_SETCARETINDEX, 0, FALSE);
    SendMessageA(list, WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(Count(types, IDC_TYPES_LIST), config::kDefaultFileTypeCount - 1);
    EXPECT_EQ(Items(types, IDC_TYPES_LIST).front(), "*.7Z");

    // Apply stores the edits, keeps the sheet open and disables itself again until the next edit.
    Click(sheet.Handle(), IDB_SHEET_APPLY);
    EXPECT_FALSE(sheet.Closed());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet.Handle(), IDB_SHEET_APPLY)));
    config::ZorvaMainSettings& run = config::CurrentScanSettings();
    // The exclusion lists reach the run's settings in list order, with the loaded entry first and
    // the chosen folder after it.
    EXPECT_EQ(ListEntries(run.ExcludePaths), (std::vector<std::string>{"C:\\Temp", "E:\\Chosen"}));
    EXPECT_EQ(ListEntries(run.ExcludeFiles), std::vector<std::string>{"C:\\pagefile.sys"});
    EXPECT_EQ(run.ScanFiles, config::kScanByUserMasks);
    const std::vector<std::string> masks = ListEntries(run.UserMasks);
    ASSERT_EQ(masks.size(), static_cast<size_t>(config::kDefaultFileTypeCount - 1));
    // The stored masks start with the first built-in type, not with the "*.386" the list showed
    // first. The sorting is the list box's display only, and the deleted mask is gone from the
    // stored list too.
    EXPECT_EQ(masks.front(), std::string("*.") + config::kDefaultFileTypes[0]);
    EXPECT_EQ(std::find(masks.begin(), masks.end(), "*.386"), masks.end());
    const std::vector<std::string> fileTypes = ListEntries(run.FilesTypes);
    // "ZZZ" is the last file type, so the earlier switches to other modes kept it.
    EXPECT_EQ(fileTypes.back(), "ZZZ");
    // Apply also writes the persisted record, not only the run's settings.
    EXPECT_EQ(ListEntries(config::PersistedSettings().scan.FilesTypes), fileTypes) << "the change lasts";
    Click(sheet.Handle(), IDOK);
    EXPECT_TRUE(sheet.Closed());
    EXPECT_EQ(sheet.Result(), IDOK);
}

TEST_F(SettingsSheetTest, ActionsAndLogPagesFilterCheckAndRefuseBeforeStoring)
{
    // With EnableDeleteArchiveAction set to 0, the archives list is built without a delete choice.
    // Each item's data is the action code it stands for.
    config::Settings().EnableDeleteArchiveAction = 0;
    // While the agent link is active, the page disables the move folder and its browse button and
    // hides Advanced.
    host_.agent = true;
    CZorvaPropertySheet sheet(host_, choosers_);
    // The second argument picks the starting page, so the Actions page window (index 2) exists
    // without a SelectPage call.
    ASSERT_TRUE(sheet.Open(nullptr, static_cast<int>(SheetPage::kActions)));
    const HWND actions = sheet.PageWindow(2);
    ASSERT_NE(actions, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet.Handle(), IDB_SHEET_APPLY))) << "loading the fields is no edit";

    const HWND archives = GetDlgItem(actions, IDC_ACTIONS_LIST0 + static_cast<int>(ActionKind::kArchives));
    std::vector<int> codes;
    for (int i = 0; i < static_cast<int>(SendMessageA(archives, CB_GETCOUNT, 0, 0)); ++i)
        codes.push_back(static_cast<int>(SendMessageA(archives, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    EXPECT_EQ(codes, (std::vector<int>{config::kActionReport, config::kActionRename, config::kActionMove}));

    // While the agent link is active: no move folder, no cure settings.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(actions, IDC_ACTIONS_MOVE)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(actions, IDB_ACTIONS_MOVE_BROWSE)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(actions, IDB_ACTIONS_ADVANCED)));

    const HWND rename = GetDlgItem(actions, IDC_ACTIONS_RENAME);
    SendMessageA(rename, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    // The characters arrive as typed keys. The page's filter drops '*', and the caret stays after
    // the last character kept, at 2.
    for (const char typed : {'a', '*', 'b'})
        SendMessageA(rename, WM_CHAR, static_cast<WPARAM>(typed), 1);
    EXPECT_EQ(TextOf(rename), "ab");
    DWORD start = 0, end = 0;
    SendMessageA(rename, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u);
    // Index 2 of the infected-objects list is Delete. Like every other edit, it is stored only on
    // Apply or OK.
    Choose(actions, IDC_ACTIONS_LIST0 + static_cast<int>(ActionKind::kInfected), 2);  // Delete

    sheet.SelectPage(3);
    const HWND log = sheet.PageWindow(3);
    ASSERT_NE(log, nullptr);
    sheet.SelectPage(4);
    ASSERT_NE(sheet.PageWindow(4), nullptr);
    // A click only toggles a check box, so each box is clicked only when it is off. That leaves
    // both on whatever the defaults were.
    if (IsDlgButtonChecked(log, IDC_LOG_TO_FILE) != BST_CHECKED)
        Click(log, IDC_LOG_TO_FILE);
    if (IsDlgButtonChecked(log, IDC_LOG_LIMIT) != BST_CHECKED)
        Click(log, IDC_LOG_LIMIT);
    // A size of 0 with the limit on is the value OK must refuse.
    SetText(log, IDC_LOG_SIZE, "0");
    const int before = config::Settings().MaxLogSize;
    // The refusal prompts once, keeps the sheet open and stores nothing from any page. The Delete
    // chosen on the Actions page is not stored either.
    Click(sheet.Handle(), IDOK);
    EXPECT_FALSE(sheet.Closed()) << "a refused value keeps the sheet open";
    ASSERT_EQ(host_.prompts.size(), 1u);
    EXPECT_NE(host_.prompts[0].find("maximum log file size"), std::string::npos);
    EXPECT_EQ(config::Settings().MaxLogSize, before);
    EXPECT_EQ(config::CurrentScanSettings().InfectedFiles == config::kActionDelete, false) << "nothing stored yet";
    EXPECT_EQ(TextOf(GetDlgItem(log, IDC_LOG_SIZE)), "0") << "the typed value stays to be corrected";

    // Once the size is corrected, OK stores every page's edits in the run's settings, including
    // the filtered rename text and the Delete choice, and persists the new size.
    SetText(log, IDC_LOG_SIZE, "2048");
    Click(sheet.Handle(), IDOK);
    EXPECT_TRUE(sheet.Closed());
    EXPECT_EQ(config::Settings().MaxLogSize, 2048);
    EXPECT_STREQ(config::Settings().RenameFilesTo, "ab");
    EXPECT_EQ(config::CurrentScanSettings().InfectedFiles, config::kActionDelete);
    EXPECT_EQ(config::PersistedSettings().settings.MaxLogSize, 2048);
}

TEST_F(SettingsSheetTest, CancelAfterEditingSeveralPagesLeavesEverySettingAsItWas)
{
    // The run's values and the persisted record are both captured before the edits, so every field
    // can be compared in both after Cancel.
    const SheetRecord before = LoadSheetRecord();
    const SheetRecord persistedBefore{config::PersistedSettings().settings, config::PersistedSettings().scan};
    CZorvaPropertySheet sheet(host_, choosers_);
    ASSERT_TRUE(sheet.Open(nullptr));
    Click(sheet.PageWindow(0), IDC_SCANNING_HEURISTIC);
    sheet.SelectPage(1);
    Click(sheet.PageWindow(1), IDC_TYPES_MODE3);
    sheet.SelectPage(2);
    Choose(sheet.PageWindow(2), IDC_ACTIONS_LIST0, 4);
    sheet.SelectPage(3);
    Click(sheet.PageWindow(3), IDC_LOG_TO_FILE);
    sheet.SelectPage(4);
    Click(sheet.PageWindow(4), IDC_GENERAL_AUTOSAVE);
    // TBM_SETPOS moves the trackbar without the notification a drag would send. Apply is already
    // enabled by the edits made before it.
    SendDlgItemMessageA(sheet.PageWindow(4), IDC_GENERAL_PRIORITY, TBM_SETPOS, TRUE, 3);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet.Handle(), IDB_SHEET_APPLY)));
    // Cancel after edits on all five pages must leave every field unchanged in both the run's
    // settings and the persisted record.
    Click(sheet.Handle(), IDCANCEL);
    ASSERT_TRUE(sheet.Closed());
    EXPECT_EQ(sheet.Result(), IDCANCEL);

    const SheetRecord after = LoadSheetRecord();
    const SheetRecord persistedAfter{config::PersistedSettings().settings, config::PersistedSettings().scan};
    for (const SheetField& field : SheetFields()) {
        EXPECT_TRUE(field.same(before, after)) << field.key;
        EXPECT_TRUE(field.same(persistedBefore, persistedAfter)) << field.key;
    }
}

TEST_F(SettingsSheetTest, AdvancedOpensTheCureSettingsAndItsNewModeIsStoredWithThePage)
{
    // The mode starts as kRebootPrompt, so the change made in the cure window can be seen after
    // OK.
    config::Settings().RebootMode = config::kRebootPrompt;
    CZorvaPropertySheet sheet(host_, choosers_);
    ASSERT_TRUE(sheet.Open(nullptr, static_cast<int>(SheetPage::kActions)));
    const HWND actions = sheet.PageWindow(2);
    ASSERT_NE(actions, nullptr);
    // Only the cure settings window is to be found by the driver.
    ShowWindow(sheet.Handle(), SW_HIDE);
    bool found = false;
    std::string title;
    // The first function clicks Advanced, which opens the cure settings window. The second is
    // handed that window and clicks Auto restart, then OK. found tells whether the window was
    // reached at all.
    test::RunDriven(
        [&] {
            Click(actions, IDB_ACTIONS_ADVANCED);
            return 0;
        },
        [&](HWND cure) {
            title = TextOf(cure);
            SendMessageA(GetDlgItem(cure, IDC_CURE_AUTO_RESTART), BM_CLICK, 0, 0);
            SendMessageA(GetDlgItem(cure, IDOK), BM_CLICK, 0, 0);
        },
        &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(title, "Cure settings");
    // Choosing auto restart asks the host once. The default yes answer lets the choice stand.
    ASSERT_EQ(host_.prompts.size(), 1u);
    EXPECT_NE(host_.prompts[0].find("Auto restart can cause loss of unsaved data."), std::string::npos);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet.Handle(), IDB_SHEET_APPLY)));
    // The page holds the new mode until the sheet's OK stores it.
    EXPECT_EQ(config::Settings().RebootMode, config::kRebootPrompt) << "not before Apply or OK";
    Click(sheet.Handle(), IDOK);
    ASSERT_TRUE(sheet.Closed());
    // OK stores the mode in the run's settings and in the persisted record.
    EXPECT_EQ(config::Settings().RebootMode, config::kRebootNoPrompt);
    EXPECT_EQ(config::PersistedSettings().settings.RebootMode, config::kRebootNoPrompt);
}

TEST(CureSettingsDialogTest, TurningPromptOffAsksOnceAndOkHandsOnTheNewMode)
{
    RecordingHost host;
    // The dialog takes the host for its prompts and the mode to start from. RebootMode() then
    // gives the mode chosen.
    CCureSettingsDlg dialog(host, config::kRebootPrompt);
    std::string title;
    bool promptEnabledAtStart = false;
    bool found = false;
    const INT_PTR result = test::RunDriven([&] { return dialog.Run(nullptr); },
                                           [&](HWND window) {
                                               title = TextOf(window);
                                               promptEnabledAtStart =
                                                   IsWindowEnabled(GetDlgItem(window, IDC_CURE_PROMPT)) != FALSE;
                                               // Unchecking the prompt box asks the host once. With
                                               // the yes answer, OK returns IDOK and the mode
                                               // becomes kRebootNever.
                                               SendMessageA(GetDlgItem(window, IDC_CURE_PROMPT), BM_CLICK, 0, 0);
                                               SendMessageA(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
                                           },
                                           &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(title, "Cure settings");
    EXPECT_TRUE(promptEnabledAtStart);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.RebootMode(), config::kRebootNever);
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_NE(host.prompts[0].find("turn off prompting to restart"), std::string::npos);
}

}  // namespace
}  // namespace zorva::ui
