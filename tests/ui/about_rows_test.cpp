// tests/ui/about_rows_test.cpp
// The About window's version line and component rows.
#include <gtest/gtest.h>

#include <string>

#include "ui/about_rows.h"

namespace zorva::ui {
namespace {

// Checks the About window's text without creating a window. AboutVersionLine gives the fixed
// version string, and AboutRows turns AboutFacts into rows with a name, version, date, record
// count and status. The rows are Engine, Scanner, a database total and one indented row per
// database, in the given order, so five databases give eight rows.
TEST(AboutRows, TheVersionLineCarriesReleaseAndBuild)
{
    EXPECT_EQ(AboutVersionLine(), "Version 5.00.9.11160");
}

TEST(AboutRows, EngineScannerTotalAndOneRowPerDatabase)
{
    AboutFacts facts;
    facts.engineLoaded = true;
    facts.engineVersion = "1.00.0.00001";
    facts.engineDate = "2026-11-16";
    facts.programDate = "2026-11-16";
    // Each entry is a name, a number shown as a two-decimal version (512 gives 5.12), a date and a
    // record count. The counts -2, -1 and 0 mark a skipped, a failed and an empty database.
    facts.databases = {{"zorva.vdb", 512, "2026-11-10 (08:30)", 20431},
                       {"addon.vdb", 103, "2026-11-12 (17:05)", 7},
                       {"skipped.vdb", 100, "2025-01-01 (00:00)", -2},
                       {"broken.vdb", 100, "2025-01-02 (00:00)", -1},
                       {"empty.vdb", 100, "2025-01-03 (00:00)", 0}};
    const std::vector<AboutRow> rows = AboutRows(facts);
    ASSERT_EQ(rows.size(), 8u);
    // The total here is 20431 + 7 + 0 = 20438. In this case it shows the first database's date.
    const struct {
        const char *name, *version, *date, *records, *status;
    } expected[] = {
        {"Engine", "1.00.0.00001", "2026-11-16", "", "OK"},
        {"Scanner", "5.00.9.00000", "2026-11-16", "", "OK"},
        {"Virus database", "total", "2026-11-10 (08:30)", "20438", "OK"},  // -2 and -1 add nothing
        {"    zorva.vdb", "5.12", "2026-11-10 (08:30)", "20431", "loaded"},
        {"    addon.vdb", "1.03", "2026-11-12 (17:05)", "7", "loaded"},
        {"    skipped.vdb", "", "2025-01-01 (00:00)", "", "skipped"},
        {"    broken.vdb", "", "2025-01-02 (00:00)", "", "failed"},
        {"    empty.vdb", "", "2025-01-03 (00:00)", "0", "empty"},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].version, expected[i].version);
        EXPECT_EQ(rows[i].date, expected[i].date);
        EXPECT_EQ(rows[i].records, expected[i].records);
        EXPECT_EQ(rows[i].status, expected[i].status);
    }
}

TEST(AboutRows, WithoutEngineAndDatabasesTheRowsSayFailedAndNotLoaded)
{
    // With no engine and no databases there are three rows: Engine failed, Scanner, and a total of
    // 0 marked not loaded.
    const std::vector<AboutRow> rows = AboutRows(AboutFacts{});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].status, "failed");
    EXPECT_EQ(rows[2].records, "0");
    EXPECT_EQ(rows[2].status, "not loaded");
}

}  // namespace
}  // namespace zorva::ui
