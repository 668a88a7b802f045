// tests/core/engine/engine_loader_win32_test.cpp
// The real loader under Wine: the fixture engines are mapped with
// VirtualAlloc, initialised with the service table and asked commands 8 and
// 17; databases are searched in a folder and handed to the engine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/engine/engine_file_version_win32.h"
#include "core/engine/engine_lock.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_services.h"
#include "core/engine/engine_versions.h"
#include "core/engine/pe_allocator_win32.h"
#include "core/engine/pe_lib.h"
#include "report/alert_writer.h"
#include "report/fake_alert_file_system.h"
#include "support/recording_sink.h"
#include "tests/core/engine/database_files.h"

namespace zorva::engine {
namespace {

// Versions that the loadable fixture engines report. A successful load must copy both into the
// engine object. The old-API fixture reports a different API version.
constexpr int32_t kFixtureEngineVersion = 512;
constexpr int32_t kFixtureApiVersion = 0x20003;

// ZORVA_BINARY_DIR is a host path; Wine reaches it through drive Z:.
std::string WindowsPath(std::string path)
{
    // Only an absolute host path, one that starts with a slash, gets the drive prefix. A relative
    // path keeps its form. For example "/build/t/a.dll" becomes "Z:\build\t\a.dll".
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    // Every forward slash is turned into a backslash, including those in the part that was just
    // prefixed.
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string FixturePath(const std::string& name)
{
    // Without the variable, fixtures are looked for under the current directory. A name then
    // resolves to ".\tests\fixtures\<name>".
    const char* binary = std::getenv("ZORVA_BINARY_DIR");
    return WindowsPath(std::string(binary ? binary : ".") + "/tests/fixtures/" + name);
}

class EngineFixture : public ::testing::Test {
protected:
    // Databases are unloaded before the engine, the reverse of loading order. Both calls run even
    // when a test loaded nothing, so they must cope with an empty engine object; later tests show
    // UnloadEngine then returns 0 and UnloadDatabases returns false.
    void TearDown() override
    {
        UnloadDatabases(&engine);
        UnloadEngine(&engine);
    }

    // Every call loads into the same engine object and image list. A second call therefore
    // exercises replacing an engine that is already loaded. The loader's result code is returned
    // unchanged.
    int32_t Load(const std::string& fixture)
    {
        EngineLoadOptions options;
        options.images = &images;
        options.path = FixturePath(fixture);
        options.services = EngineServiceTable();
        options.platformKind = kPlatformWinNT;
        return LoadEngine(&engine, options);
    }

    // images is constructed from allocator. Members are built in declaration order, so allocator
    // must stay declared before images.
    VirtualSectionAllocator allocator{true};
    PE_Lib images{allocator};
    EngineObject engine;
};

// One row of the parameterised load test: a fixture file name and the result code expected for it.
struct LoadCase {
    const char* fixture;
    int32_t result;
};

// Lets gtest print a case by its fixture name in test names and failure output, instead of as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const LoadCase& c)
{
    return out << c.fixture;
}

class EngineLoadResults : public EngineFixture, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(EngineLoadResults, GiveTheSpecifiedResult)
{
    const LoadCase& c = GetParam();
    // ASSERT, so a wrong code stops the case before the success or failure checks that depend on
    // it.
    ASSERT_EQ(Load(c.fixture), c.result);
    // The loader also remembers the outcome of its last call, and that outcome must match the
    // returned code.
    EXPECT_EQ(LastEngineLoad().result, c.result);
    // The engine lock must be released on every path, whether the load succeeded or failed.
    EXPECT_FALSE(EngineLockHeld());
    if (c.result == kLoadOk) {
        EXPECT_TRUE(EngineLoaded(engine));
        // A loaded engine accounts for exactly one mapped image in the list.
        EXPECT_EQ(images.Count(), 1u);
        EXPECT_EQ(engine.engineVersion, kFixtureEngineVersion);
        EXPECT_EQ(engine.apiVersion, kFixtureApiVersion);
    } else {
        // Whatever was mapped is gone again.
        EXPECT_FALSE(EngineLoaded(engine));
        // A failed load leaves no image address behind, so nothing can later be called through it.
        EXPECT_EQ(engine.image, 0u);
        EXPECT_EQ(images.Count(), 0u);
    }
}

// Three fixtures load. Each other row reaches a different failure code, and several different
// image faults all give kLoadInvalidImage.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, EngineLoadResults,
    ::testing::Values(
        LoadCase{"fixture_plain.dll", kLoadOk}, LoadCase{"fixture_prefixed.dll", kLoadOk},
        LoadCase{"fixture_appended.dll", kLoadOk}, LoadCase{"fixture_missing.dll", kLoadCannotOpen},
        LoadCase{"fixture_notpe.dll", kLoadInvalidImage}, LoadCase{"fixture_empty.dll", kLoadInvalidImage},
        LoadCase{"fixture_amd64.dll", kLoadInvalidImage}, LoadCase{"fixture_reloc2.dll", kLoadInvalidImage},
        LoadCase{"fixture_noinit.dll", kLoadInvalidImage}, LoadCase{"fixture_forwarded.dll", kLoadInitDllNotFound},
        LoadCase{"fixture_initfail.dll", kLoadInitDllFailed}, LoadCase{"fixture_oldapi.dll", kLoadApiMismatch}));

TEST_F(EngineFixture, AnApiMismatchStillRemembersBothVersions)
{
    // The old-API fixture reports API version 0x10000. The status still records it, and the engine
    // version, although the load failed.
    ASSERT_EQ(Load("fixture_oldapi.dll"), kLoadApiMismatch);
    EngineLoadStatus status = LastEngineLoad();
    EXPECT_EQ(status.engineVersion, kFixtureEngineVersion);
    EXPECT_EQ(status.apiVersion, 0x10000);
}

TEST_F(EngineFixture, WithoutAnEngineObjectTheResultIsMinusOne)
{
    EngineLoadOptions options;
    options.images = &images;
    options.path = FixturePath("fixture_plain.dll");
    options.services = EngineServiceTable();
    // With no engine object the loader gives kLoadNoEngineObject, the value this test's name calls
    // minus one.
    EXPECT_EQ(LoadEngine(nullptr, options), kLoadNoEngineObject);
}

TEST_F(EngineFixture, UnloadsOnceAndLoadingAgainReplacesTheEngine)
{
    ASSERT_EQ(Load("fixture_plain.dll"), kLoadOk);
    // The first image address is kept to prove that the second load mapped a new image and dropped
    // the old one.
    const uint32_t first = engine.image;
    ASSERT_EQ(Load("fixture_appended.dll"), kLoadOk);
    EXPECT_NE(engine.image, first);
    // Still one image: loading again replaces the previous engine instead of adding a second one.
    EXPECT_EQ(images.Count(), 1u);
    // The old address no longer finds a file in the list.
    EXPECT_EQ(images.Find(first), nullptr);

    // UnloadEngine returns 1 when it unloaded an engine and 0 when nothing was loaded. A repeated
    // call is therefore harmless.
    EXPECT_EQ(UnloadEngine(&engine), 1);
    EXPECT_EQ(UnloadEngine(&engine), 0);
    EXPECT_EQ(images.Count(), 0u);
    // The dispatch address is cleared, so nothing can call into the unmapped image.
    EXPECT_EQ(engine.dispatch, 0u);
}

TEST_F(EngineFixture, SectionsAreMappedAtAlignedAddressesWithTheirProtections)
{
    ASSERT_EQ(Load("fixture_plain.dll"), kLoadOk);
    const PE_File* file = images.Find(engine.image);
    ASSERT_NE(file, nullptr);
    for (const SectionRecord& section : file->image.sections) {
        const uint32_t address = section.header.memoryAddress;
        // Discardable sections are not mapped and keep address 0. They are skipped before the
        // alignment and protection checks.
        if (section.header.characteristics & kSectionDiscardable) {
            EXPECT_EQ(address, 0u);
            continue;
        }
        ASSERT_NE(address, 0u);
        // Each mapped section starts on a multiple of the image's section alignment.
        EXPECT_EQ(address % file->image.ntHeaders.optionalHeader.sectionAlignment, 0u);
        MEMORY_BASIC_INFORMATION info;
        // VirtualQuery reports the protection of the region holding the section start. A zero
        // return would mean the address is not known to the process.
        ASSERT_NE(VirtualQuery(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), &info, sizeof info), 0u);
        // Execute is checked first, so an executable section that is also writable is still
        // expected as PAGE_EXECUTE_READ. Write is decided by comparing characteristics against
        // kSectionReadWrite as a number, not by a bit test. Every other section is expected
        // read-only.
        DWORD expected = PAGE_READONLY;
        if (section.header.characteristics & kSectionExecute)
            expected = PAGE_EXECUTE_READ;
        else if (section.header.characteristics >= kSectionReadWrite)
            expected = PAGE_READWRITE;
        EXPECT_EQ(info.Protect, expected) << reinterpret_cast<const char*>(section.header.name);
    }
}

TEST_F(EngineFixture, OnlyAFailedLoadWritesTheVersionAlertNamingTheEngine)
{
    test::FakeAlertFileSystem files;
    // The alert folder returned by the first function becomes the directory of the expected alert
    // file. SetProcessAlerts makes this writer the one the loader reports to.
    report::AlertWriter alerts(files, {[] { return std::string("C:\\alerts"); }, [] { return 0x1u; }, {}});
    report::SetProcessAlerts(&alerts);
    const int32_t loaded = Load("fixture_plain.dll");
    // This is read between the two loads, because the failing load adds a file that would hide
    // whether the successful one wrote anything.
    const bool quietWhenLoaded = files.files.empty();
    const int32_t mismatch = Load("fixture_oldapi.dll");
    // The writer is unregistered before it goes out of scope, so no later code reaches a destroyed
    // object.
    report::SetProcessAlerts(nullptr);
    EXPECT_EQ(loaded, kLoadOk);
    EXPECT_TRUE(quietWhenLoaded) << "a loaded engine is alerted with its databases";
    EXPECT_EQ(mismatch, kLoadApiMismatch);
    // The alert names the failing engine by its full Windows path with ", version mismatch". With
    // no databases loaded, the record total is 0 and LastBase is empty.
    EXPECT_EQ(files.files["C:\\alerts\\ver00001.alr"],
              "[Version]\nApplication=ZorvaGUI\nVersion=5.00.9\nEngineVersion=5.12\nEngine=" +
                  FixturePath("fixture_oldapi.dll") + ", version mismatch\nTotalVirusRecords=0\nLastBase=\n");
}

TEST_F(EngineFixture, TheEngineFileVersionComesFromTheVersionResource)
{
    FileVersion version;
    ASSERT_TRUE(ReadFileVersion(FixturePath("fixture_plain.dll"), &version));
    EXPECT_EQ(version.major, 5);
    EXPECT_EQ(version.minor, 1);
    EXPECT_EQ(version.build, 2);
    EXPECT_EQ(version.revision, 345);
    // The text form pads the minor number to two digits and the revision to five. So 5, 1, 2, 345
    // gives "5.01.2.00345".
    EXPECT_EQ(EngineFileVersionText(FixturePath("fixture_plain.dll")), "5.01.2.00345");
    // The prefixed fixture has no readable version resource, yet it still gets version text, so
    // the text has another source. A file that is not PE gives an empty string.
    EXPECT_FALSE(ReadFileVersion(FixturePath("fixture_prefixed.dll"), &version));
    EXPECT_EQ(EngineFileVersionText(FixturePath("fixture_prefixed.dll")), "5.1 beta");
    EXPECT_EQ(EngineFileVersionText(FixturePath("fixture_notpe.dll")), "");
}

// --- Service table ---------------------------------------------------------

using OneArgumentService = int32_t(ZORVA_CDECL*)(int32_t context, uint32_t argument);

TEST(EngineServiceTable, HasTheArgumentCountsAndTheTwoEmptyEntries)
{
    // Exactly two entries are empty, with both function and argument count zero. Every other entry
    // must have a function and the argument count listed in kServiceArgCounts.
    const ServiceEntry* table = EngineServiceTable();
    for (int i = 0; i < kServiceCount; ++i) {
        if (i == kSvcEmpty29 || i == kSvcEmpty58) {
            EXPECT_EQ(table[i].function, 0u) << i;
            EXPECT_EQ(table[i].argCount, 0u) << i;
        } else {
            EXPECT_NE(table[i].function, 0u) << i;
            EXPECT_EQ(table[i].argCount, kServiceArgCounts[i]) << i;
        }
    }
}

TEST(EngineServiceTable, AnswersWhatEachEntryPromises)
{
    const ServiceEntry* table = EngineServiceTable();
    // Every entry is called through a one-argument cdecl signature with context 0. The function is
    // stored as an integer address, so it is cast through uintptr_t.
    auto call = [&](int index, uint32_t argument) {
        return reinterpret_cast<OneArgumentService>(static_cast<uintptr_t>(table[index].function))(0, argument);
    };
    // No operation, and the disk library's counts while it is not loaded.
    for (int nothing : {kSvcNop0, kSvcNop28, kSvcNop33, kSvcNop34, kSvcHardDiskCount, kSvcFirstHardDisk})
        EXPECT_EQ(call(nothing, 0), 0) << nothing;
    // Memory and disk entries answer as without their driver, library or list.
    for (int missing : {kSvcCheckSectors, kSvcReadSectors, kSvcDiskGeometry, kSvcMemRead, kSvcProcListBuild,
                        kSvcProcTerminate, kSvcVirtualAlloc, kSvcDiskReadBlock})
        EXPECT_EQ(call(missing, 0), -1) << missing;
    // Null names fail; question kind 1 answers 0, kind 4 answers 1.
    for (int named : {kSvcDelete, kSvcModuleExport, kSvcGetAttributes, kSvcTempFile})
        EXPECT_EQ(call(named, 0), -1) << named;
    EXPECT_EQ(call(kSvcStopProcessByImage, 0), 0) << "the program is told; the engine goes on";
    EXPECT_EQ(call(kSvcQuestion, 1), 0);
    EXPECT_EQ(call(kSvcQuestion, 4), 1);
    // The reported top of user address space must lie above 0x10000.
    EXPECT_GT(static_cast<uint32_t>(call(kSvcUserAddressTop, 0)), 0x10000u);

    // Allocation returns neither -1 nor 0 for 256 bytes. The block arrives zero-filled and may be
    // freed exactly once.
    const int32_t memory = call(kSvcAllocate, 256);
    ASSERT_NE(memory, -1);
    ASSERT_NE(memory, 0);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(memory));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(call(kSvcFree, static_cast<uint32_t>(memory)), 0);
    EXPECT_EQ(call(kSvcFree, static_cast<uint32_t>(memory)), -1) << "freed once";
    // A request of 0x7FFFFFFF bytes fails with -1, not with 0.
    EXPECT_EQ(call(kSvcAllocate, 0x7FFFFFFF), -1);
}

