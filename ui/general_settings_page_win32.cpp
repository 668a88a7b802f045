// ui/general_settings_page_win32.cpp
#include "ui/general_settings_page_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "i18n/message_table.h"
#include "resources/GeneralSettingsPageRes.h"

namespace zorva::ui {
namespace {

// The priority slider runs from 1 to 50; page keys move it by 5 and a tick mark stands every 5
// positions.
constexpr int kPriorityMin = 1;
constexpr int kPriorityMax = 50;
constexpr int kPriorityPage = 5;
constexpr int kSoundNameLimit = 260;

// Index i names event i in the same order as SoundSetting's array, and Load adds the names in that
// order, so a combo box index is an event number.
constexpr i18n::MessageId kEventNames[config::kSoundFileCount] = {
    i18n::kMsgSoundAlert, i18n::kMsgStatCured,   i18n::kMsgStatDeleted, i18n::kMsgStatRenamed,
    i18n::kMsgStatMoved,  i18n::kMsgSoundFinish, i18n::kMsgError,
};

// Returns a pointer into the settings' own buffer for the event; `event` must already be in range,
// as nothing here checks it.
char* SoundSetting(config::ProcessSettings& s, int event)
{
    char* const files[config::kSoundFileCount] = {s.AlertWav, s.CuredWav,  s.DeletedWav, s.RenamedWav,
                                                  s.MovedWav, s.FinishWav, s.ErrorWav};
    return files[event];
}

}  // namespace

CCommonPropertyPage::CCommonPropertyPage(SettingsPageContext& context)
    : CSettingsPage(context, IDD_GENERAL_SETTINGS_PAGE, i18n::kMsgPageGeneral)
{
}

void CCommonPropertyPage::Load()
{
    SetText(IDC_GENERAL_AUTOSAVE, i18n::kMsgAutosaveSettings);
    SetText(IDC_GENERAL_BATTERY, i18n::kMsgCheckBatteryState);
    SetText(IDG_GENERAL_PRIORITY, i18n::kMsgScanPriority);
    SetText(IDT_GENERAL_LOW, i18n::kMsgPriorityLow);
    SetText(IDT_GENERAL_HIGH, i18n::kMsgPriorityHigh);
    SetText(IDG_GENERAL_SOUNDS, i18n::kMsgSounds);
    SetText(IDC_GENERAL_PLAY, i18n::kMsgPlaySounds);
    SendDlgItemMessageA(Handle(), IDC_GENERAL_SOUND_FILE, EM_LIMITTEXT, kSoundNameLimit, 0);

    SheetRecord& record = *context_.record;
    SetCheck(IDC_GENERAL_AUTOSAVE, record.settings.AutoSaveSettings != 0);
    // The battery check lives with the host, not in the record, so the page holds it in
    // `checkBattery_` until AfterApply hands it back.
    checkBattery_ = context_.host->CheckBattery();
    SetCheck(IDC_GENERAL_BATTERY, checkBattery_);
    // The check box stays greyed where the host cannot read the battery state.
    Enable(IDC_GENERAL_BATTERY, context_.host->BatteryStateReadable());
    const HWND slider = GetDlgItem(Handle(), IDC_GENERAL_PRIORITY);
    SendMessageA(slider, TBM_SETRANGE, FALSE, MAKELPARAM(kPriorityMin, kPriorityMax));
    SendMessageA(slider, TBM_SETPAGESIZE, 0, kPriorityPage);
    SendMessageA(slider, TBM_SETTICFREQ, kPriorityPage, 0);
    SendMessageA(slider, TBM_SETPOS, TRUE, record.scan.ScanPriority);
    SetCheck(IDC_GENERAL_PLAY, record.settings.PlaySounds != 0);
    const HWND events = GetDlgItem(Handle(), IDC_GENERAL_EVENT);
    for (int event = 0; event < config::kSoundFileCount; ++event) {
        // `sounds_` holds working copies of every event's file, so edits and browsing stay off the
        // record until Store copies them back.
        sounds_[static_cast<size_t>(event)] = SoundSetting(record.settings, event);
        SendMessageA(events, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i18n::Message(kEventNames[event])));
    }
    SendMessageA(events, CB_SETCURSEL, 0, 0);
    ShowEventFile();
    EnableSounds();
}

int CCommonPropertyPage::SelectedEvent() const
{
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected; that and any index past the events
    // are reported, and callers skip their work on -1.
    const auto event = static_cast<int>(SendDlgItemMessageA(Handle(), IDC_GENERAL_EVENT, CB_GETCURSEL, 0, 0));
    if (event < 0 || event >= config::kSoundFileCount) {
        context_.host->ReportInternalError(i18n::Message(i18n::kMsgInvalidSelection));
        return -1;
    }
    return event;
}

