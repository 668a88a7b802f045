// util/local_date_time.h
// A local date and time as the platform's clock gives it (whole seconds).
// Platform-independent; util/local_date_time_win32.h reads the clock.
#pragma once

namespace zorva {

struct LocalDateTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

}  // namespace zorva