// --- Databases -------------------------------------------------------------

class DatabaseFolder : public EngineFixture {
protected:
    // Each test gets its own temporary folder, named by process id and test name, so different
    // tests or test processes do not share files. CreateDirectoryA fails, and so does the ASSERT,
    // if the folder already exists.
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        folder = std::string(temp) + "zorva_vdb_" + std::to_string(GetCurrentProcessId()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    }

    // The engine and its databases are unloaded first, so nothing loaded still refers to the
    // files. All files are deleted before any folder is removed, because RemoveDirectoryA only
    // removes empty folders. Sub-folders go in reverse order of creation, so inner folders go
    // before the folders that contain them.
    void TearDown() override
    {
        EngineFixture::TearDown();
        for (const std::string& path : files)
            DeleteFileA(path.c_str());
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            RemoveDirectoryA(it->c_str());
        RemoveDirectoryA(folder.c_str());
    }

    std::string Add(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // Every written path is recorded, so TearDown can delete it.
        std::string path = folder + "\\" + name;
        test::WriteBytes(path, bytes);
        files.push_back(path);
        return path;
    }

    std::string AddDatabase(const std::string& name, uint16_t version, bool main, uint16_t addOn,
                            uint16_t packedDate = test::PackDate(2006, 5, 4), uint32_t creationTime = 0)
    {
        test::DatabaseHeaderValues values;
        values.version = version;
        values.mainFlag = main;
        values.addOnNumber = addOn;
        values.packedDate = packedDate;
        values.creationTime = creationTime;
        values.recordValue = 9999;
        // The header's record value is 9999, yet the logged counts differ from it. In these tests
        // the outcome follows the file name instead.
        return Add(name, test::DatabaseBytes(values, 40, 300));
    }

