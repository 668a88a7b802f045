// report/log_settings.h
// The settings the log reads (LogToFile, OverwriteLog, LimitLog, MaxLogSize,
// LogFormat, LogFileName, LogStatistics and the built default log name),
// behind a small interface so the log can be driven by a test's own values.
// The program uses ProcessLogSettings, which reads the process-wide settings
// at every call: the log settings page changes them while the program runs.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::report {

struct LogOptions {
    bool toFile = true;        // LogToFile
    bool overwrite = false;    // OverwriteLog
    bool limit = true;         // LimitLog
    uint32_t maxSizeKb = 512;  // MaxLogSize
    bool oem = false;          // LogFormat OEM
    bool statistics = true;    // LogStatistics
    std::string fileName;         // LogFileName as written (may hold %NAME% references)
    std::string defaultFileName;  // the run's default log path, unexpanded
};

class LogSettingsAccess {
public:
    virtual ~LogSettingsAccess() = default;
    virtual LogOptions Read() const = 0;
    // The fallback log path took over: it becomes LogFileName.
    virtual void SetFileName(const std::string& fileName) = 0;
};

class ProcessLogSettings final : public LogSettingsAccess {
public:
    LogOptions Read() const override;
    void SetFileName(const std::string& fileName) override;
};

}  // namespace zorva::report
