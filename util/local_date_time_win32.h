// util/local_date_time_win32.h
// The platform's local time as a LocalDateTime.
#pragma once

#include <windows.h>

#include "util/local_date_time.h"

namespace zorva {

inline LocalDateTime LocalDateTimeNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    LocalDateTime time;
    time.year = now.wYear;
    time.month = now.wMonth;
    time.day = now.wDay;
    time.hour = now.wHour;
    time.minute = now.wMinute;
    time.second = now.wSecond;
    return time;
}

}  // namespace zorva
