// config/command_line/scan_interval.h
// The scan interval of DA: a run is skipped while the stored next-check date
// lies after today; otherwise the date moves on by the interval and the
// settings are saved at exit so that it is kept.
// Platform-independent.
#pragma once

#include <cstdint>

#include "config/command_line/command_line_system.h"
#include "config/process_settings.h"

namespace zorva::config {

// Days since 1970-01-01 of a calendar date (proleptic Gregorian); days and
// months outside their range roll over as the calendar does.
int64_t DaysFromCivil(int year, int month, int day);
// The calendar date of a day count.
CheckDate CivilFromDays(int64_t days);

// False when `nextCheck` is set and lies after today's date: the run is
// skipped and `nextCheck` stays. Otherwise true and `nextCheck` becomes
// today plus `intervalDays`.
bool AdvanceNextCheck(CheckDate* nextCheck, uint32_t intervalDays, const LocalDateTime& now);

}  // namespace zorva::config