    std::string AddFolder(const std::string& name)
    {
        std::string path = folder + "\\" + name;
        CreateDirectoryA(path.c_str(), nullptr);
        folders.push_back(path);
        return path;
    }

    static std::string Line(const std::string& path, const std::string& outcome)
    {
        // One log line per database: the path, then the outcome text after a space.
        return "[Virus database] " + path + " " + outcome + "\n";
    }

    std::string folder;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    test::RecordingSink sink;
};

// In this test the logged outcome follows the file name. _nN gives N records, and _fail, _skip and
// _empty give failed, skipped and empty.
TEST_F(DatabaseFolder, LoadsTheDatabasesOfAFolderInOrderAndSkipsOtherFiles)
{
    const std::string main = AddDatabase("main_n120.vdb", 600, true, 0, test::PackDate(2007, 8, 9));
    const std::string addOn = AddDatabase("daily_n30.vdb", 550, false, 1);
    const std::string broken = AddDatabase("broken_fail.vdb", 540, false, 2);
    const std::string old = AddDatabase("old_skip.vdb", 530, false, 3);
    const std::string blank = AddDatabase("blank_empty.vdb", 520, false, 4);
    // readme.txt lacks the extension, and notes.vdb has it but holds 64 'n' bytes. A folder named
    // sub.vdb holds inner_n5.vdb. None of these three reaches the log or the total, so the search
    // does not enter sub-folders.
    Add("readme.txt", std::vector<uint8_t>(800, 'r'));
    Add("notes.vdb", std::vector<uint8_t>(64, 'n'));
    const std::string sub = AddFolder("sub.vdb");
    test::DatabaseHeaderValues inner;
    inner.version = 900;
    files.push_back(sub + "\\inner_n5.vdb");
    test::WriteBytes(files.back(), test::DatabaseBytes(inner));

    ASSERT_EQ(Load("fixture_plain.dll"), kLoadOk);
    // The log is cleared so that only the database lines are compared, not anything the engine
    // load wrote.
    sink.log.clear();
    DatabaseSearch search;
    search.masks = {folder};
    // 150 is 120 plus 30. Failed, skipped and empty databases add nothing.
    EXPECT_EQ(LoadDatabases(&engine, search), 150u);

    // The log order matches falling version (600 down to 520) and rising add-on number (0 to 4) as
    // set up here. It is not the alphabetical order of the names.
    EXPECT_EQ(sink.log, Line(main, "- 120 virus records") + Line(addOn, "- 30 virus records") +
                            Line(broken, "- failed") + Line(old, "- skipped") + Line(blank, "empty, skipped") +
                            "Total virus records: 150\n");
    // Only the failure is also shown in a message box.
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, "[Virus database] " + broken + " - failed");

    ASSERT_NE(engine.databases, nullptr);
    // All five database files are in the list, including the failed, skipped and empty ones. Only
    // the record total counts just the loaded records.
    EXPECT_EQ(engine.databases->count, 5u);
    EXPECT_EQ(LoadedRecordTotal(engine.databases), 150u);
    DatabaseLoadStatus status = LastDatabaseLoad();
    EXPECT_EQ(status.total, 150u);
    EXPECT_TRUE(status.mainDatabaseFound);
    // The date comes from the main database's packed date, 2007-08-09, not from the add-ons'
    // default date of 2006-05-04.
    EXPECT_EQ(FormatDatabaseDate(status.databaseCreationTime, status.databaseDate), "2007-08-09");
    EXPECT_FALSE(EngineLockHeld());
}

