// config/window_layout_values.h
// The main window's values in the profile section "Settings": whether they
// are used at all, the battery prompt, the report list's column factors, the
// window size and column widths per screen resolution, and the placement.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::config {

constexpr const char kSettingsSection[] = "Settings";

// A Windows WINDOWPLACEMENT: eleven 32-bit fields, 44 bytes.
struct WindowPlacementRecord {
    uint32_t length;
    uint32_t flags;
    uint32_t showCmd;
    int32_t minX, minY;
    int32_t maxX, maxY;
    int32_t left, top, right, bottom;  // the normal rectangle
};
static_assert(sizeof(WindowPlacementRecord) == 44, "WINDOWPLACEMENT is 44 bytes");

constexpr int kReportListColumnCount = 4;  // Object, Path, Status, Action
constexpr int kDefaultColumnWidths[kReportListColumnCount] = {70, 120, 170, 130};

struct WindowLayoutValues {
    int UseSettings = 1;   // 0: factors and per-resolution values are neither read nor written
    int CheckBattery = 1;  // ask before scanning on battery power
    // ReportListObjectFactor, ...PathFactor, ...StatusFactor, ...ActionFactor; all 0 unless all four are stored nonzero.
    int reportListFactors[kReportListColumnCount] = {0, 0, 0, 0};
    int width = 0;  // the window size for this resolution; 0 when unknown
    int height = 0;
    int columnWidths[kReportListColumnCount] = {70, 120, 170, 130};
    bool hasPlacement = false;  // GUIPlacement was stored with a non-empty rectangle
    WindowPlacementRecord placement = {};

    bool HasReportListFactors() const;
};

// Reads the values for the screen size W x H. A minimised placement (show
// state 2, 6 or 7) comes back as a normal one (1); a column width of 0 or
// less gives its default.
void ReadWindowLayoutValues(int screenWidth, int screenHeight, WindowLayoutValues* values);

// Writes the values back. The size (with the column widths) only when both
// are nonzero; the placement only when `writePlacement` (not when hidden, ST)
// and it was set.
void WriteWindowLayoutValues(int screenWidth, int screenHeight, const WindowLayoutValues& values,
                             bool writePlacement);

// "%dx%d": the prefix of the per-resolution value names.
std::string ResolutionPrefix(int screenWidth, int screenHeight);

}  // namespace zorva::config
