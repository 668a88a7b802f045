// config/window_layout_values.cpp
#include "config/window_layout_values.h"

#include <cstdio>
#include <cstring>

#include "config/app_profile.h"

namespace zorva::config {
namespace {

// The order follows the column indexes of reportListFactors and columnWidths.
constexpr const char* kFactorNames[kReportListColumnCount] = {
    "ReportListObjectFactor", "ReportListPathFactor", "ReportListStatusFactor", "ReportListActionFactor"};

// Show command for a normal, restored window.
constexpr uint32_t kShowNormal = 1;

bool IsMinimised(uint32_t showCmd)
{
    return showCmd == 2 || showCmd == 6 || showCmd == 7;  // SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOWMINNOACTIVE
}

std::string ColumnName(const std::string& prefix, int column)
{
    // snprintf cuts a name that is longer than 127 characters.
    char name[128];
    // Example: prefix "1920x1080" with column 2 gives "1920x1080.Column.2".
    std::snprintf(name, sizeof name, "%s%s%d", prefix.c_str(), ".Column.", column);
    return name;
}

}  // namespace

// False with the default all-zero factors; true only when all four are nonzero.
bool WindowLayoutValues::HasReportListFactors() const
{
    for (int factor : reportListFactors) {
        if (factor == 0)
            return false;
    }
    return true;
}

std::string ResolutionPrefix(int screenWidth, int screenHeight)
{
    char prefix[32];
    // Example: 1024 and 768 give "1024x768".
    std::snprintf(prefix, sizeof prefix, "%dx%d", screenWidth, screenHeight);
    return prefix;
}

void ReadWindowLayoutValues(int screenWidth, int screenHeight, WindowLayoutValues* values)
{
    *values = WindowLayoutValues();
    values->UseSettings = ReadProfileInt(kSettingsSection, "UseSettings", 1);
    values->CheckBattery = ReadProfileInt(kSettingsSection, "CheckBattery", 1);

    std::string placement;
    // A stored blob of any size other than 44 bytes is ignored.
    if (ReadProfileBinary(kSettingsSection, "GUIPlacement", &placement) &&
        placement.size() == sizeof(WindowPlacementRecord)) {
        WindowPlacementRecord record;
        // memcpy copies the bytes without depending on the string buffer's alignment.
        std::memcpy(&record, placement.data(), sizeof record);
        // An empty or inverted rectangle is rejected, and hasPlacement stays false.
        if (record.right > record.left && record.bottom > record.top) {
            if (IsMinimised(record.showCmd))
                record.showCmd = kShowNormal;
            values->placement = record;
            values->hasPlacement = true;
        }
    }

    // The placement and the two flags are read even when UseSettings is 0.
    if (values->UseSettings == 0)
        return;
    int factors[kReportListColumnCount];
    bool allStored = true;
    for (int i = 0; i < kReportListColumnCount; ++i) {
        factors[i] = ReadProfileInt(kSettingsSection, kFactorNames[i], 0);
        // A single zero factor leaves all four at their default of 0.
        allStored = allStored && factors[i] != 0;
    }
    if (allStored)
        std::memcpy(values->reportListFactors, factors, sizeof factors);

    std::string prefix = ResolutionPrefix(screenWidth, screenHeight);
    values->width = ReadProfileInt(kSettingsSection, prefix + ".Width", 0);
    values->height = ReadProfileInt(kSettingsSection, prefix + ".Height", 0);
    for (int i = 0; i < kReportListColumnCount; ++i) {
        int width = ReadProfileInt(kSettingsSection, ColumnName(prefix, i), 0);
        // Example: a stored width of -5 for column 0 gives the default of 70.
        values->columnWidths[i] = width > 0 ? width : kDefaultColumnWidths[i];
    }
}

void WriteWindowLayoutValues(int screenWidth, int screenHeight, const WindowLayoutValues& values,
                             bool writePlacement)
{
    WriteProfileInt(kSettingsSection, "UseSettings", values.UseSettings);
    WriteProfileInt(kSettingsSection, "CheckBattery", values.CheckBattery);
    if (writePlacement && values.hasPlacement) {
        // Written as raw bytes in the same 44-byte layout that ReadWindowLayoutValues expects.
        WriteProfileBinary(kSettingsSection, "GUIPlacement",
                           std::string(reinterpret_cast<const char*>(&values.placement), sizeof values.placement));
    }
    if (values.UseSettings == 0)
        return;
    for (int i = 0; i < kReportListColumnCount; ++i)
        WriteProfileInt(kSettingsSection, kFactorNames[i], values.reportListFactors[i]);
    // The factors have already been written at this point; only the size and the column widths are
    // skipped.
    if (values.width == 0 || values.height == 0)
        return;
    std::string prefix = ResolutionPrefix(screenWidth, screenHeight);
    WriteProfileInt(kSettingsSection, prefix + ".Width", values.width);
    WriteProfileInt(kSettingsSection, prefix + ".Height", values.height);
    for (int i = 0; i < kReportListColumnCount; ++i)
        WriteProfileInt(kSettingsSection, ColumnName(prefix, i), values.columnWidths[i]);
}

}  // namespace zorva::config
