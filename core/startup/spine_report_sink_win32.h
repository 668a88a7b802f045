// core/startup/spine_report_sink_win32.h
// The start-up's report sink until the log file and the prompt routine take
// over: log text is appended to the log path (environment references
// expanded, missing folders created, "\n" written as CR LF), boxes are shown
// with MessageBoxA unless prompts are off, in which case the default answer
// is returned without showing anything.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>

#include "report/report_sink.h"

namespace zorva {

class SpineReportSink final : public ReportSink {
public:
    SpineReportSink() = default;
    ~SpineReportSink() override;
    SpineReportSink(const SpineReportSink&) = delete;
    SpineReportSink& operator=(const SpineReportSink&) = delete;

    void SetLogPath(const std::string& unexpandedPath);
    void SetPromptsOff(bool off) { promptsOff_ = off; }
    void SetOwnerWindow(HWND owner) { owner_ = owner; }
    const std::string& LogPath() const { return logPath_; }
    void Close();

    void LogText(const std::string& text) override;
    int ShowBox(const std::string& text, BoxKind kind) override;

private:
    bool OpenLog();

    std::mutex lock_;
    std::string logPath_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool openFailed_ = false;
    bool promptsOff_ = false;
    HWND owner_ = nullptr;
};

// Expands %NAME% references with the process environment.
std::string ExpandEnvironment(const std::string& text);
// Creates every missing folder of `folderPath`.
bool CreateFolders(const std::string& folderPath);

}  // namespace zorva
