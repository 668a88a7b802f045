// core/engine/engine_versions.h
// The texts of the engine version, the engine file version and the database
// dates. Platform-independent; reading the file version resource is Win32
// (engine_file_version_win32.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "util/local_date_time.h"

namespace zorva::engine {

// The four parts of a file's numeric version: the high and low half of the
// most significant version word, then of the least significant.
struct FileVersion {
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t build = 0;
    uint16_t revision = 0;
};

// "%u.%02u" of a version in hundredths (engine version, database version).
std::string FormatHundredths(uint32_t hundredths);

// "%u.%02u.%u.%05u".
std::string FormatFileVersion(const FileVersion& version);

// The parts of a packed database date (day bits 0-4, month 5-8, year - 1998 in 9-12).
struct PackedDate {
    unsigned year;
    unsigned month;
    unsigned day;
};
PackedDate UnpackDatabaseDate(uint16_t packedDate);

// From the creation time when there is one: "%04u-%02u-%02u (%02u:%02u)" in
// local time; else from the packed date: "%04u-%02u-%02u".
std::string FormatDatabaseDate(uint32_t creationTime, uint16_t packedDate);

// The same date with its time: from the creation time in local time, else the
// packed date at 00:00.
LocalDateTime DatabaseDateTime(uint32_t creationTime, uint16_t packedDate);

}  // namespace zorva::engine
