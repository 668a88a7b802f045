// resources/SplashWindowRes.h
#pragma once

// A single resource id for the splash window, distinct from the other windows' ids.
#define IDR_SPLASH 120
