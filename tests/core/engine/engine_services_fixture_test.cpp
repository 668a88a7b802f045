// tests/core/engine/engine_services_fixture_test.cpp
// A fixture engine mapped by the program's loader works a file through the
// program's service table as an engine curing it would: open, read, seek,
// write, truncate, rename, a temporary file, delete. What it did is checked on
// the disk afterwards, not only by its answer.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "config/process_settings.h"
#include "core/engine/engine_dispatch.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_service_logic.h"
#include "core/engine/engine_services.h"
#include "core/engine/pe_allocator_win32.h"
#include "core/engine/pe_lib.h"
#include "i18n/message_table.h"
#include "tests/support/build_paths.h"

namespace zorva::engine {
namespace {

// The steps the fixture engine reports for command 4 (tests/fixtures/fixture_engine.c).
constexpr int32_t kAllFileSteps = 0x3F;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FixtureEngineFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(i18n::InitMessageTable());
        config::ResetProcessSettings();
        ResetServiceHooks();
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        folder_ = std::string(temp) + "zorva_fixture_files_" + std::to_string(GetCurrentProcessId());
        tempFolder_ = folder_ + "\\temp";
        CreateDirectoryA(folder_.c_str(), nullptr);
        CreateDirectoryA(tempFolder_.c_str(), nullptr);
        const std::string tempFolder = tempFolder_;
        ServiceHooks().temporaryFolder = [tempFolder] { return tempFolder; };

        EngineLoadOptions options;
        options.images = &images_;
        options.path = test::BuildTreePath("tests/fixtures/fixture_plain.dll");
        options.services = EngineServiceTable();
        options.platformKind = kPlatformWinNT;
        ASSERT_EQ(LoadEngine(&TheEngine(), options), 0);
    }

    void TearDown() override
    {
        UnloadEngine(&TheEngine());
        for (const std::string& folder : {tempFolder_, folder_}) {
            WIN32_FIND_DATAA found;
            HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
            if (search != INVALID_HANDLE_VALUE) {
                do
                    DeleteFileA((folder + "\\" + found.cFileName).c_str());
                while (FindNextFileA(search, &found));
                FindClose(search);
            }
            RemoveDirectoryA(folder.c_str());
        }
        ResetServiceHooks();
        config::ResetProcessSettings();
    }

    std::string folder_;
    std::string tempFolder_;
    VirtualSectionAllocator allocator_{true};
    PE_Lib images_{allocator_};
};

TEST_F(FixtureEngineFiles, TheEngineWorksItsObjectThroughTheServices)
{
    const std::string path = folder_ + "\\object.bin";
    std::ofstream(path, std::ios::binary) << "INFECTED CONTENT";

    EXPECT_EQ(CallEngine(TheEngine().dispatch, kCmdScanFile, 1, 1, path.c_str(), 16), kAllFileSteps);

    // Renamed, then deleted: neither name is left.
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA((path + ".moved").c_str()), INVALID_FILE_ATTRIBUTES);
    // The temporary file: named by the service's rule, in the temporary folder, holding what was written.
    const std::string tempFile = tempFolder_ + "\\zrv00000.tmp";
    EXPECT_EQ(ReadAll(tempFile), "tmp");
}

TEST_F(FixtureEngineFiles, ARenameNeverReplacesAnExistingFile)
{
    // The rename step fails, so the cured, truncated content stays under the
    // original name, and the file in the way keeps its place until the
    // engine's delete step.
    const std::string path = folder_ + "\\kept.bin";
    std::ofstream(path, std::ios::binary) << "INFECTED CONTENT";
    const std::string blocker = path + ".moved";
    std::ofstream(blocker, std::ios::binary) << "x";

    const int32_t steps = CallEngine(TheEngine().dispatch, kCmdScanFile, 1, 1, path.c_str(), 16);
    EXPECT_EQ(steps & 0x7, 0x7) << "open, read, write and truncate";
    EXPECT_EQ(steps & 0x8, 0) << "the rename onto an existing file fails";
    EXPECT_EQ(ReadAll(path), "CURE");
}

}  // namespace
}  // namespace zorva::engine
