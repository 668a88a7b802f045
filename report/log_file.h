// report/log_file.h
// CLogFile: the process's one log. Every writer (start-up, scan worker,
// actions, system checks) calls it; it owns where the file is, the size
// limit, the code page of the text, the run header and the statistics blocks.
//
// The file is opened by the first write, not before: settings read later in
// the start-up decide its name. Each writer
//   1. returns at once when LogToFile is No (no file is touched);
//   2. opens the file when needed (with the fallbacks of log_path.h and the
//      failure boxes), applying the truncate or cut flag first;
//   3. writes the run header once per run;
//   4. writes its text, converted to the OEM code page when LogFormat says
//      so, with "\n" written as CR LF.
// Write failures are counted (TakeFailedWrites); the next write tries again. When neither the
// configured nor the default path can be opened, logging stays off until
// ApplyLogSettings.
//
// A lock inside keeps lines of the main thread and the scan worker whole; a
// statistics block is written under one hold of the lock. Boxes about a log
// that cannot be opened are shown after the lock is released, so a prompt
// routine whose window logs while it waits cannot deadlock.
// Platform-independent: the system comes in through LogPlatform.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/prompt.h"
#include "common/statistics.h"
#include "report/log_platform.h"
#include "report/log_settings.h"
#include "common/report_sink.h"

namespace zorva::report {

class CLogFile {
public:
    // Receives the statistics of a finished scan (the alert writer, the agent).
    using StatisticsHandOff = std::function<void(const zorva::Statistics& statistics)>;

    CLogFile(LogPlatform& platform, LogSettingsAccess& settings);
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Set by the start-up before the first write. The prompt routine shows
    // the boxes about a log that cannot be opened.
    void SetProgramFolder(const std::string& folder);  // with a trailing backslash
    void SetCommandLine(const std::string& programPath, const std::vector<std::string>& arguments);
    void SetPromptRoutine(PromptRoutine prompt);
    void SetStatisticsHandOffs(StatisticsHandOff alertWriter, StatisticsHandOff agent);

    // The truncate-at-first-write and cut-at-first-write flags.
    void SetFirstWriteFlags(bool truncate, bool cut);
    // Start-up: truncate when OverwriteLog is Yes, else cut when LimitLog is Yes.
    void ApplyStartupLogOptions();
    // The log settings changed: the flags as at start-up, the open-failed flag
    // cleared, and the file closed so the next write opens it anew (under a
    // possibly new name, with the limit applied again).
    void ApplyLogSettings();

    void WriteText(const std::string& text);
    void WriteFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "\n", unless the last thing written was such a blank line.
    void WriteBlankLine();
    void WriteRule(char character, size_t count);
    void Flush();
    // Flushes and closes the file; a later write opens it again.
    void Close();

    // The block after a scan ("Scan statistics", rules of '-'): first hands the
    // record to the alert writer and the agent, also when nothing is logged;
    // then logs it when LogToFile and LogStatistics are Yes.
    void WriteScanStatistics(const zorva::Statistics& current);
    // The block at the end of the run ("Total session statistics", rules of
    // '=') from the run total, when LogToFile and LogStatistics are Yes.
    void WriteSessionStatistics(const zorva::Statistics& runTotal);

    // The path of the file actually opened (empty before).
    std::string FilePath() const;
    bool OpenFailed() const;
    // Writes that failed (disk full, file gone, share violation) since the
    // last call; the lines they held are lost. Resets the count.
    uint32_t TakeFailedWrites();
    // Built once from the platform's version facts; also used by the alert
    // files and the agent.
    std::string OperatingSystemName();

private:
    // All of these run with lock_ held.
    bool Prepare(const LogOptions& options, std::vector<PromptBox>* boxes);
    bool Open(const LogOptions& options, std::vector<PromptBox>* boxes);
    std::unique_ptr<LogStream> OpenCreatingFolders(const std::string& path, uint32_t* error);
    // False when the file was to be cut and could not be rewritten (it is
    // then whole, at its old length).
    bool ApplySizeLimit(const std::string& path, uint32_t maxSizeKb);
    void WriteHeader(const LogOptions& options);
    void Emit(const LogOptions& options, const std::string& text);
    void EmitBlankLine(const LogOptions& options);
    void FlushBuffer();
    const std::string& OsNameLocked();
    void WriteStatisticsBlock(const zorva::Statistics& statistics, char ruleCharacter, uint32_t titleMessage);

    void ShowBoxes(const std::vector<PromptBox>& boxes);

    LogPlatform& platform_;
    LogSettingsAccess& settings_;
    mutable std::mutex lock_;
    PromptRoutine prompt_;
    StatisticsHandOff alertWriter_;
    StatisticsHandOff agent_;

    std::unique_ptr<LogStream> stream_;
    std::string buffer_;
    std::string filePath_;
    std::string programFolder_;
    std::string programPath_;
    std::vector<std::string> arguments_;
    std::string osName_;
    bool osNameBuilt_ = false;
    bool lastWasBlankLine_ = false;
    bool headerPending_ = true;
    bool truncateAtFirstWrite_ = false;
    bool cutAtFirstWrite_ = false;
    bool openFailed_ = false;
    std::atomic<uint32_t> failedWrites_{0};
    std::string uncutPath_;  // a log the size limit could not cut; noted in it once it is open
};

// The process's log for writers that do not get it handed (null until the
// start-up installs it).
CLogFile* ProcessLog();
void SetProcessLog(CLogFile* log);  // not owned

}  // namespace zorva::report
