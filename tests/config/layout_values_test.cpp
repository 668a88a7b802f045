// tests/config/layout_values_test.cpp
// The window's profile values and the stored scan paths on the in-memory registry.
#include <cstring>
#include <string>
#include <vector>

#include "config/app_profile.h"
#include "config/scan_path_store.h"
#include "config/settings_fixture.h"
#include "config/window_layout_values.h"

namespace zorva::config::testing {
namespace {

// Every profile value these tests put or read sits under the current-user root.
constexpr RegistryRoot kUser = RegistryRoot::kCurrentUser;

class ProfileTest : public SettingsTest {
protected:
    // The Settings subkey of the application path, where the profile ints and the placement are
    // kept.
    std::string SettingsPath() const { return ApplicationRegistryPath() + "\\Settings"; }
    // Writes a DWORD straight into the fake registry, past the code under test, so reads can be
    // checked against hand-placed values.
    void PutInt(const std::string& name, uint32_t value) { platform.PutDword(kUser, SettingsPath(), name, value); }
    // -999 is a sentinel that no written value uses, so a result of -999 means the name was never
    // stored.
    int StoredInt(const std::string& name, int missing = -999)
    {
        return ReadProfileInt(kSettingsSection, name, missing);
    }
    void PutPlacement(const WindowPlacementRecord& record)
    {
        // kCreate makes the Settings key if it is missing, since a test may put a placement before
        // any int.
        auto key = platform.OpenRegistryKey(kUser, SettingsPath(), RegistryAccess::kCreate, nullptr);
        // The record's raw bytes are stored as the binary GUIPlacement value, in the same layout
        // the reader copies back.
        key->WriteBinary("GUIPlacement", std::string(reinterpret_cast<const char*>(&record), sizeof record));
    }
};

TEST_F(ProfileTest, ProfileLivesUnderTheCompanyKey)
{
    // After the root is set, the path is the company key with the product name; the first profile
    // write creates its Settings subkey.
    SetApplicationRegistryRoot(kRegistryCompany);
    EXPECT_EQ(ApplicationRegistryPath(), "Software\\Tarkelab\\Zorva Scanner");
    WriteProfileInt("Settings", "CheckBattery", 0);
    EXPECT_TRUE(platform.HasKey(kUser, "Software\\Tarkelab\\Zorva Scanner\\Settings"));
}

TEST_F(ProfileTest, DefaultsWithNothingStored)
{
    WindowLayoutValues values;
    // Nothing is stored, so every value is a default: column widths 70, 120, 170 and 130, no size,
    // no factors and no placement.
    ReadWindowLayoutValues(1024, 768, &values);
    EXPECT_EQ(values.UseSettings, 1);
    EXPECT_EQ(values.CheckBattery, 1);
    EXPECT_FALSE(values.HasReportListFactors());
    EXPECT_EQ(values.width, 0);
    EXPECT_EQ(std::vector<int>(values.columnWidths, values.columnWidths + 4), (std::vector<int>{70, 120, 170, 130}));
    EXPECT_FALSE(values.hasPlacement);
}

TEST_F(ProfileTest, ValuesSurviveAWriteAndRead)
{
    WindowLayoutValues values;
    values.CheckBattery = 0;
    int factors[4] = {260, 290, 290, 160};
    std::memcpy(values.reportListFactors, factors, sizeof factors);
    values.width = 800;
    values.height = 600;
    int columns[4] = {10, 20, 30, 40};
    std::memcpy(values.columnWidths, columns, sizeof columns);
    values.hasPlacement = true;
    values.placement = {44, 0, 3, -1, -1, -1, -1, 10, 20, 810, 620};
    // The true argument lets the placement be written; the size and the columns go under names
    // prefixed by the resolution, here 1280x1024.
    WriteWindowLayoutValues(1280, 1024, values, true);

    EXPECT_EQ(StoredInt("1280x1024.Width"), 800);
    EXPECT_EQ(StoredInt("1280x1024.Column.3"), 40);
    WindowLayoutValues read;
    ReadWindowLayoutValues(1280, 1024, &read);
    EXPECT_EQ(read.CheckBattery, 0);
    EXPECT_TRUE(read.HasReportListFactors());
    EXPECT_EQ(read.reportListFactors[1], 290);
    EXPECT_EQ(read.width, 800);
    EXPECT_EQ(read.height, 600);
    EXPECT_EQ(read.columnWidths[2], 30);
    ASSERT_TRUE(read.hasPlacement);
    EXPECT_EQ(read.placement.showCmd, 3u);
    EXPECT_EQ(read.placement.right, 810);

    // Another resolution has its own size.
    ReadWindowLayoutValues(640, 480, &read);
    EXPECT_EQ(read.width, 0);
    // Column widths are keyed by resolution as well, so column 2 at 640x480 falls back to its
    // default of 170.
    EXPECT_EQ(read.columnWidths[2], 170);
}

TEST_F(ProfileTest, FactorsCountOnlyWhenAllFourAreNonZero)
{
    PutInt("ReportListObjectFactor", 100);
    PutInt("ReportListPathFactor", 200);
    PutInt("ReportListStatusFactor", 0);
    PutInt("ReportListActionFactor", 300);
    WindowLayoutValues values;
    ReadWindowLayoutValues(800, 600, &values);
    // Only the status factor is zero, yet all four are treated as absent.
    EXPECT_FALSE(values.HasReportListFactors());
}

TEST_F(ProfileTest, ColumnWidthsOfZeroOrLessGiveTheDefaults)
{
    PutInt("800x600.Column.0", 0);
    // -5 is cast to store it as a DWORD; the reader sees it as a negative int and gives the
    // default 120, while column 3, never stored, also gets its default.
    PutInt("800x600.Column.1", static_cast<uint32_t>(-5));
    PutInt("800x600.Column.2", 99);
    WindowLayoutValues values;
    ReadWindowLayoutValues(800, 600, &values);
    EXPECT_EQ(values.columnWidths[0], 70);
    EXPECT_EQ(values.columnWidths[1], 120);
    EXPECT_EQ(values.columnWidths[2], 99);
}

TEST_F(ProfileTest, SizeIsWrittenOnlyWhenBothAreKnown)
{
    WindowLayoutValues values;
    values.width = 800;
    // Height is left at 0, so neither the size nor the column widths are written; the columns are
    // written only together with the size.
    WriteWindowLayoutValues(1024, 768, values, true);
    EXPECT_EQ(StoredInt("1024x768.Width"), -999);
    EXPECT_EQ(StoredInt("1024x768.Column.0"), -999);
}

// With UseSettings at 0, the read ignores the stored 900 by 700 size and the write leaves both the
// stored size and the factors untouched.
TEST_F(ProfileTest, UseSettingsZeroKeepsFactorsAndSizesOut)
{
    PutInt("UseSettings", 0);
    PutInt("1024x768.Width", 900);
    PutInt("1024x768.Height", 700);
    WindowLayoutValues values;
    ReadWindowLayoutValues(1024, 768, &values);
    EXPECT_EQ(values.UseSettings, 0);
    EXPECT_EQ(values.width, 0);

    values.width = 500;
    values.height = 400;
    values.reportListFactors[0] = 1;
    WriteWindowLayoutValues(1024, 768, values, true);
    EXPECT_EQ(StoredInt("1024x768.Width"), 900);
    EXPECT_EQ(StoredInt("ReportListObjectFactor"), -999);
}

// One table row: the stored showCmd, the right edge of the stored rectangle, whether the reader
// keeps the placement, and the showCmd it should give back.
struct PlacementCase {
    uint32_t showCmd;
    int32_t right;
    bool kept;
    uint32_t readShowCmd;
};

class PlacementTest : public ProfileTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, MinimisedComesBackNormalAndEmptyRectanglesAreIgnored)
{
    // The normal rectangle runs from (100, 100) to (right, 400), so a right edge of 100 gives zero
    // width and 50 gives a negative width.
    PutPlacement({44, 0, GetParam().showCmd, 0, 0, 0, 0, 100, 100, GetParam().right, 400});
    WindowLayoutValues values;
    ReadWindowLayoutValues(800, 600, &values);
    EXPECT_EQ(values.hasPlacement, GetParam().kept);
    if (GetParam().kept) {
        EXPECT_EQ(values.placement.showCmd, GetParam().readShowCmd);
    }
}

// showCmd 1 and 3 are read back unchanged and 2, 6 and 7 come back as 1; the last two rows drop
// the placement for their empty or inverted rectangle.
INSTANTIATE_TEST_SUITE_P(Table, PlacementTest,
                         ::testing::Values(PlacementCase{1, 500, true, 1}, PlacementCase{3, 500, true, 3},
                                           PlacementCase{2, 500, true, 1}, PlacementCase{6, 500, true, 1},
                                           PlacementCase{7, 500, true, 1}, PlacementCase{1, 100, false, 0},
                                           PlacementCase{1, 50, false, 0}));

TEST_F(ProfileTest, PlacementIsNotWrittenWhenHidden)
{
    WindowLayoutValues values;
    values.hasPlacement = true;
    values.placement = {44, 0, 1, 0, 0, 0, 0, 1, 1, 50, 50};
    // The false argument keeps the placement out of the registry even though hasPlacement is set.
    WriteWindowLayoutValues(800, 600, values, false);
    std::string data;
    EXPECT_FALSE(ReadProfileBinary(kSettingsSection, "GUIPlacement", &data));
}

TEST_F(ProfileTest, ScanPathsAreRewrittenAsAWhole)
{
    EXPECT_TRUE(ReadStoredScanPaths().empty());
    // The paths are stored as numbered values Path0, Path1 and so on under the ScanPaths key.
    EXPECT_TRUE(WriteStoredScanPaths({"C:\\a", "D:\\b c", "E:\\"}));
    EXPECT_EQ(ReadStoredScanPaths(), (std::vector<std::string>{"C:\\a", "D:\\b c", "E:\\"}));
    std::string first;
    EXPECT_TRUE(platform.GetString(kUser, ApplicationRegistryPath() + "\\ScanPaths", "Path0", &first));
    EXPECT_EQ(first, "C:\\a");

    EXPECT_TRUE(WriteStoredScanPaths({"F:\\only"}));
    EXPECT_EQ(ReadStoredScanPaths(), std::vector<std::string>{"F:\\only"});
    // An empty list removes the ScanPaths key itself rather than leaving an empty key behind.
    EXPECT_TRUE(WriteStoredScanPaths({}));
    EXPECT_TRUE(ReadStoredScanPaths().empty());
    EXPECT_FALSE(platform.HasKey(kUser, ApplicationRegistryPath() + "\\ScanPaths"));
}

TEST_F(ProfileTest, StoredPathsThatDoNotFitAreSkipped)
{
    std::string key = ApplicationRegistryPath() + "\\ScanPaths";
    // A 260-character value is read back, while the 261-character value, the value with a
    // 64-character name and the missing Path2 are skipped without ending the read, so Path3 still
    // comes through.
    platform.PutString(kUser, key, "Path0", std::string(260, 'a'));
    platform.PutString(kUser, key, "Path1", std::string(261, 'b'));
    platform.PutString(kUser, key, std::string(64, 'n'), "C:\\long-name");
    platform.PutString(kUser, key, "Path3", "C:\\fine");
    EXPECT_EQ(ReadStoredScanPaths(), (std::vector<std::string>{std::string(260, 'a'), "C:\\fine"}));
}

}  // namespace
}  // namespace zorva::config::testing
