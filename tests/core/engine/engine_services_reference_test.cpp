// tests/core/engine/engine_services_reference_test.cpp
// The reference engine bin/zorva32.dll mapped by the program's loader with the
// program's own service table, driven as the scan job drives it: the engine
// opens, reads, seeks, writes and truncates its objects, asks the cure
// question, reports detections and deletes through the services.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/main_settings.h"
#include "config/process_settings.h"
#include "core/engine/engine_dispatch.h"
#include "core/engine/engine_file_services_win32.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_service_logic.h"
#include "core/engine/engine_services.h"
#include "core/engine/pe_allocator_win32.h"
#include "core/engine/pe_lib.h"
#include "i18n/message_table.h"
#include "tests/components/engine/engine_samples.h"
#include "tests/support/build_paths.h"

namespace zorva::engine {
namespace {

using engine_samples::Bytes;

// Resolves a name under bin/ in the build tree; it is used both for the engine image and for the
// *.vdb mask, so both must come from the same build.
std::string BinPath(const std::string& name)
{
    return test::BuildTreePath("bin/" + name);
}

// Returns raw bytes so the result can be compared directly with the engine_samples vectors; the
// extra parentheses around the first iterator keep the declaration from being parsed as a
// function.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test starts with the reference engine loaded through the program's service table, at least
// one database loaded and an empty per-process folder; files made with Write are tracked in files_
// so TearDown can remove them.
class ReferenceEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(i18n::InitMessageTable());
        config::ResetProcessSettings();
        ResetServiceHooks();
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        // The process id in the folder name keeps test processes running at the same time out of
        // each other's files.
        folder_ = std::string(temp) + "zorva_services_engine_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);

        EngineLoadOptions options;
        options.images = &images_;
        options.path = BinPath("zorva32.dll");
        options.services = EngineServiceTable();
        options.platformKind = kPlatformWinNT;
        ASSERT_EQ(LoadEngine(&TheEngine(), options), 0);
        DatabaseSearch search;
        search.masks = {BinPath("*.vdb")};
        // At least one database must load; with none, nothing is detected and every detection
        // expectation would fail with no hint of the cause.
        ASSERT_GT(LoadDatabases(&TheEngine(), search), 0u);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the current object is dropped first, then
        // the databases, then the engine.
        DropCurrentObject();
        UnloadDatabases(&TheEngine());
        UnloadEngine(&TheEngine());
        for (const std::string& path : files_) {
            // Attributes are reset first so a file left read-only can still be deleted; files the
            // engine already deleted just make DeleteFileA fail.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
        // This only succeeds once the folder is empty, so every file a test creates must go
        // through Write.
        RemoveDirectoryA(folder_.c_str());
        ResetServiceHooks();
        config::ResetProcessSettings();
    }

    std::string Write(const std::string& name, const Bytes& content)
    {
        const std::string path = folder_ + "\\" + name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
        files_.push_back(path);
        return path;
    }

    // As the scan job does it: register the object, send command 4, drop it.
    int32_t Scan(const std::string& path, int32_t cureAllowed)
    {
        // Only the low 32 bits of the size are passed; a file that cannot be queried is scanned
        // with size 0.
        WIN32_FILE_ATTRIBUTE_DATA data{};
        const int32_t size = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)
                                 ? static_cast<int32_t>(data.nFileSizeLow)
                                 : 0;
        // The object is registered before the command and dropped right after it, so each Scan
        // leaves no current object behind for the next one.
        RegisterCurrentObject(path, 0);
        const int32_t result =
            CallEngine(TheEngine().dispatch, kCmdScanFile, cureAllowed, 1, path.c_str(), size);
        DropCurrentObject();
        return result;
    }

    VirtualSectionAllocator allocator_{true};
    PE_Lib images_{allocator_};
    std::string folder_;
    std::vector<std::string> files_;
};

TEST_F(ReferenceEngine, CuresInPlaceWhenTheSettingSaysCure)
{
    int ticks = 0;
    ServiceHooks().showProgress = [&](uint32_t) { ++ticks; };
    config::CurrentScanSettings().InfectedFiles = config::kActionCure;
    const std::string path = Write("infected.exe", engine_samples::InfectedFileA());
    // With cure allowed, the first scan reports flags 0x1 and 0x8 and leaves exactly the clean
    // sample; the second scan of the now clean file returns 0.
    EXPECT_EQ(Scan(path, 1), 0x1 | 0x8);
    EXPECT_EQ(ReadAll(path), engine_samples::CleanFileA()) << "written and truncated through the services";
    EXPECT_EQ(Scan(path, 1), 0);
    EXPECT_GE(ticks, 1);
}

TEST_F(ReferenceEngine, TheCureQuestionSaysNoUnlessTheSettingIsCure)
{
    config::CurrentScanSettings().InfectedFiles = config::kActionDelete;
    const std::string path = Write("refused.exe", engine_samples::InfectedFileA());
    // The setting is delete, so the cure question is answered no: only the detection flag comes
    // back and the file is left byte for byte as written.
    EXPECT_EQ(Scan(path, 1), 0x1);
    EXPECT_EQ(ReadAll(path), engine_samples::InfectedFileA());
}

TEST_F(ReferenceEngine, DeletingRecipeDeletesThroughEntry16)
{
    config::CurrentScanSettings().InfectedFiles = config::kActionCure;
    const Bytes content =
        engine_samples::Concat(engine_samples::Filler(500, 9), engine_samples::FromText("ZRV-TEST-DELETE-C"));
    const std::string path = Write("deletable.exe", content);
    EXPECT_EQ(Scan(path, 1), 0x1 | 0x200);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);

    // Held open by another program without delete sharing: the content goes,
    // the deletion waits for the restart, and the engine is told it worked.
    const std::string held = Write("held.exe", content);
    // The handle is opened without FILE_SHARE_DELETE, so the engine's delete cannot remove the
    // file while this handle is open.
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    std::vector<std::string> scheduled;
    // The restart hook only records the path and reports success, so nothing is scheduled on the
    // machine running the test.
    ServiceHooks().scheduleAtRestart = [&](const std::string& existing, const std::string&) {
        scheduled.push_back(existing);
        return true;
    };
    EXPECT_EQ(Scan(held, 1), 0x1 | 0x200);
    CloseHandle(holder);
    EXPECT_EQ(scheduled, std::vector<std::string>{held});
    EXPECT_TRUE(ReadAll(held).empty());
}

TEST_F(ReferenceEngine, SuspiciousDetectionsAreKeptForTheReport)
{
    const auto samples = engine_samples::KindSamples();
    const std::string path = Write("suspicious.bin", samples[3].content);
    // Cure is not allowed here; the detection is kept after Scan has dropped the object, so it can
    // still be taken and checked for path, kind, name and flags.
    EXPECT_EQ(Scan(path, 0), 0x4);
    KeptDetection kept;
    ASSERT_TRUE(TakeKeptDetection(&kept));
    EXPECT_EQ(kept.object, path);
    EXPECT_EQ(kept.kind, kKindSuspicious);
    EXPECT_EQ(kept.name, "Test.Suspicious.E");
    EXPECT_EQ(kept.flags, 0x4);
}

}  // namespace
}  // namespace zorva::engine
