// ui/actions_settings_page_win32.cpp
#include "ui/actions_settings_page_win32.h"

#include "config/settings_limits.h"
#include "i18n/message_table.h"
#include "resources/ActionsSettingsPageRes.h"
#include "ui/cure_settings_dialog_win32.h"
#include "ui/settings_input_rules.h"

namespace zorva::ui {
namespace {

// Indexed by ActionKind, so the order must match the enum, IDT_ACTIONS_LABEL0 + kind and
// IDC_ACTIONS_LIST0 + kind.
constexpr i18n::MessageId kLabels[kActionKindCount] = {
    i18n::kMsgInfectedObjects, i18n::kMsgIncurableObjects, i18n::kMsgSuspiciousObjects, i18n::kMsgStatAdware,
    i18n::kMsgStatDialers,     i18n::kMsgStatJokes,        i18n::kMsgStatRiskware,      i18n::kMsgStatHacktools,
    i18n::kMsgArchives,        i18n::kMsgEMails,           i18n::kMsgContainers,
};

// Returns a reference, so Load reads and Store writes the same field for each kind. Every kind
// after kMails, which means only kContainers, falls to the default case.
int& SettingOf(config::ZorvaMainSettings& scan, ActionKind kind)
{
    switch (kind) {
    case ActionKind::kInfected:
        return scan.InfectedFiles;
    case ActionKind::kIncurable:
        return scan.IncurableFiles;
    case ActionKind::kSuspicious:
        return scan.SuspiciousFiles;
    case ActionKind::kAdware:
        return scan.ActionAdware;
    case ActionKind::kDialers:
        return scan.ActionDialers;
    case ActionKind::kJokes:
        return scan.ActionJokes;
    case ActionKind::kRiskware:
        return scan.ActionRiskware;
    case ActionKind::kHacktools:
        return scan.ActionHacktools;
    case ActionKind::kArchives:
        return scan.ActionInfectedArchive;
    case ActionKind::kMails:
        return scan.ActionInfectedMail;
    default:
        return scan.ActionInfectedContainer;
    }
}

}  // namespace

CActionsPropertyPage::CActionsPropertyPage(SettingsPageContext& context)
    : CSettingsPage(context, IDD_ACTIONS_SETTINGS_PAGE, i18n::kMsgPageActions)
{
}

void CActionsPropertyPage::Load()
{
    SetText(IDG_ACTIONS_OBJECTS, i18n::kMsgGroupObjects);
    SetText(IDG_ACTIONS_MALWARE, i18n::kMsgGroupMalware);
    SetText(IDG_ACTIONS_PACKAGES, i18n::kMsgInfectedPackages);
    SetText(IDC_ACTIONS_PROMPT, i18n::kMsgPromptOnAction);
    SetText(IDT_ACTIONS_RENAME, i18n::kMsgRenameExtension);
    SetText(IDT_ACTIONS_MOVE, i18n::kMsgMovePath);
    SetText(IDB_ACTIONS_ADVANCED, i18n::kMsgAdvanced);
    // The rename field is limited to the settings' mask length and the move folder to 256
    // characters.
    SendDlgItemMessageA(Handle(), IDC_ACTIONS_RENAME, EM_LIMITTEXT, config::kMaxRenameMask, 0);
    SendDlgItemMessageA(Handle(), IDC_ACTIONS_MOVE, EM_LIMITTEXT, 256, 0);

    SheetRecord& record = *context_.record;
    const bool enableDelete = record.settings.EnableDeleteArchiveAction != 0;
    for (int kind = 0; kind < kActionKindCount; ++kind) {
        SetText(IDT_ACTIONS_LABEL0 + kind, kLabels[kind]);
        const HWND list = GetDlgItem(Handle(), IDC_ACTIONS_LIST0 + kind);
        const std::vector<ActionChoice> choices = AllowedActions(static_cast<ActionKind>(kind), enableDelete);
        for (const ActionChoice& choice : choices) {
            const auto item = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i18n::Message(choice.text)));
            // Each item stores its action code, so Store and OnActionChosen read codes rather than
            // positions.
            SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(item), choice.code);
        }
        const int index = ChoiceIndexOf(choices, SettingOf(record.scan, static_cast<ActionKind>(kind)));
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // Remembers the starting selection so that a refused Delete can be reverted.
        chosen_[static_cast<size_t>(kind)] = index;
    }
    SetCheck(IDC_ACTIONS_PROMPT, record.scan.PromptOnAction != 0);
    SetDlgItemTextA(Handle(), IDC_ACTIONS_RENAME, record.settings.RenameFilesTo);
    SetDlgItemTextA(Handle(), IDC_ACTIONS_MOVE, record.settings.MoveFilesTo);
    rebootMode_ = record.settings.RebootMode;
    // While the agent link is active, the move folder and its browse button are disabled and
    // Advanced is hidden.
    if (context_.host->AgentActive()) {
        Enable(IDC_ACTIONS_MOVE, false);
        Enable(IDB_ACTIONS_MOVE_BROWSE, false);
        ShowWindow(GetDlgItem(Handle(), IDB_ACTIONS_ADVANCED), SW_HIDE);
    }
}

