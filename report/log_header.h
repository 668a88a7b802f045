// report/log_header.h
// The texts of the log: the run header that opens every run's part of the
// file and the body of a statistics block. Pure formatting, so the exact
// layout can be checked without a file.
// Platform-independent.
#pragma once

#include <string>
#include <vector>

#include "common/statistics.h"
#include "report/log_platform.h"

namespace zorva::report {

// Rules under and over the header and the blocks.
constexpr size_t kLogRuleLength = 77;

struct LogHeaderFacts {
    LocalDateTime time;
    bool hasComputerName = false;
    std::string computerName;
    bool hasUserName = false;
    std::string userName;
    std::string programPath;
    std::vector<std::string> arguments;  // after the program name
    std::string operatingSystem;
};

// "Zorva Scanner for Windows v5.00.9 (5.00.9.11160)": the program's name and
// version, then the version with the build date and number.
std::string ProgramVersionLine();

// The header from its first rule to its last, each line ending in "\n":
//   rule of 77 '='
//   program line, maker's notice
//   "Log generated on: 2026-01-31, 08:05:09 [COMPUTER][user]"
//   "Command line: "C:\prog\zorva32w.exe" /GO C:\x"
//   "Operating system: Windows XP Professional x86 (Build 2600)"
//   rule of 77 '='
std::string FormatLogHeader(const LogHeaderFacts& facts);

// The lines of a statistics block between its rules: one "<label>: <n>" per
// counter, the speed "Scan speed: <n> Kb/s" and "Scan time: HH:MM:SS".
std::string FormatStatisticsLines(const zorva::Statistics& statistics);

}  // namespace zorva::report
