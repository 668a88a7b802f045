// config/command_line/command_line_startup.h
// The command line's part of the start-up and of the run, one call per
// start-up step that needs it. The application object calls these in its
// order; each reports through the report sink (log text, boxes through the
// prompt routine) and takes every text from the message table.
// Platform-independent.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/command_line/command_line_system.h"
#include "config/command_line/run_flags.h"
#include "config/settings_lifecycle.h"
#include "common/prompt.h"
#include "common/report_sink.h"

namespace zorva::config {

// Step 11. Resets the run flags, routes list-file objects to the same
// receiver as the plain arguments, and runs CreateSettings (defaults and the
// early pass: NI, INI:).
void ParseCommandLine(int argc, const char* const* argv, const SettingsStartup& startup);

// Step 13, after ReadStartupSettings. Applies the options over the INI
// file's values; when the agent demands an unattended run, forces GO and QU
// and switches CheckHOSTSFile off. True when no option was rejected.
bool ApplyCommandLineAtStartup(bool agentDemandsUnattended);

// Step 15: neither SHELL nor ST.
bool IsInteractiveRun();

// Step 16. Loads the language file of LngFileName when it is not empty (a
// failure is silent, the English texts stay); then logs every invalid INI
// line, and the rejected options as one line and in an error box.
void LoadLanguageAndReportAtStartup();
// The two reports of step 16 alone. The invalid-line texts are taken from
// the message table (messages 5 and 406), so they follow the language file.
void LogInvalidIniLines();
void ReportRejectedOptions();

// Step 19. With DA: false when the stored next check lies after today (the
// "Scanning skipped" line is logged; the run ends); otherwise NextCheck moves
// on by the interval and saving at exit is forced. Without DA: true.
bool CheckScanIntervalAtStartup();

// Step 22. When ? or help was given: opens `helpFilePath` with the shell,
// shows "Help file not found" when that fails, and returns true (the run
// ends). False when help was not requested.
bool HandleHelpRequest(const std::string& helpFilePath);

// Step 24: the file Copy: named (existing, not a folder); empty when none.
const std::string& CopyListFile();

// Step 29. Logs "Path %s does not exist." for the objects of the command
// line that do not exist (blank-separated); nothing when the list is empty.
void LogMissingObjects(const std::vector<std::string>& missing);
// Step 29. Places the debug file when DBG asked for level 2 or more (also
// DBG without a level): "zorva32w.dbg" in the folder of LogFileName, or in
// the current folder. Returns the path (empty when no debug file is kept).
std::string PrepareDebugFile();
const std::string& DebugFilePath();
// The scan worker, before handing an object to the engine: rewrites the
// debug file with the object's name. Does nothing without a debug file.
void WriteDebugFile(const std::string& objectName);

// Step 31. Takes the objects of the CDO object file (see list_files.h) and
// returns how many were taken; the caller posts the start-scan command when
// objects are present and the task thread is idle.
int TakeObjectFileAtStartup(const std::function<void(const std::string& path)>& addScanObject);

// The update question, asked after the main window is shown.
struct UpdateQuestionState {
    bool updaterMissing = false;  // zorvaupw.exe is not in the program folder
    bool objectsQueued = false;   // objects to scan were given
    LocalDateTime databaseDate;   // date of the first virus database
    std::string databaseDateText; // that date as the status bar shows it
    std::string updaterPath;      // program folder + "zorvaupw.exe"
};
// Whether the question is asked: not under no_update_request or SHELL, not
// with a list file or queued objects, not without the updater, and only
// when the databases are 7 days old or older.
bool UpdateQuestionDue(const CommandLineRunFlags& flags, const UpdateQuestionState& state, const LocalDateTime& now);
PromptBox BuildUpdateQuestionBox(const std::string& databaseDateText);
PromptBox BuildUpdaterLaunchErrorBox();
// Asks when due; on Yes starts the updater with "/GO" through the system
// seam and shows the launch error box when it cannot be started. Returns
// true when the updater was started.
bool AskUpdateQuestionAtStartup(const UpdateQuestionState& state, const PromptRoutine& prompt);

}  // namespace zorva::config
