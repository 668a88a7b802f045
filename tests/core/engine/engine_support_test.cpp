// tests/core/engine/engine_support_test.cpp
// Version texts, database dates, the record total and the engine lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "core/engine/engine_lock.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_versions.h"
#include "tests/core/engine/database_files.h"

namespace zorva::engine {
namespace {

TEST(FormatHundredths, ShowsUnitsAndTwoDigitHundredths)
{
    struct Case {
        uint32_t value;
        const char* text;
    };
    // Values are in hundredths: 512 gives "5.12", and 7 gives "0.07" because the hundredths always
    // take two digits and the units never drop below "0".
    for (const Case& c : {Case{500, "5.00"}, Case{512, "5.12"}, Case{7, "0.07"}, Case{1234, "12.34"}, Case{0, "0.00"}})
        EXPECT_EQ(FormatHundredths(c.value), c.text);
}

TEST(FormatFileVersion, PadsMinorAndRevision)
{
    // The minor part is padded to two digits and the revision to five, so 1 becomes "01" and 345
    // "00345"; 12 and 65535 already fill their widths.
    EXPECT_EQ(FormatFileVersion({5, 1, 2, 345}), "5.01.2.00345");
    EXPECT_EQ(FormatFileVersion({10, 12, 0, 65535}), "10.12.0.65535");
}

TEST(FormatDatabaseDate, UsesThePackedDateWithoutACreationTime)
{
    // A creation time of 0 means the date comes from the packed value, shown with no time of day.
    EXPECT_EQ(FormatDatabaseDate(0, test::PackDate(2005, 3, 17)), "2005-03-17");
    EXPECT_EQ(FormatDatabaseDate(0, test::PackDate(1998, 1, 1)), "1998-01-01");
    EXPECT_EQ(FormatDatabaseDate(0, test::PackDate(2013, 12, 31)), "2013-12-31");
}

// TZ is set to UTC so the creation-time test gives the same text on every machine; TearDown
// restores the previous TZ, or removes it if there was none.
class UtcTimeZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        saved_ = zone ? zone : "";
        // Kept apart from saved_ so an unset TZ and a TZ set to an empty value are restored
        // differently.
        hadZone_ = zone != nullptr;
        SetZone("UTC0");
    }
    void TearDown() override
    {
        if (hadZone_)
            SetZone(saved_.c_str());
        else
            SetZone(nullptr);
    }

private:
    static void SetZone(const char* zone)
    {
#ifdef _WIN32
        _putenv_s("TZ", zone ? zone : "");
        _tzset();
#else
        if (zone)
            setenv("TZ", zone, 1);
        else
            unsetenv("TZ");
        tzset();
#endif
    }
    std::string saved_;
    bool hadZone_ = false;
};

TEST_F(UtcTimeZone, ACreationTimeIsShownWithTheTimeOfDay)
{
    // 2010-01-02 03:04:05 UTC
    EXPECT_EQ(FormatDatabaseDate(1262401445, test::PackDate(2005, 3, 17)), "2010-01-02 (03:04)");
}

TEST(LoadedRecordTotal, AddsOnlyPositiveCounts)
{
    DatabaseList list;
    // Each count is stored as uint32_t, so -1 and -2 become very large values; the total still
    // only adds the positive counts: 100 + 23 = 123.
    for (int32_t count : {100, 0, -1, -2, 23}) {
        DatabaseHeader header;
        header.recordValue = static_cast<uint32_t>(count);
        InsertDatabaseEntry(&list, CreateDatabaseEntry("x.vdb", header));
    }
    EXPECT_EQ(LoadedRecordTotal(&list), 123u);
    // A null list counts as no records.
    EXPECT_EQ(LoadedRecordTotal(nullptr), 0u);
    DestroyDatabaseList(&list);
}

TEST(EngineLoaded, NeedsBothAnImageAndADispatch)
{
    struct Case {
        uint32_t image;
        uint32_t dispatch;
        bool loaded;
    };
    // An engine counts as loaded only when both fields are nonzero and neither is kNoDispatch.
    for (const Case& c : {Case{1, 0x1000, true}, Case{0, 0x1000, false}, Case{1, 0, false},
                          Case{1, kNoDispatch, false}, Case{kNoDispatch, 0x1000, false}}) {
        EngineObject engine;
        engine.image = c.image;
        engine.dispatch = c.dispatch;
        EXPECT_EQ(EngineLoaded(engine), c.loaded) << c.image << " " << c.dispatch;
    }
}

TEST(EngineLock, ASecondTakerWaitsForTheRelease)
{
    std::atomic<bool> released{false};
    std::atomic<bool> secondTook{false};
    std::atomic<bool> sawRelease{false};

    TakeEngineLock();
    EXPECT_TRUE(EngineLockHeld());
    std::thread second([&] {
        TakeEngineLock();
        // released is set before the main thread releases the lock, so seeing it true shows the
        // second thread got the lock only after that release.
        sawRelease = released.load();
        secondTook = true;
        ReleaseEngineLock();
    });
    // Long enough for the waiter to poll a few times.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    // After 350 ms the second thread must still be waiting, because the main thread holds the
    // lock.
    EXPECT_FALSE(secondTook.load());
    released = true;
    ReleaseEngineLock();
    second.join();
    EXPECT_TRUE(secondTook.load());
    EXPECT_TRUE(sawRelease.load());
    EXPECT_FALSE(EngineLockHeld());
}

TEST(EngineLock, ManyThreadsNeverHoldItTogether)
{
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 3; ++round) {
                EngineLockGuard lock;
                // Four threads with three rounds each; finding inside nonzero on entry means
                // another thread was inside the guard at the same time, and the 2 ms sleep keeps
                // each hold long enough for such an overlap to show.
                if (inside.fetch_add(1) != 0)
                    ++overlaps;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                inside.fetch_sub(1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
}

}  // namespace
}  // namespace zorva::engine
