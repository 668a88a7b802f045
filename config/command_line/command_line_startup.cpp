// config/command_line/command_line_startup.cpp
#include "config/command_line/command_line_startup.h"

#include <cstdio>

#include "config/command_line/list_files.h"
#include "config/command_line/option_table.h"
#include "config/command_line/scan_interval.h"
#include "config/invalid_lines.h"
#include "config/persisted_settings.h"
#include "config/process_settings.h"
#include "config/settings_paths.h"
#include "config/settings_platform.h"
#include "common/path_rules.h"
#include "i18n/message_format.h"
#include "i18n/message_table.h"

namespace zorva::config {
namespace {

using i18n::Message;

// The path is a function-local static, so it exists before its first use. PrepareDebugFile,
// DebugFilePath and WriteDebugFile all share it, and ParseCommandLine and PrepareDebugFile clear
// it.
std::string& DebugPath()
{
    static std::string path;
    return path;
}

// Each line with an empty line before and after; two neighbours share the
// empty line between them.
void LogSeparatedLines(const std::vector<std::string>& lines)
{
    // When there are no lines, nothing is logged at all, not even the leading newline.
    if (lines.empty())
        return;
    // Example: the lines "a" and "b" produce the text "\na\n\nb\n\n".
    std::string text = "\n";
    for (const std::string& line : lines)
        text += line + "\n\n";
    Reports().LogText(text);
}

std::string Formatted(const char* format, const std::string& argument)
{
    // This is a two-pass snprintf. The first call, with a null buffer, only measures the text.
    // That length excludes the terminator, so the buffer gets one extra byte, which is trimmed off
    // again after the second call. Example: the format "x %s" with the argument "ab" measures 4,
    // allocates 5 bytes and ends as "x ab". A negative length, which is an encoding error, gives
    // an empty text.
    const int length = std::snprintf(nullptr, 0, format, argument.c_str());
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, argument.c_str());
    text.resize(static_cast<size_t>(length));
    return text;
}

// The result is the day count plus the fraction of the day already passed. For example, 12:00:00
// adds exactly 0.5, so the difference of two results measures elapsed time in days.
double DayNumber(const LocalDateTime& time)
{
    return static_cast<double>(DaysFromCivil(time.year, time.month, time.day)) +
           (time.hour * 3600.0 + time.minute * 60.0 + time.second) / 86400.0;
}

}  // namespace

void ParseCommandLine(int argc, const char* const* argv, const SettingsStartup& startup)
{
    // The flags are reset and the debug path cleared before the options are parsed again. The
    // receiver is installed first because ProcessOptionContext copies it into the option context
    // when that context is built; a receiver set afterwards would not reach a context that already
    // exists.
    ResetRunFlags();
    DebugPath().clear();
    SetScanObjectReceiver(startup.addScanObject);
    CreateSettings(argc, argv, startup);
}

bool ApplyCommandLineAtStartup(bool agentDemandsUnattended)
{
    const bool accepted = ApplyCommandLineOptions();
    // These values are forced after the options have been applied, so they win over GO, QU and the
    // INI file's values. The returned value still reflects only the rejected options.
    if (agentDemandsUnattended) {
        RunFlags().doNotAsk = true;
        RunFlags().quitAfterScan = true;
        Settings().CheckHOSTSFile = 0;
    }
    return accepted;
}

bool IsInteractiveRun()
{
    return RunFlags().Interactive();
}

void LoadLanguageAndReportAtStartup()
{
    // An empty LngFileName means that no language file is loaded.
    if (Settings().LngFileName[0] != '\0')
        i18n::LoadLanguageFile(Settings().LngFileName);
    LogInvalidIniLines();
    ReportRejectedOptions();
}

void LogInvalidIniLines()
{
    std::vector<std::string> lines;
    ForEachInvalidLine([&lines](const InvalidLine& line) { lines.push_back(FormatInvalidLineReport(line)); });
    LogSeparatedLines(lines);
}

void ReportRejectedOptions()
{
    const std::string text = FormatRejectedOptions(RunFlags());
    if (text.empty())
        return;
    LogSeparatedLines({text});
    Reports().ShowBox(text, BoxKind::kError);
}

bool CheckScanIntervalAtStartup()
{
    CommandLineRunFlags& flags = RunFlags();
    // An interval of zero means DA was not given, so there is nothing to check.
    if (flags.scanIntervalDays == 0)
        return true;
    CheckDate nextCheck = Settings().NextCheck;
    // AdvanceNextCheck works on a copy of the stored date. The skipped-scan line prints that copy
    // as AdvanceNextCheck leaves it, and the line is cut off at the 160-byte buffer.
    if (!AdvanceNextCheck(&nextCheck, flags.scanIntervalDays, CommandLineSys().Now())) {
        char line[160];
        std::snprintf(line, sizeof line, i18n::MessageFormat(i18n::kMsgScanningSkipped),
                      static_cast<unsigned>(nextCheck.year), static_cast<unsigned>(nextCheck.month),
                      static_cast<unsigned>(nextCheck.day));
        Reports().LogText(std::string(line) + "\n");
        return false;
    }
    // The new date is kept for the next run, unlike the options themselves.
    ChangeSettings([&nextCheck](ProcessSettings& settings, ZorvaMainSettings&) { settings.NextCheck = nextCheck; });
    RunState().scanIntervalAdvanced = true;
    return true;
}

