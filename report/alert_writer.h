// report/alert_writer.h
// The alert writer: drops one small file per event into the folder that
// `AlertPath` names, for a monitoring component to collect. Nothing is written
// while `AlertPath` is empty.
//
// A collector may pick a file up the moment it appears, and it may delete
// files at any time, so an alert
//   - is never seen half written: the content goes to a temporary file in the
//     same folder ("~" + prefix + five hex digits + ".tmp", created only when
//     no such file exists), which then takes its final name in one rename;
//   - never replaces a file: the final name is "<prefix><5 hex digits>.alr"
//     from a random source, and the rename does not replace; on a clash
//     another name is drawn, at most kAlertNameTries times, after which the
//     temporary file is removed and the alert is given up.
// Two alerts in the same second thus get different names, and alerts of two
// programs sharing the folder cannot overwrite each other.
// Thread-safe: the scan thread, the reload thread and the window thread write.
// Platform-independent: the file system comes in through AlertFileSystem.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <variant>

#include "common/statistics.h"
#include "report/alert_content.h"
#include "report/alert_file_system.h"

namespace zorva::report {

// The data of one alert: the version data (kind 0), a detection (kind 1) or a
// scan's statistics (kind 2).
using AlertData = std::variant<VersionAlertData, DetectionRecord, zorva::Statistics>;

class AlertWriter {
public:
    struct Sources {
        // `AlertPath` as the settings hold it at the time of the alert.
        std::function<std::string()> alertPath;
        // Random bits for the file names; empty: a generator seeded from the
        // system's random device and the clock.
        std::function<uint32_t()> random;
        // Seconds since 1970 (UTC); empty: the system clock.
        std::function<uint64_t()> now;
    };

    AlertWriter(AlertFileSystem& files, Sources sources);
    AlertWriter(const AlertWriter&) = delete;
    AlertWriter& operator=(const AlertWriter&) = delete;

    // The folder a relative `AlertPath` is completed against (the program's).
    void SetProgramFolder(const std::string& folder);

    // 0 when the alert file was written; -1 when `AlertPath` is empty, the
    // kind is unknown, the data does not fit the kind or is rejected, or the
    // folder or the file could not be made.
    int WriteAlert(int kind, const AlertData& data);

    // `AlertPath` completed against the program folder (no environment
    // references are expanded), without a trailing backslash; empty when
    // `AlertPath` is.
    std::string AlertFolder() const;

private:
    // Five lowercase hexadecimal digits from the random source.
    std::string RandomDigits();
    bool Publish(const std::string& folder, const char* prefix, const std::string& content);

    AlertFileSystem& files_;
    Sources sources_;
    mutable std::mutex lock_;  // the program folder and the generator
    std::string programFolder_;
    std::mt19937 generator_;
};

// `AlertPath` of the process-wide settings.
std::string ProcessAlertPath();

// The process's alert writer for writers that do not get it handed (null
// until the start-up installs it; they then write nothing).
AlertWriter* ProcessAlerts();
void SetProcessAlerts(AlertWriter* writer);  // not owned

}  // namespace zorva::report
