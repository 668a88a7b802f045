// config/command_line/run_flags.h
// The run flags of the command line: switches that are not settings of the
// INI file but decide how this one run behaves. They are process-wide, all
// off at program start, set once while the options are applied and read by
// the start-up, the main window, the scan worker, the actions and the
// controller pipe. The save switches (SS, SS-) and the DA switch live in the
// settings' run state, since the save rules at exit read them there.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::config {

// DBG without a number: every trace on.
constexpr uint32_t kDebugLevelAll = 0xFFFFFFFFu;
// From this level on the scan worker keeps the debug file current.
constexpr uint32_t kDebugFileLevel = 2;
// The debug file's name; it lies in the log file's folder.
constexpr char kDebugFileName[] = "zorva32w.dbg";
// The controller pipe's name is this prefix and the text after "PIPE:".
constexpr char kPipeNamePrefix[] = "\\\\.\\pipe\\";

struct CommandLineRunFlags {
    bool doNotAsk = false;          // GO: every box answers its default unseen
    bool quitAfterScan = false;     // QU
    bool hidden = false;            // ST: hidden window, no boxes, quit after the scan
    bool shellStarted = false;      // SHELL
    bool helpRequested = false;     // ? or help
    bool noReboot = false;          // noreboot
    bool noUpdateRequest = false;   // no_update_request
    bool fastScan = false;          // fast
    bool fullScan = false;          // full
    bool notStoppable = false;      // NS
    bool notUseShield = false;      // not_use_shield
    bool notDropShield = false;     // not_drop_shield
    uint32_t debugLevel = 0;        // DBG; 0 when not given
    uint32_t scanIntervalDays = 0;  // DA; 0 when not given
    std::string listFile;           // @: the list file, completed against the program folder
    bool listFileKept = false;      // @+: the list file is not deleted after reading
    bool listFileUnreadable = false;  // an @ list file could not be read: its objects are unknown
    std::string objectFileName;     // CDO: name of the object file in the temporary folder
    std::string pipeName;           // PIPE: "\\.\pipe\" + name; empty when not given
    std::string copyListFile;       // Copy: an existing file (not a folder); empty otherwise
    std::vector<std::string> rejected;  // the text of every rejected option, in order

    // Every message box is skipped and answered with its default.
    bool PromptsOff() const { return doNotAsk || hidden; }
    bool QuitsAfterScan() const { return quitAfterScan || hidden; }
    // The window is interactive: neither SHELL nor ST.
    bool Interactive() const { return !shellStarted && !hidden; }
    // The scan dialog's preset: full wins over fast, whatever their order.
    bool PresetFullScan() const { return fullScan; }
    bool PresetFastScan() const { return fastScan && !fullScan; }
    // fast or full: no startup-objects check at start-up.
    bool SkipsStartupCheck() const { return fastScan || fullScan; }
    // SHELL: no memory test and no startup-objects check at start-up.
    bool SkipsStartupTests() const { return shellStarted; }
    bool HasListFile() const { return !listFile.empty(); }
    bool CopyRequested() const { return !copyListFile.empty(); }
    bool DebugFileWanted() const { return debugLevel >= kDebugFileLevel; }
};

// The process's flags.
CommandLineRunFlags& RunFlags();
// Back to the state at program start (all off, no rejected options).
void ResetRunFlags();

}  // namespace zorva::config
