// ui/log_settings_page_win32.cpp
#include "ui/log_settings_page_win32.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "i18n/message_table.h"
#include "resources/LogSettingsPageRes.h"
#include "ui/log_chooser_name.h"
#include "ui/settings_input_rules.h"

namespace zorva::ui {
namespace {

// The name field takes up to 256 characters and the size field up to 7 digits.
constexpr int kNameLimit = 256;
constexpr int kSizeDigits = 7;

class Win32PathFacts final : public PathFacts {
public:
    // Each check asks GetFileAttributesA once; a failed query means absent and not a folder.
    bool Exists(const std::string& path) const override
    {
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    bool IsFolder(const std::string& path) const override
    {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
};

// The settings keys whose change makes AfterApply reopen the log; they have to match the names
// that arrive in `changedKeys`.
const char* const kLogKeys[] = {"LogToFile", "LogFileName", "OverwriteLog", "LogFormat", "LimitLog", "MaxLogSize"};

}  // namespace

CLogPropertyPage::CLogPropertyPage(SettingsPageContext& context)
    : CSettingsPage(context, IDD_LOG_SETTINGS_PAGE, i18n::kMsgPageLogFile)
{
}

void CLogPropertyPage::Load()
{
    SetText(IDC_LOG_TO_FILE, i18n::kMsgLogToFile);
    SetText(IDG_LOG_MODE, i18n::kMsgLogMode);
    SetText(IDC_LOG_APPEND, i18n::kMsgAppend);
    SetText(IDC_LOG_OVERWRITE, i18n::kMsgOverwrite);
    SetText(IDG_LOG_ENCODING, i18n::kMsgEncoding);
    SetText(IDC_LOG_ANSI, i18n::kMsgAnsi);
    SetText(IDC_LOG_OEM, i18n::kMsgOem);
    SetText(IDG_LOG_DETAILS, i18n::kMsgDetails);
    SetText(IDC_LOG_SCANNED, i18n::kMsgScannedObjects);
    SetText(IDC_LOG_PACKERS, i18n::kMsgNamesOfFilePackers);
    SetText(IDC_LOG_ARCHIVERS, i18n::kMsgNamesOfArchivers);
    SetText(IDC_LOG_STATISTICS, i18n::kMsgTabStatistics);
    SetText(IDG_LOG_LIMIT, i18n::kMsgLimitLogFileSize);
    SetText(IDC_LOG_LIMIT, i18n::kMsgMaximumLogFileSize);
    SetText(IDT_LOG_KB, i18n::kMsgKilobytes);
    SendDlgItemMessageA(Handle(), IDC_LOG_NAME, EM_LIMITTEXT, kNameLimit, 0);
    SendDlgItemMessageA(Handle(), IDC_LOG_SIZE, EM_LIMITTEXT, kSizeDigits, 0);

    const config::ProcessSettings& s = context_.record->settings;
    SetCheck(IDC_LOG_TO_FILE, s.LogToFile != 0);
    SetDlgItemTextA(Handle(), IDC_LOG_NAME, s.LogFileName);
    // Each radio pair gets one button checked: any non-zero OverwriteLog shows Overwrite, and any
    // format other than kLogAnsi shows OEM.
    SetCheck(s.OverwriteLog != 0 ? IDC_LOG_OVERWRITE : IDC_LOG_APPEND, true);
    SetCheck(s.LogFormat == config::kLogAnsi ? IDC_LOG_ANSI : IDC_LOG_OEM, true);
    SetCheck(IDC_LOG_SCANNED, s.LogScanned != 0);
    SetCheck(IDC_LOG_PACKERS, s.LogPacked != 0);
    SetCheck(IDC_LOG_ARCHIVERS, s.LogArchived != 0);
    SetCheck(IDC_LOG_STATISTICS, s.LogStatistics != 0);
    SetCheck(IDC_LOG_LIMIT, s.LimitLog != 0);
    // The size is shown without a sign.
    SetDlgItemInt(Handle(), IDC_LOG_SIZE, static_cast<UINT>(s.MaxLogSize), FALSE);
    EnableControls();
}

void CLogPropertyPage::EnableControls()
{
    // Every log control follows "Log to file"; the size field also needs the limit check, so
    // unchecking either greys it.
    const bool on = Checked(IDC_LOG_TO_FILE);
    for (const int control :
         {IDC_LOG_NAME, IDB_LOG_BROWSE, IDG_LOG_MODE, IDC_LOG_APPEND, IDC_LOG_OVERWRITE, IDG_LOG_ENCODING, IDC_LOG_ANSI,
          IDC_LOG_OEM, IDG_LOG_DETAILS, IDC_LOG_SCANNED, IDC_LOG_PACKERS, IDC_LOG_ARCHIVERS, IDC_LOG_STATISTICS,
          IDG_LOG_LIMIT, IDC_LOG_LIMIT, IDT_LOG_KB})
        Enable(control, on);
    Enable(IDC_LOG_SIZE, on && Checked(IDC_LOG_LIMIT));
}

bool CLogPropertyPage::OnCommand(int control, int code)
{
    switch (control) {
    // Both check boxes change which controls are enabled, so they redo the enabling before marking
    // the page changed.
    case IDC_LOG_TO_FILE:
    case IDC_LOG_LIMIT:
        if (code == BN_CLICKED) {
            EnableControls();
            Modified();
        }
        return true;
    case IDC_LOG_APPEND:
    case IDC_LOG_OVERWRITE:
    case IDC_LOG_ANSI:
    case IDC_LOG_OEM:
    case IDC_LOG_SCANNED:
    case IDC_LOG_PACKERS:
    case IDC_LOG_ARCHIVERS:
    case IDC_LOG_STATISTICS:
        if (code == BN_CLICKED)
            Modified();
        return true;
    case IDC_LOG_NAME:
        if (code == EN_CHANGE)
            Modified();
        return true;
    case IDC_LOG_SIZE:
        if (code == EN_CHANGE)
            Modified();
        // Left empty, the field shows the setting again.
        if (code == EN_KILLFOCUS && TextOf(IDC_LOG_SIZE).empty())
            SetDlgItemInt(Handle(), IDC_LOG_SIZE, static_cast<UINT>(context_.record->settings.MaxLogSize), FALSE);
        return true;
    case IDB_LOG_BROWSE:
        OnBrowse();
        return true;
    default:
        return false;
    }
}

void CLogPropertyPage::OnBrowse()
{
    FileChooserRequest request;
    request.title = i18n::Message(i18n::kMsgSelectLogFile);
    char filter[512];
    std::snprintf(filter, sizeof filter, "%s (*.log)|*.log|%s (*.*)|*.*||", i18n::Message(i18n::kMsgLogFiles),
                  i18n::Message(i18n::kMsgAllFiles));
    request.filter = filter;
    // The chooser starts from the field's text, or from the host's default log path and file name
    // when that text cannot name a log file.
    request.initialName = LogChooserInitialName(TextOf(IDC_LOG_NAME), context_.host->DefaultLogPath(),
                                                context_.host->DefaultLogFileName(), Win32PathFacts());
    request.save = true;
    std::string path;
    // On cancel the field keeps its text.
    if (context_.choosers->ChooseFile(Handle(), request, &path))
        SetDlgItemTextA(Handle(), IDC_LOG_NAME, path.c_str());
    Modified();
}

bool CLogPropertyPage::Store()
{
    config::ProcessSettings& s = context_.record->settings;
    // `size` starts at the stored value, so it passes through unchanged whenever the check below
    // is skipped.
    int size = s.MaxLogSize;
    // The size only matters, and is only checked, while the limit is on.
    if (Checked(IDC_LOG_TO_FILE) && Checked(IDC_LOG_LIMIT)) {
        // CheckMaxLogSize returns kNoMessage and writes `size` when the text is accepted;
        // otherwise the message is shown at the field and Store fails before any setting is
        // written, leaving the record as it was.
        const i18n::MessageId refused = CheckMaxLogSize(TextOf(IDC_LOG_SIZE), &size);
        if (refused != kNoMessage) {
            Refuse(IDC_LOG_SIZE, refused);
            return false;
        }
    }
    s.LogToFile = Checked(IDC_LOG_TO_FILE) ? 1 : 0;
    const std::string name = TextOf(IDC_LOG_NAME);
    // An empty field keeps the previous log file name.
    if (!name.empty())
        config::SetText(s.LogFileName, name);
    s.OverwriteLog = Checked(IDC_LOG_OVERWRITE) ? 1 : 0;
    s.LogFormat = Checked(IDC_LOG_ANSI) ? config::kLogAnsi : config::kLogOem;
    s.LogScanned = Checked(IDC_LOG_SCANNED) ? 1 : 0;
    s.LogPacked = Checked(IDC_LOG_PACKERS) ? 1 : 0;
    s.LogArchived = Checked(IDC_LOG_ARCHIVERS) ? 1 : 0;
    s.LogStatistics = Checked(IDC_LOG_STATISTICS) ? 1 : 0;
    s.LimitLog = Checked(IDC_LOG_LIMIT) ? 1 : 0;
    s.MaxLogSize = size;
    return true;
}

void CLogPropertyPage::AfterApply(const std::vector<std::string>& changedKeys)
{
    // The log is reopened only when a key from kLogKeys changed: changedKeys {"ScanPriority"}
    // returns at once, while {"LogFileName"} tries ReopenLog.
    const bool logChanged = std::any_of(changedKeys.begin(), changedKeys.end(), [](const std::string& key) {
        return std::find(std::begin(kLogKeys), std::end(kLogKeys), key) != std::end(kLogKeys);
    });
    if (!logChanged || context_.host->ReopenLog())
        return;
    // The name cannot be used: the default takes its place, in the field too.
    SheetRecord reverted = LoadSheetRecord();
    const SheetRecord before = reverted;
    config::SetText(reverted.settings.LogFileName, reverted.settings.DefaultLogFileName);
    ApplySheetChanges(before, reverted, PageBit(SheetPage::kLogFile));
    SetDlgItemTextA(Handle(), IDC_LOG_NAME, reverted.settings.LogFileName);
    context_.host->ReopenLog();
}

}  // namespace zorva::ui
