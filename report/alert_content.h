// report/alert_content.h
// The three kinds of alert file and what each one says: the version alert
// after the engine and its databases load, the detection alert for one
// detected object with the action taken, and the statistics alert after a
// scan. Pure formatting, so the exact bytes can be checked without a file.
// Every line ends with a single line feed; every alert opens with its section
// header and the application name.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/statistics.h"
#include "util/local_date_time.h"

namespace zorva::report {

enum AlertKind : int {
    kAlertVersion = 0,     // "ver", [Version]
    kAlertDetection = 1,   // "alr", [Alert]
    kAlertStatistics = 2,  // "sta", [Statistics]
};

// What a detection alert is about.
enum AlertObjectKind : int {
    kAlertObjectFile = 0,
    kAlertObjectBoot = 1,
    kAlertObjectMemory = 2,
    kAlertObjectActivity = 3,
};

// Action codes only a memory detection reaches, beside those of the action
// settings (config::ActionCode).
constexpr int kAlertActionLock = 32;
constexpr int kAlertActionShutdown = 64;

// One detected object and what was done to it. -1 marks a field as invalid.
struct DetectionRecord {
    int objectKind = -1;  // AlertObjectKind
    std::string objectName;
    int detectionKind = -1;  // 1 infected ... 9 hacktool; bit 0x1000 does not count
    std::string virusName;
    int action = -1;          // the action code in effect
    int32_t resultFlags = 0;  // the object's result word after the action; -1 an error
};

// A database as the version alert lists it.
struct VersionAlertDatabase {
    std::string fileName;     // without its folder
    int32_t recordCount = 0;  // -1 failed, -2 skipped
    LocalDateTime date;       // its date and time (minutes)
};

struct VersionAlertData {
    std::string enginePath;
    int32_t loadResult = 0;                       // the result of Load engine: 0 loaded, 1 to 6 a failure
    int32_t engineVersion = 0;                    // hundredths: 100 is 1.00
    std::vector<VersionAlertDatabase> databases;  // empty after a failed engine load
};

// The whole [Version] file.
std::string VersionAlertText(const VersionAlertData& data);

// The whole [Alert] file, `now` in seconds since 1970 (UTC). False (and
// `text` untouched) for a record that is rejected: an object kind, detection
// kind or action of -1, an empty object or virus name, or a file or boot
// sector whose detection kind has none of its four lowest bits.
bool DetectionAlertText(const DetectionRecord& record, uint64_t now, std::string* text);

// The whole [Statistics] file.
std::string StatisticsAlertText(const zorva::Statistics& statistics, uint64_t now);

}  // namespace zorva::report