bool CActionsPropertyPage::OnCommand(int control, int code)
{
    // The eleven lists have consecutive ids, so one range test catches all of them and turns the
    // id into an ActionKind index.
    if (control >= IDC_ACTIONS_LIST0 && control < IDC_ACTIONS_LIST0 + kActionKindCount) {
        if (code == CBN_SELCHANGE)
            OnActionChosen(control - IDC_ACTIONS_LIST0);
        return true;
    }
    switch (control) {
    case IDC_ACTIONS_PROMPT:
        if (code == BN_CLICKED)
            Modified();
        return true;
    case IDC_ACTIONS_RENAME:
        if (code == EN_CHANGE)
            OnRenameTyped();
        return true;
    case IDC_ACTIONS_MOVE:
        if (code == EN_CHANGE)
            Modified();
        return true;
    case IDB_ACTIONS_MOVE_BROWSE:
        OnBrowseMove();
        return true;
    case IDB_ACTIONS_ADVANCED:
        OnAdvanced();
        return true;
    default:
        return false;
    }
}

void CActionsPropertyPage::OnActionChosen(int kind)
{
    const HWND list = GetDlgItem(Handle(), IDC_ACTIONS_LIST0 + kind);
    const auto index = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
    if (index < 0)
        return;
    const auto code = static_cast<int>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    if (AsksBeforeDelete(static_cast<ActionKind>(kind), code)) {
        PromptBox box = YesNoQuestion(i18n::Message(i18n::kMsgDeleteArchiveWarning), kAnswerYes);
        if (context_.host->Prompt(box) != kAnswerYes) {
            // The previous item is restored. CB_SETCURSEL does not send CBN_SELCHANGE, so this
            // does not call the method again.
            SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(chosen_[static_cast<size_t>(kind)]), 0);
            return;
        }
    }
    chosen_[static_cast<size_t>(kind)] = index;
    Modified();
}

void CActionsPropertyPage::OnRenameTyped()
{
    // SetWindowTextA below makes the field send EN_CHANGE again; this flag makes that nested call
    // return at once.
    if (filtering_)
        return;
    const HWND field = GetDlgItem(Handle(), IDC_ACTIONS_RENAME);
    DWORD start = 0;
    // Only the selection start is asked for; it serves as the caret position for the filter.
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    const std::string text = TextOf(IDC_ACTIONS_RENAME);
    const FilteredText filtered = FilterRenameExtension(text, start);
    if (filtered.text != text) {
        filtering_ = true;
        SetWindowTextA(field, filtered.text.c_str());
        // The caret goes where the filter says, so removed characters do not make it jump to the
        // start of the field.
        SendMessageA(field, EM_SETSEL, filtered.caret, static_cast<LPARAM>(filtered.caret));
        filtering_ = false;
    }
    // Each edit marks the page modified, whether or not the filter changed the text.
    Modified();
}

void CActionsPropertyPage::OnBrowseMove()
{
    std::string folder;
    if (!context_.choosers->ChooseFolder(Handle(), i18n::Message(i18n::kMsgSelectFolderToMove), &folder))
        return;
    // A trailing backslash is dropped, so "C:\Quarantine\" is stored as "C:\Quarantine".
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    // Setting the text makes the field send EN_CHANGE, and OnCommand then marks the page modified.
    SetDlgItemTextA(Handle(), IDC_ACTIONS_MOVE, folder.c_str());
}

void CActionsPropertyPage::OnAdvanced()
{
    CCureSettingsDlg dialog(*context_.host, rebootMode_);
    // The page is marked modified only when the cure dialog is confirmed with OK and the reboot
    // mode actually changed.
    if (dialog.Run(Handle()) == IDOK && dialog.RebootMode() != rebootMode_) {
        rebootMode_ = dialog.RebootMode();
        Modified();
    }
}

bool CActionsPropertyPage::Store()
{
    const std::string rename = TextOf(IDC_ACTIONS_RENAME);
    const i18n::MessageId refused = CheckRenameExtension(rename);
    // The rename text is checked before anything is written, so a refused page leaves the record
    // unchanged.
    if (refused != kNoMessage) {
        Refuse(IDC_ACTIONS_RENAME, refused);
        return false;
    }
    SheetRecord& record = *context_.record;
    for (int kind = 0; kind < kActionKindCount; ++kind) {
        const HWND list = GetDlgItem(Handle(), IDC_ACTIONS_LIST0 + kind);
        const LRESULT index = SendMessageA(list, CB_GETCURSEL, 0, 0);
        // A list with no selection keeps its stored setting.
        if (index >= 0)
            SettingOf(record.scan, static_cast<ActionKind>(kind)) =
                static_cast<int>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }
    record.scan.PromptOnAction = Checked(IDC_ACTIONS_PROMPT) ? 1 : 0;
    record.settings.RebootMode = rebootMode_;
    config::SetText(record.settings.RenameFilesTo, rename);
    config::SetText(record.settings.MoveFilesTo, TextOf(IDC_ACTIONS_MOVE));
    return true;
}

}  // namespace zorva::ui
