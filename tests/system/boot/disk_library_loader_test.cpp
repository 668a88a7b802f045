// tests/system/boot/disk_library_loader_test.cpp
// The disk library's loader: its load and init counts, the codes it answers
// (104 cannot load, 105 already done, 106 not loaded, 107 still referenced,
// 121 out of step) and the libraries it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "system/boot/disk_library_loader.h"
#include "tests/system/boot/memory_disk_library.h"

namespace {

using namespace boot_test;
using zorva::boot::DiskLibraryLoader;

// Each Op is one loader call. A row's steps run in order on a single loader, and every answer is
// checked.
enum class Op { kLoad, kInit, kLoadAndInit, kDeInit, kUnload, kHardDevCount, kOpenDrive };

const char* OpName(Op op)
{
    switch (op) {
    case Op::kLoad:
        return "Load";
    case Op::kInit:
        return "Init";
    case Op::kLoadAndInit:
        return "LoadAndInit";
    case Op::kDeInit:
        return "DeInit";
    case Op::kUnload:
        return "Unload";
    case Op::kHardDevCount:
        return "GetHardDevCount";
    case Op::kOpenDrive:
        return "OpenPhysDrive";
    }
    return "?";
}

// One call and the code it must answer.
struct Step {
    Op op;
    int32_t answer;
};

// A row holds a name and a change to make to the script or platform before loading. It also holds
// the steps and the load count, init count and Loaded() expected at the end.
struct LoaderCase {
    const char* what;
    std::function<void(LibraryScript&, MemoryLibraryPlatform&)> setUp;
    std::vector<Step> steps;
    uint32_t loadCount;
    uint32_t initCount;
    bool loaded;
};

class LoaderCountsTest : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(LoaderCountsTest, AnswersEachStepWithItsCode)
{
    const LoaderCase& c = GetParam();
    LibraryScript script;
    // Two hard disks of 1000 blocks each, so GetHardDevCount answers 2 once the library is
    // initialised.
    script.hardDisks.resize(2);
    script.hardDisks[0].blockCount = 1000;
    script.hardDisks[1].blockCount = 1000;
    MemoryLibraryPlatform platform(script);
    if (c.setUp)
        c.setUp(script, platform);
    DiskLibraryLoader loader(platform, "abcd1234.dll");
    for (size_t i = 0; i < c.steps.size(); ++i) {
        // -99 marks a step whose Op matched no case.
        int32_t answer = -99;
        uint32_t handle = 0;
        switch (c.steps[i].op) {
        case Op::kLoad:
            answer = loader.Load("C:\\Temp\\");
            break;
        case Op::kInit:
            answer = loader.Init(0);
            break;
        case Op::kLoadAndInit:
            answer = loader.LoadAndInit("C:\\Temp\\", 0);
            break;
        case Op::kDeInit:
            answer = loader.DeInit();
            break;
        case Op::kUnload:
            answer = loader.Unload();
            break;
        case Op::kHardDevCount:
            answer = loader.GetHardDevCount();
            break;
        case Op::kOpenDrive:
            // Opens library drive 0 directly; the handle is not used afterwards.
            answer = loader.OpenPhysDrive(0, zorva::boot::kOpenDriveDirect, &handle);
            break;
        }
        EXPECT_EQ(answer, c.steps[i].answer) << "step " << i << " " << OpName(c.steps[i].op);
    }
    EXPECT_EQ(loader.LoadCount(), c.loadCount);
    EXPECT_EQ(loader.InitCount(), c.initCount);
    EXPECT_EQ(loader.Loaded(), c.loaded);
}

void RefuseToLoad(LibraryScript&, MemoryLibraryPlatform& platform)
{
    platform.loadable = false;
}

// Builds a setUp that hides one export from the scripted library.
std::function<void(LibraryScript&, MemoryLibraryPlatform&)> Missing(DiskLibraryExport which)
{
    return [which](LibraryScript& script, MemoryLibraryPlatform&) { script.missing.insert(which); };
}

// A repeated LoadAndInit answers 105 and raises both counts. Device calls work only when both
// counts are up; when merely loaded, counts read 0 and OpenPhysDrive answers 121, and when nothing
// is loaded it answers 106. DeInit and Unload answer 107 until the last reference and 106 once at
// zero, and Unload while still initialised answers 121. Refused libraries answer 104 and leave
// nothing loaded: one that will not load, has another id, has a short id record or lacks a
// required export.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LoaderCountsTest,
    ::testing::Values(
        LoaderCase{"load and init, then the device calls go through",
                   nullptr,
                   {{Op::kLoadAndInit, 0}, {Op::kHardDevCount, 2}, {Op::kOpenDrive, 0}},
                   1,
                   1,
                   true},
        LoaderCase{"a second load and init counts up",
                   nullptr,
                   {{Op::kLoadAndInit, 0}, {Op::kLoadAndInit, 105}, {Op::kHardDevCount, 2}},
                   2,
                   2,
                   true},
        LoaderCase{"loaded but not initialised: counts out of step",
                   nullptr,
                   {{Op::kLoad, 0}, {Op::kHardDevCount, 0}, {Op::kOpenDrive, 121}, {Op::kLoad, 121}},
                   1,
                   0,
                   true},
        LoaderCase{"init without a load",
                   nullptr,
                   {{Op::kInit, 121}, {Op::kDeInit, 121}, {Op::kUnload, 106}, {Op::kOpenDrive, 106}},
                   0,
                   0,
                   false},
        LoaderCase{"the exit path unwinds both counts",
                   nullptr,
                   {{Op::kLoadAndInit, 0},
                    {Op::kLoadAndInit, 105},
                    {Op::kDeInit, 107},
                    {Op::kDeInit, 0},
                    {Op::kDeInit, 106},
                    {Op::kUnload, 107},
                    {Op::kUnload, 0},
                    {Op::kUnload, 106}},
                   0,
                   0,
                   false},
        LoaderCase{"unload while still initialised is out of step",
                   nullptr,
                   {{Op::kLoadAndInit, 0}, {Op::kUnload, 121}, {Op::kOpenDrive, 121}},
                   0,
                   1,
                   true},
        LoaderCase{"a library that cannot be loaded", RefuseToLoad, {{Op::kLoadAndInit, 104}}, 0, 0, false},
        LoaderCase{"a library reporting another id",
                   [](LibraryScript& script, MemoryLibraryPlatform&) { script.id = 1001; },
                   {{Op::kLoadAndInit, 104}, {Op::kHardDevCount, 0}},
                   0,
                   0,
                   false},
        LoaderCase{"a library whose id record ends early",
                   [](LibraryScript& script, MemoryLibraryPlatform&) { script.idThirdField = 0; },
                   {{Op::kLoad, 104}},
                   0,
                   0,
                   false},
        LoaderCase{"without LLAC_GetLibID", Missing(DiskLibraryExport::kGetLibId), {{Op::kLoad, 104}}, 0, 0, false},
        LoaderCase{"without LLIOi_ReadPhysSector",
                   Missing(DiskLibraryExport::kReadPhysSector),
                   {{Op::kLoad, 104}},
                   0,
                   0,
                   false},
        LoaderCase{"without LLIOi_GetFloppyDevCount",
                   Missing(DiskLibraryExport::kGetFloppyDevCount),
                   {{Op::kLoad, 104}},
                   0,
                   0,
                   false},
        LoaderCase{"without LLIOi_Init and LLIOi_DeInit it still loads",
                   [](LibraryScript& script, MemoryLibraryPlatform&) {
                       // With Init and DeInit both missing, LoadAndInit, DeInit and Unload still
                       // answer 0.
                       script.missing = {DiskLibraryExport::kInit, DiskLibraryExport::kDeInit};
                   },
                   {{Op::kLoadAndInit, 0}, {Op::kDeInit, 0}, {Op::kUnload, 0}},
                   0,
                   0,
                   false},
        LoaderCase{"init denied by the platform unloads again",
                   [](LibraryScript& script, MemoryLibraryPlatform&) { script.initAnswer = 114; },
                   {{Op::kLoadAndInit, 114}, {Op::kHardDevCount, 0}, {Op::kOpenDrive, 106}},
                   0,
                   0,
                   false}),
    [](const ::testing::TestParamInfo<LoaderCase>& row) {
        // Same naming as the gate test, except that digits are kept too.
        std::string name;
        for (const char* c = row.param.what; *c != '\0'; ++c)
            name += (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ? *c : '_';
        return name;
    });

// A folder without a trailing backslash gets one added. An empty folder means the program's own
// folder, which the memory platform gives as C:\Program\.
TEST(DiskLibraryLoaderTest, LoadsTheFileFromTheFolderItIsGivenOrElseTheProgramsFolder)
{
    LibraryScript script;
    MemoryLibraryPlatform platform(script);
    DiskLibraryLoader fromTemp(platform, "Ab3dE6g8.dll");
    fromTemp.Load("C:\\Temp");
    DiskLibraryLoader fromProgram(platform, "zorvllio.dll");
    fromProgram.Load("");
    EXPECT_EQ(script.loadedPaths, (std::vector<std::string>{"C:\\Temp\\Ab3dE6g8.dll", "C:\\Program\\zorvllio.dll"}));
}

// An empty file name answers kLibraryCannotLoad without asking the platform to load anything.
TEST(DiskLibraryLoaderTest, WithoutAFileNameNothingIsLoaded)
{
    LibraryScript script;
    MemoryLibraryPlatform platform(script);
    DiskLibraryLoader loader(platform, "");
    EXPECT_EQ(loader.LoadAndInit("C:\\Temp\\", 0), zorva::boot::kLibraryCannotLoad);
    EXPECT_TRUE(script.loadedPaths.empty());
}

// Two LoadAndInit calls leave both counts at 2, and DeInit and Unload repeat while they answer
// kLibraryStillReferenced. The library is still loaded, initialised, deinitialised and unloaded
// once each. The checks after the block show that the loader's destruction adds no further calls.
TEST(DiskLibraryLoaderTest, TheLibraryIsInitialisedAndUnloadedOnceWhateverTheCounts)
{
    LibraryScript script;
    MemoryLibraryPlatform platform(script);
    {
        DiskLibraryLoader loader(platform, "x.dll");
        loader.LoadAndInit("C:\\", 0);
        loader.LoadAndInit("C:\\", 0);
        while (loader.DeInit() == zorva::boot::kLibraryStillReferenced) {
        }
        while (loader.Unload() == zorva::boot::kLibraryStillReferenced) {
        }
        EXPECT_EQ(script.unloads, 1);
    }
    EXPECT_EQ(script.loads, 1);
    EXPECT_EQ(script.inits, 1);
    EXPECT_EQ(script.deinits, 1);
}

// A library with the wrong id is unloaded within the same LoadAndInit and is never initialised.
TEST(DiskLibraryLoaderTest, ARefusedLibraryIsUnloadedAtOnce)
{
    LibraryScript script;
    script.id = 7;
    MemoryLibraryPlatform platform(script);
    DiskLibraryLoader loader(platform, "x.dll");
    loader.LoadAndInit("C:\\", 0);
    EXPECT_EQ(script.loads, 1);
    EXPECT_EQ(script.unloads, 1);
    EXPECT_EQ(script.inits, 0);
}

}  // namespace