bool HandleHelpRequest(const std::string& helpFilePath)
{
    if (!RunFlags().helpRequested)
        return false;
    // An empty path counts as a failure and the shell is not called. The function returns true
    // either way, so the caller ends the run.
    if (helpFilePath.empty() || !CommandLineSys().OpenWithShell(helpFilePath))
        Reports().ShowBox(Message(i18n::kMsgHelpFileNotFound), BoxKind::kError);
    return true;
}

const std::string& CopyListFile()
{
    return RunFlags().copyListFile;
}

void LogMissingObjects(const std::vector<std::string>& missing)
{
    if (missing.empty())
        return;
    // The paths are joined with single blanks. For example, {"a","b"} becomes "a b" inside the
    // message.
    std::string joined;
    for (const std::string& path : missing) {
        if (!joined.empty())
            joined += ' ';
        joined += path;
    }
    Reports().LogText(Formatted(i18n::MessageFormat(i18n::kMsgPathDoesNotExist), joined) + "\n");
}

std::string PrepareDebugFile()
{
    DebugPath().clear();
    if (!RunFlags().DebugFileWanted())
        return std::string();
    // The folder comes from LogFileName after its environment references are expanded; when that
    // yields no folder, the current folder is used. If both are empty, only the bare file name is
    // kept, which is relative to the working directory.
    std::string folder = FolderOfPath(ExpandEnvRefs(Settings().LogFileName));
    if (folder.empty())
        folder = Platform().CurrentFolder();
    DebugPath() = folder.empty() ? std::string(kDebugFileName) : folder + "\\" + kDebugFileName;
    return DebugPath();
}

const std::string& DebugFilePath()
{
    return DebugPath();
}

void WriteDebugFile(const std::string& objectName)
{
    // RewriteFile truncates the file each time, so it only ever holds the name of the latest
    // object.
    if (!DebugPath().empty())
        CommandLineSys().RewriteFile(DebugPath(), objectName);
}

int TakeObjectFileAtStartup(const std::function<void(const std::string& path)>& addScanObject)
{
    return TakeObjectFile(CommandLineSys(), RunFlags(), addScanObject);
}

bool UpdateQuestionDue(const CommandLineRunFlags& flags, const UpdateQuestionState& state, const LocalDateTime& now)
{
    // Any one of these conditions suppresses the question. Example: with databases dated the 1st
    // at 10:00, the 8th at 09:00 gives about 6.96 days, so no question is asked. The 8th at 10:00
    // gives exactly 7.0, so the question is due.
    if (flags.noUpdateRequest || flags.shellStarted || flags.HasListFile() || state.objectsQueued ||
        state.updaterMissing)
        return false;
    return DayNumber(now) - DayNumber(state.databaseDate) >= 7.0;
}

PromptBox BuildUpdateQuestionBox(const std::string& databaseDateText)
{
    PromptBox box;
    box.heading = Message(i18n::kMsgDatabasesOutOfDate);
    box.text = std::string(Message(i18n::kMsgLastUpdatePrefix)) + databaseDateText + "\n\n" +
               Message(i18n::kMsgLaunchUpdaterQuestion);
    box.note = Message(i18n::kMsgUpdaterNote);
    box.buttonSet = kButtonSetYesNo;
    box.icon = BoxKind::kInformation;
    box.defaultAnswer = kAnswerNo;
    return box;
}

PromptBox BuildUpdaterLaunchErrorBox()
{
    PromptBox box;
    box.heading = Message(i18n::kMsgUpdaterLaunchError);
    box.text = std::string(Message(i18n::kMsgUpdaterNotFound)) + Message(i18n::kMsgTryReinstalling);
    box.buttonSet = kButtonSetClose;
    box.icon = BoxKind::kError;
    box.defaultAnswer = kAnswerOk;
    return box;
}

bool AskUpdateQuestionAtStartup(const UpdateQuestionState& state, const PromptRoutine& prompt)
{
    CommandLineSystem& system = CommandLineSys();
    if (!UpdateQuestionDue(RunFlags(), state, system.Now()))
        return false;
    const PromptBox question = BuildUpdateQuestionBox(state.databaseDateText);
    // Without a prompt routine, the box's default answer (No) is used, so the updater is never
    // started.
    const int answer = prompt ? prompt(question) : question.defaultAnswer;
    if (answer != kAnswerYes)
        return false;
    if (system.StartProgram(state.updaterPath, "/GO"))
        return true;
    const PromptBox error = BuildUpdaterLaunchErrorBox();
    // The error box is shown only when there is a prompt routine; either way the result is false.
    if (prompt)
        prompt(error);
    return false;
}

}  // namespace zorva::config
