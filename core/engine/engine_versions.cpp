// core/engine/engine_versions.cpp
#include "core/engine/engine_versions.h"

#include <cstdio>
#include <ctime>

namespace zorva::engine {
namespace {

bool ToLocalTime(std::time_t when, std::tm* local)
{
#ifdef _WIN32
    // localtime_s and localtime_r take their arguments in opposite orders and report failure
    // differently; both come down to true on success.
    return localtime_s(local, &when) == 0;
#else
    return localtime_r(&when, local) != nullptr;
#endif
}

}  // namespace

std::string FormatHundredths(uint32_t hundredths)
{
    char text[32];
    // For example, 1234 gives "12.34" and 5 gives "0.05".
    std::snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
    return text;
}

std::string FormatFileVersion(const FileVersion& version)
{
    char text[48];
    std::snprintf(text, sizeof text, "%u.%02u.%u.%05u", unsigned{version.major}, unsigned{version.minor},
                  unsigned{version.build}, unsigned{version.revision});
    return text;
}

PackedDate UnpackDatabaseDate(uint16_t packedDate)
{
    // The year has four bits, so it spans 1998 to 2013; bits 13 to 15 are ignored and month and
    // day are not range-checked. For example, 0x06EF = (3 << 9) | (7 << 5) | 15 gives 2001-07-15.
    return {1998u + ((packedDate >> 9) & 0x0F), (packedDate >> 5) & 0x0Fu, packedDate & 0x1Fu};
}

std::string FormatDatabaseDate(uint32_t creationTime, uint16_t packedDate)
{
    char text[48];
    std::tm local{};
    // A creation time of 0 means there is none; when local conversion fails, the packed date is
    // used as well.
    if (creationTime != 0 && ToLocalTime(static_cast<std::time_t>(creationTime), &local)) {
        std::snprintf(text, sizeof text, "%04u-%02u-%02u (%02u:%02u)", unsigned(local.tm_year + 1900),
                      unsigned(local.tm_mon + 1), unsigned(local.tm_mday), unsigned(local.tm_hour),
                      unsigned(local.tm_min));
        return text;
    }
    PackedDate date = UnpackDatabaseDate(packedDate);
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", date.year, date.month, date.day);
    return text;
}

LocalDateTime DatabaseDateTime(uint32_t creationTime, uint16_t packedDate)
{
    LocalDateTime when;
    std::tm local{};
    if (creationTime != 0 && ToLocalTime(static_cast<std::time_t>(creationTime), &local)) {
        when.year = local.tm_year + 1900;
        when.month = local.tm_mon + 1;
        when.day = local.tm_mday;
        when.hour = local.tm_hour;
        when.minute = local.tm_min;
        when.second = local.tm_sec;
        // Only this path fills the time; the packed-date path leaves hour, minute and second at
        // LocalDateTime's defaults.
        return when;
    }
    const PackedDate date = UnpackDatabaseDate(packedDate);
    when.year = static_cast<int>(date.year);
    when.month = static_cast<int>(date.month);
    when.day = static_cast<int>(date.day);
    return when;
}

}  // namespace zorva::engine