TEST_F(DatabaseFolder, WithOnlyAddOnsTheMainFlagStaysClear)
{
    AddDatabase("first_n10.vdb", 500, false, 1);
    // A main flag alone is not enough: an add-on number other than 0 keeps mainDatabaseFound
    // false.
    AddDatabase("second_n20.vdb", 500, true, 2);  // main flag, but an add-on number
    ASSERT_EQ(Load("fixture_plain.dll"), kLoadOk);
    DatabaseSearch search;
    search.masks = {folder};
    EXPECT_EQ(LoadDatabases(&engine, search), 30u);
    EXPECT_FALSE(LastDatabaseLoad().mainDatabaseFound);
}

TEST_F(DatabaseFolder, AFileMaskIsMadeAbsoluteAndSearchedAsItStands)
{
    const std::string wanted = AddDatabase("base_n7.vdb", 500, true, 0);
    AddDatabase("other_n8.bin", 500, false, 1);
    ASSERT_EQ(Load("fixture_plain.dll"), kLoadOk);
    sink.log.clear();
    DatabaseSearch search;
    search.masks = {"*.vdb"};
    // A relative mask is passed through makeAbsolute and then searched as a wildcard pattern. Only
    // base_n7.vdb matches, so other_n8.bin is ignored and the total is 7.
    search.makeAbsolute = [this](const std::string& mask) { return folder + "\\" + mask; };
    EXPECT_EQ(LoadDatabases(&engine, search), 7u);
    EXPECT_EQ(sink.log, Line(wanted, "- 7 virus records") + "Total virus records: 7\n");
}