void CCommonPropertyPage::ShowEventFile()
{
    const int event = SelectedEvent();
    if (event >= 0)
        SetDlgItemTextA(Handle(), IDC_GENERAL_SOUND_FILE, sounds_[static_cast<size_t>(event)].c_str());
}

void CCommonPropertyPage::KeepEventFile()
{
    // Choosing another event through the combo box takes the focus from the field first, so its
    // EN_KILLFOCUS saves the text under the old event before CBN_SELCHANGE shows the new one.
    const int event = SelectedEvent();
    if (event >= 0)
        sounds_[static_cast<size_t>(event)] = TextOf(IDC_GENERAL_SOUND_FILE);
}

void CCommonPropertyPage::EnableSounds()
{
    const bool on = Checked(IDC_GENERAL_PLAY);
    for (const int control : {IDC_GENERAL_EVENT, IDC_GENERAL_SOUND_FILE, IDB_GENERAL_SOUND_BROWSE})
        Enable(control, on);
}

bool CCommonPropertyPage::OnCommand(int control, int code)
{
    switch (control) {
    // Both check boxes only mark the page changed; their states are read in Store.
    case IDC_GENERAL_AUTOSAVE:
    case IDC_GENERAL_BATTERY:
        if (code == BN_CLICKED)
            Modified();
        return true;
    case IDC_GENERAL_PLAY:
        if (code == BN_CLICKED) {
            EnableSounds();
            Modified();
        }
        return true;
    case IDC_GENERAL_EVENT:
        if (code == CBN_SELCHANGE)
            ShowEventFile();
        return true;
    case IDC_GENERAL_SOUND_FILE:
        if (code == EN_CHANGE)
            Modified();
        if (code == EN_KILLFOCUS)
            KeepEventFile();
        return true;
    case IDB_GENERAL_SOUND_BROWSE:
        OnBrowse();
        return true;
    default:
        return false;
    }
}

bool CCommonPropertyPage::OnOtherMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* answer)
{
    // A trackbar reports moves to its parent as WM_HSCROLL with its own handle in lParam, so only
    // the priority slider marks the page changed.
    if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == GetDlgItem(Handle(), IDC_GENERAL_PRIORITY)) {
        Modified();
        *answer = TRUE;
        return true;
    }
    return false;
}

void CCommonPropertyPage::OnBrowse()
{
    const int event = SelectedEvent();
    if (event < 0)
        return;
    FileChooserRequest request;
    request.title = i18n::Message(i18n::kMsgAssociateWavFile);
    char filter[512];
    // The filter pairs a label and a pattern with "|" and ends with "||"; snprintf cuts it at 512
    // bytes.
    std::snprintf(filter, sizeof filter, "%s (*.wav)|*.wav|%s (*.*)|*.*||", i18n::Message(i18n::kMsgWavFiles),
                  i18n::Message(i18n::kMsgAllFiles));
    request.filter = filter;
    request.defaultExtension = "wav";
    request.initialName = sounds_[static_cast<size_t>(event)];
    std::string path;
    // Cancelling the chooser leaves both the event's file and the field untouched.
    if (!context_.choosers->ChooseFile(Handle(), request, &path))
        return;
    sounds_[static_cast<size_t>(event)] = path;
    // Setting the field's text raises EN_CHANGE, which marks the page changed.
    SetDlgItemTextA(Handle(), IDC_GENERAL_SOUND_FILE, path.c_str());
}

bool CCommonPropertyPage::Store()
{
    // The field's text belongs to the selected event even if it still has the focus.
    KeepEventFile();
    SheetRecord& record = *context_.record;
    record.settings.AutoSaveSettings = Checked(IDC_GENERAL_AUTOSAVE) ? 1 : 0;
    checkBattery_ = Checked(IDC_GENERAL_BATTERY);
    // The slider's position, between 1 and 50, becomes the scan priority.
    record.scan.ScanPriority = static_cast<int>(SendDlgItemMessageA(Handle(), IDC_GENERAL_PRIORITY, TBM_GETPOS, 0, 0));
    record.settings.PlaySounds = Checked(IDC_GENERAL_PLAY) ? 1 : 0;
    for (int event = 0; event < config::kSoundFileCount; ++event) {
        char* setting = SoundSetting(record.settings, event);
        const std::string& file = sounds_[static_cast<size_t>(event)];
        // Each name is clipped to kTextBufferSize - 1 characters so the terminator fits; a longer
        // name loses its tail.
        const size_t length = std::min(file.size(), config::kTextBufferSize - 1);
        file.copy(setting, length);
        setting[length] = '\0';
    }
    return true;
}

void CCommonPropertyPage::AfterApply(const std::vector<std::string>&)
{
    // Only after the sheet is applied does the host get the battery flag and take up the new
    // window and sound settings.
    context_.host->SetCheckBattery(checkBattery_);
    context_.host->UseWindowSettings();
    context_.host->ResolveSoundFiles();
}

}  // namespace zorva::ui
