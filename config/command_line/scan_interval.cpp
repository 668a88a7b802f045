// config/command_line/scan_interval.cpp
#include "config/command_line/scan_interval.h"

namespace zorva::config {

int64_t DaysFromCivil(int year, int month, int day)
{
    // Months outside 1..12 carry into the year first, so that the count
    // below only sees March-based months 0..11.
    int64_t y = year;
    int64_t m = month - 1;
    // Months outside 1..12 carry into the year: month 13 gives m 12, which becomes the next
    // January, and month 0 gives m -1, which the fix below turns into the previous December.
    y += m / 12;
    m %= 12;
    if (m < 0) {
        m += 12;
        --y;
    }
    ++m;
    // Worked example for 1970-01-01: m 1 makes y 1969, so era 4, yearOfEra 369, shiftedMonth 10,
    // dayOfYear 306 and dayOfEra 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    // For years below 0 the subtraction makes the division floor instead of truncating toward
    // zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t shiftedMonth = m > 2 ? m - 3 : m + 9;
    const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CheckDate CivilFromDays(int64_t days)
{
    // The shift puts day 0 on 0000-03-01, the start of a March-based year.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    CheckDate date;
    date.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    date.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // Months 1 and 2 close the March-based year, so they belong to the next calendar year.
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

bool AdvanceNextCheck(CheckDate* nextCheck, uint32_t intervalDays, const LocalDateTime& now)
{
    const int64_t today = DaysFromCivil(now.year, now.month, now.day);
    // The stored date takes today's time of day, so "after now" means a
    // later calendar day.
    if (nextCheck->IsSet() && DaysFromCivil(nextCheck->year, nextCheck->month, nextCheck->day) > today)
        return false;
    *nextCheck = CivilFromDays(today + intervalDays);
    return true;
}

}  // namespace zorva::config