TEST_F(DatabaseFolder, AFailedEndOfLoadingLeavesNothingUsable)
{
    AddDatabase("base_endfail.vdb", 500, true, 0);
    ASSERT_EQ(Load("fixture_plain.dll"), kLoadOk);
    DatabaseSearch search;
    search.masks = {folder};
    // When the final step of loading fails, the total returned is 0 and the total line is never
    // logged.
    EXPECT_EQ(LoadDatabases(&engine, search), 0u);
    EXPECT_EQ(sink.log.find("Total virus records:"), std::string::npos);
}

TEST_F(DatabaseFolder, UnloadingDatabasesFreesTheListAndTellsTheEngine)
{
    AddDatabase("base_n3.vdb", 500, true, 0);
    ASSERT_EQ(Load("fixture_plain.dll"), kLoadOk);
    DatabaseSearch search;
    search.masks = {folder};
    ASSERT_EQ(LoadDatabases(&engine, search), 3u);
    // UnloadDatabases returns true when a list existed, and it clears the engine's pointer to it.
    EXPECT_TRUE(UnloadDatabases(&engine));
    EXPECT_EQ(engine.databases, nullptr);
}

TEST_F(DatabaseFolder, WithoutAnEngineNothingLoadsAndAnInternalErrorIsShown)
{
    AddDatabase("base_n3.vdb", 500, true, 0);
    DatabaseSearch search;
    search.masks = {folder};
    // With no engine loaded, nothing loads and a single "Internal error" box is shown.
    // UnloadDatabases then has nothing to free and returns false.
    EXPECT_EQ(LoadDatabases(&engine, search), 0u);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, "Internal error");
    EXPECT_FALSE(UnloadDatabases(&engine));
    EXPECT_FALSE(EngineLockHeld());
}

}  // namespace
}  // namespace zorva::engine
