// tests/components/engine/engine_dll_test.cpp
// The built bin/zorva32.dll: its image (no imports, relocations, one export)
// and, under Wine, the engine loaded by the program's own loader with real
// Win32 file services and the shipped databases, driven as the program
// drives it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/engine/engine_dispatch.h"
#include "core/engine/engine_object.h"
#include "core/engine/pe_allocator_win32.h"
#include "core/engine/pe_lib.h"
#include "support/build_paths.h"
#include "tests/components/containers/archive_builders.h"
#include "tests/components/engine/engine_samples.h"
#include "tests/components/engine/win32_test_services.h"

namespace {

namespace api = zorva::engine;
using engine_samples::Bytes;
using engine_test::TestServices;

std::string BinPath(const std::string& name)
{
    // Both the DLL and the databases are built into bin under the build tree.
    return zorva::test::BuildTreePath("bin/" + name);
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector, which Parse rejects by its size check.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t Le32(const Bytes& b, uint32_t at)
{
    // The top byte is widened to uint32_t before the 24-bit shift; as an int, a byte of 0x80 or
    // more would shift into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t Le16(const Bytes& b, uint32_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Reads what the image tests need from the file's headers.
struct DllImage {
    Bytes bytes;
    // File offsets of the optional header and the section table, plus the section count, all
    // filled in by Parse.
    uint32_t optional = 0;
    uint32_t sections = 0;
    uint32_t sectionTable = 0;

    bool Parse()
    {
        // The 64-byte DOS header and its MZ mark must be present before the header offset at 0x3C
        // is trusted.
        if (bytes.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z')
            return false;
        const uint32_t nt = Le32(bytes, 0x3C);
        // The check needs room for the 4-byte signature, the 20-byte file header and a 224-byte
        // PE32 optional header; 0x4550 is "PE" and two zero bytes read little-endian.
        if (nt + 24 + 224 > bytes.size() || Le32(bytes, nt) != 0x4550)
            return false;
        sections = Le16(bytes, nt + 6);
        optional = nt + 24;
        // The section table follows the optional header at the size the file header states at nt +
        // 20, not at a fixed 224.
        sectionTable = optional + Le16(bytes, nt + 20);
        // 0x10B marks a PE32 optional header, so a 64-bit image fails here.
        return Le16(bytes, optional) == 0x10B;
    }
    // In a PE32 optional header the data directories start at byte 96, 8 bytes each: address, then
    // size.
    uint32_t DirectoryRva(int index) const { return Le32(bytes, optional + 96 + index * 8); }
    uint32_t DirectorySize(int index) const { return Le32(bytes, optional + 96 + index * 8 + 4); }
    // File offset of an image-relative address.
    uint32_t Offset(uint32_t rva) const
    {
        for (uint32_t i = 0; i < sections; ++i) {
            // A section header is 40 bytes: VirtualAddress at 12, SizeOfRawData at 16 and
            // PointerToRawData at 20. The match uses the raw size, so only addresses backed by
            // file bytes are found.
            const uint32_t s = sectionTable + i * 40;
            const uint32_t va = Le32(bytes, s + 12);
            const uint32_t raw = Le32(bytes, s + 16);
            if (rva >= va && rva < va + raw)
                return Le32(bytes, s + 20) + (rva - va);
        }
        // The tests treat 0 as not found and assert against it.
        return 0;
    }
};

TEST(EngineDll, ImageHasNoImportsRelocationsAndOneExport)
{
    DllImage dll;
    dll.bytes = ReadAll(BinPath("zorva32.dll"));
    ASSERT_TRUE(dll.Parse()) << "bin/zorva32.dll is a 32-bit PE image";
    // optional - 20 is nt + 4, the file header's Machine field.
    EXPECT_EQ(Le16(dll.bytes, dll.optional - 20), 0x14C);  // machine i386

    // The linker always writes an import directory; ours holds only the
    // all-zero descriptor that ends the list: no DLL, no function imported.
    if (dll.DirectoryRva(1) != 0) {
        // Directory 1 is the import table; 20 bytes make one import descriptor.
        const uint32_t descriptor = dll.Offset(dll.DirectoryRva(1));
        ASSERT_NE(descriptor, 0u);
        ASSERT_LE(descriptor + 20, dll.bytes.size());
        for (uint32_t i = 0; i < 20; ++i)
            EXPECT_EQ(dll.bytes[descriptor + i], 0) << "import descriptor byte " << i;
    }
    // Directory 12 is the import address table and directory 13 the delay-load imports.
    EXPECT_EQ(dll.DirectoryRva(12), 0u) << "import address table";
    EXPECT_EQ(dll.DirectoryRva(13), 0u) << "delay imports";

    ASSERT_NE(dll.DirectoryRva(5), 0u) << "base relocations";
    // Directory 5 holds the base relocations. A block has an 8-byte header and 2-byte entries, so
    // a size of 10 or more means at least one entry.
    EXPECT_GT(dll.DirectorySize(5), 8u);
    const uint32_t firstBlock = dll.Offset(dll.DirectoryRva(5));
    ASSERT_NE(firstBlock, 0u);
    EXPECT_GE(Le32(dll.bytes, firstBlock + 4), 10u) << "the first block has entries";
    EXPECT_NE(Le16(dll.bytes, dll.optional + 70) & 0x40, 0) << "dynamic base";

    ASSERT_NE(dll.DirectoryRva(0), 0u) << "export directory";
    const uint32_t exports = dll.Offset(dll.DirectoryRva(0));
    ASSERT_NE(exports, 0u);
    // In the export directory, NumberOfNames is at 24 and AddressOfNames at 32; the first entry of
    // that table is itself an address, mapped again to reach the string.
    ASSERT_EQ(Le32(dll.bytes, exports + 24), 1u) << "number of names";
    const uint32_t nameRva = Le32(dll.bytes, dll.Offset(Le32(dll.bytes, exports + 32)));
    const char* name = reinterpret_cast<const char*>(&dll.bytes[dll.Offset(nameRva)]);
    EXPECT_STREQ(name, "ZORVA_InitDll");
}

// A scratch folder of sample files.
class Samples {
public:
    Samples()
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps the folder apart from other test processes running at the same
        // time.
        folder_ = std::string(temp) + "zorva_engine_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
    }
    ~Samples()
    {
        for (const std::string& path : files_) {
            // DeleteFileA fails on read-only files, and a test sets that attribute, so it is
            // cleared first.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
        // The folder is removed after its files, since RemoveDirectoryA removes only empty
        // folders.
        RemoveDirectoryA(folder_.c_str());
    }
    std::string Write(const std::string& name, const Bytes& content)
    {
        const std::string path = folder_ + "\\" + name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
        files_.push_back(path);
        return path;
    }

private:
    std::string folder_;
    std::vector<std::string> files_;
};

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class EngineEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TestServices() is state shared across tests, so it is reset here to keep earlier answers
        // and calls from carrying over.
        TestServices() = engine_test::TestServiceState{};
        api::EngineLoadOptions options;
        options.images = &images_;
        options.path = BinPath("zorva32.dll");
        options.services = engine_test::TestServiceTable();
        options.platformKind = api::kPlatformWinNT;
        ASSERT_EQ(api::LoadEngine(&engine_, options), 0) << "Load engine";
        // The dispatch is stored only after loading, so the services can call back into the
        // engine, as the detection report does with command 18.
        TestServices().dispatch = engine_.dispatch;
        api::DatabaseSearch search;
        // The mask picks up both databases in bin.
        search.masks = {BinPath("*.vdb")};
        ASSERT_EQ(api::LoadDatabases(&engine_, search), 12u) << "11 main records and 1 add-on record";
        EXPECT_TRUE(api::LastDatabaseLoad().mainDatabaseFound);
    }
    void TearDown() override
    {
        api::UnloadDatabases(&engine_);
        api::UnloadEngine(&engine_);
    }

    int32_t Scan(const std::string& path, int32_t cureAllowed, int32_t heuristic = 1)
    {
        TestServices().calls.clear();
        // The size is read through a handle closed before the scan: an open
        // stream would keep a deleting recipe from deleting the file.
        WIN32_FILE_ATTRIBUTE_DATA data{};
        // Only the low 32 bits of the size are used, and a path whose attributes cannot be read is
        // scanned with size 0.
        const int32_t size = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)
                                 ? static_cast<int32_t>(data.nFileSizeLow)
                                 : 0;
        return api::CallEngine(engine_.dispatch, api::kCmdScanFile, cureAllowed, heuristic, path.c_str(), size);
    }

    std::pair<int32_t, std::string> Detection()
    {
        char name[api::kDetectionNameBuffer] = {};
        const int32_t kind = api::CallEngine(engine_.dispatch, api::kCmdDetection, name);
        return {kind, name};
    }

    // Members are constructed in declaration order, and images_ takes the allocator by reference,
    // so allocator_ must come first; they are destroyed in reverse order.
    api::VirtualSectionAllocator allocator_{true};
    api::PE_Lib images_{allocator_};
    api::EngineObject engine_;
    Samples samples_;
};

TEST_F(EngineEndToEnd, VersionsAndPlainEicar)
{
    EXPECT_EQ(engine_.engineVersion, 100);
    // The upper 16 bits of apiVersion must be 2.
    EXPECT_EQ(static_cast<uint32_t>(engine_.apiVersion) >> 16, 2u);
    const std::string path = samples_.Write("eicar.com", engine_samples::EicarFile());
    EXPECT_EQ(Scan(path, 0), 0x1);
    EXPECT_EQ(Detection(), std::make_pair(1, std::string("EICAR-Test-File")));
    // The engine called the tick service at least once during the scan.
    EXPECT_GE(TestServices().ticks, 1);
}

TEST_F(EngineEndToEnd, EveryKindWithItsName)
{
    for (const auto& sample : engine_samples::KindSamples()) {
        const std::string path = samples_.Write(std::string(sample.label) + ".bin", sample.content);
        EXPECT_EQ(Scan(path, 0), sample.detectionBit) << sample.label;
        EXPECT_EQ(Detection(), std::make_pair(sample.kind, std::string(sample.name))) << sample.label;
        // Entry 31 got the object and the flags, and command 18 answered from inside it.
        ASSERT_EQ(TestServices().calls.size(), 1u) << sample.label;
        const engine_test::ReportedCall& call = TestServices().calls[0];
        // Entry 31 is the service the detection report arrives at.
        EXPECT_EQ(call.entry, 31);
        EXPECT_EQ(call.first, path);
        EXPECT_EQ(call.value, sample.detectionBit);
        EXPECT_EQ(call.nameFrom18, sample.name);
    }
    // Scanned with cure allowed, a clean file gives 0 and nothing is asked.
    EXPECT_EQ(Scan(samples_.Write("clean.txt", engine_samples::Filler(100000, 4)), 1), 0);
}

TEST_F(EngineEndToEnd, CuredInPlaceAndIdenticalToTheOriginal)
{
    const std::string path = samples_.Write("infected-a.exe", engine_samples::InfectedFileA());
    // 0x8 added to 0x1 means detected and cured in place.
    EXPECT_EQ(Scan(path, 1), 0x1 | 0x8);
    EXPECT_EQ(ReadAll(path), engine_samples::CleanFileA());
    EXPECT_EQ(Scan(path, 1), 0);  // the program's second pass
    const std::string addon = samples_.Write("infected-j.dat", engine_samples::InfectedFileJ());
    EXPECT_EQ(Scan(addon, 1), 0x1 | 0x8);
    EXPECT_EQ(ReadAll(addon), engine_samples::CleanFileJ());
}

TEST_F(EngineEndToEnd, UserRefusesTheCure)
{
    const std::string path = samples_.Write("refused.exe", engine_samples::InfectedFileA());
    TestServices().cureAnswer = 0;
    EXPECT_EQ(Scan(path, 1), 0x1);
    EXPECT_EQ(ReadAll(path), engine_samples::InfectedFileA());
}

TEST_F(EngineEndToEnd, IncurableGives0x10)
{
    const std::string path = samples_.Write("incurable.com", engine_samples::EicarFile());
    EXPECT_EQ(Scan(path, 1), 0x1 | 0x10);
    EXPECT_EQ(ReadAll(path), engine_samples::EicarFile());
}

// Writing is refused while another handle holds the file without write
// sharing: under Wine (as root) this refuses the engine's write open, while
// its read open still succeeds.
TEST_F(EngineEndToEnd, CureThatCannotBeWrittenGives0x40)
{
    const std::string path = samples_.Write("held.exe", engine_samples::InfectedFileA());
    // The holder shares reading but not writing, so the engine's write open is refused while its
    // read open succeeds.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Scan(path, 1), 0x1 | 0x40);
    // The holder is closed before the file is read back for the content check.
    CloseHandle(holder);
    EXPECT_EQ(ReadAll(path), engine_samples::InfectedFileA());
}

// The read-only attribute: Windows refuses opening such a file for writing.
TEST_F(EngineEndToEnd, ReadOnlyFileGives0x40)
{
    const std::string path = samples_.Write("readonly.exe", engine_samples::InfectedFileA());
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Scan(path, 1), 0x1 | 0x40);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadAll(path), engine_samples::InfectedFileA());
}

TEST_F(EngineEndToEnd, DeletingRecipeGives0x200)
{
    const std::string path = samples_.Write(
        "deletable.exe",
        engine_samples::Concat(engine_samples::Filler(500, 9), engine_samples::FromText("ZRV-TEST-DELETE-C")));
    EXPECT_EQ(Scan(path, 1), 0x1 | 0x200);
    EXPECT_FALSE(Exists(path));
}

// Walks a container through commands 11-15 as the program does, recursing
// into members that answer 0x1000; returns each member's full name and result.
std::vector<std::pair<std::string, int32_t>> WalkContainer(uint32_t dispatch, const std::string& path)
{
    std::vector<std::pair<std::string, int32_t>> members;
    // The record carries the current member from NextMember on to ScanMember and CloseContainer.
    std::vector<uint8_t> record(api::kMemberRecordSize, 0);
    // ContainerType names the container the next open acts on; its answer is ignored here.
    api::CallEngine(dispatch, api::kCmdContainerType, path.c_str());
    int32_t result = api::CallEngine(dispatch, api::kCmdOpenContainer, 1);
    // Any nonzero answer from the open or from NextMember ends the walk.
    while (result == 0) {
        result = api::CallEngine(dispatch, api::kCmdNextMember, record.data(), 512);
        if (result != 0)
            break;
        // The member name is zero-terminated text at kMemberNameOffset, joined to its parent with
        // '/', which builds nested names such as a.zip/inner.zip/eicar.com.
        const std::string name = path + "/" + reinterpret_cast<const char*>(&record[api::kMemberNameOffset]);
        const int32_t scanned = api::CallEngine(dispatch, api::kCmdScanMember, record.data(), 1);
        members.emplace_back(name, scanned);
        if ((scanned & api::kResContainer) != 0) {
            // The inner walk opens and closes its own container while the outer one stays open,
            // before the outer walk asks for its next member.
            const auto inner = WalkContainer(dispatch, name);
            members.insert(members.end(), inner.begin(), inner.end());
        }
    }
    // Close is called even when the open failed.
    api::CallEngine(dispatch, api::kCmdCloseContainer, record.data());
    return members;
}

TEST_F(EngineEndToEnd, EicarInsideContainers)
{
    using containers_test::BuildGzip;
    using containers_test::BuildZip;
    const Bytes eicar = containers_test::ToBytes(containers_test::EicarText());
    const Bytes zip = BuildZip({{"notes.txt", engine_samples::Filler(3000, 3), 8}, {"eicar.com", eicar, 8}});
    // The message carries the EICAR text as an attachment named eicar.com between parts marked by
    // the boundary b.
    const std::string mail =
        "From: a@example.org\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
        "--b\r\nContent-Type: text/plain\r\n\r\nhello\r\n"
        "--b\r\nContent-Type: application/octet-stream\r\n"
        "Content-Disposition: attachment; filename=\"eicar.com\"\r\n\r\n" +
        containers_test::EicarText() + "\r\n--b--\r\n";
    struct Case {
        const char* file;
        Bytes content;
        int32_t type;
        const char* infected;  // member below the file
    };
    const std::vector<Case> cases = {
        {"a.zip", zip, 1, "/eicar.com"},
        {"outer.zip", BuildZip({{"inner.zip", zip, 8}}), 1, "/inner.zip/eicar.com"},
        {"eicar.com.gz", BuildGzip(eicar, "eicar.com"), 3, "/eicar.com"},
        {"message.eml", containers_test::ToBytes(mail), 8, "/eicar.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = samples_.Write(c.file, c.content);
        // The container itself answers kResContainer alone, with no detection bit.
        EXPECT_EQ(Scan(path, 1), static_cast<int32_t>(api::kResContainer));
        EXPECT_EQ(api::CallEngine(engine_.dispatch, api::kCmdContainerType, path.c_str()), c.type);
        // Cleared so that only the reports made during the walk are counted.
        TestServices().calls.clear();
        const auto members = WalkContainer(engine_.dispatch, path);
        bool found = false;
        for (const auto& member : members) {
            if (member.first == path + c.infected) {
                found = true;
                EXPECT_EQ(member.second, static_cast<int32_t>(api::kResDetected1));
            } else {
                // Every other member, including the containers along the way, must carry no
                // detection bit.
                EXPECT_EQ(member.second & api::kResDetectionMask, 0) << member.first;
            }
        }
        EXPECT_TRUE(found) << "member " << c.infected;
        EXPECT_EQ(Detection(), std::make_pair(1, std::string("EICAR-Test-File")));
        // The walk made one report, for the infected member, under its full path.
        ASSERT_EQ(TestServices().calls.size(), 1u);
        EXPECT_EQ(TestServices().calls[0].entry, 31);
        EXPECT_EQ(TestServices().calls[0].first, path + c.infected);
        // Even with cure allowed, the container file keeps its bytes.
        EXPECT_EQ(ReadAll(path), c.content) << "containers are never cured";
    }
}

TEST_F(EngineEndToEnd, BootAndMemoryCommandsAreNotServed)
{
    std::vector<uint8_t> sector(512, 0);
    // In this build both commands answer -1.
    EXPECT_EQ(api::CallEngine(engine_.dispatch, api::kCmdScanBoot, 0, 0, 0x80, 0, sector.data()), -1);
    EXPECT_EQ(api::CallEngine(engine_.dispatch, api::kCmdScanMemory), -1);
}

TEST_F(EngineEndToEnd, AFileThatCannotBeOpenedIsAReadError)
{
    // The file is scanned with size 0 and reported with the read-error bit 0x20.
    EXPECT_EQ(Scan(BinPath("no-such-file.exe"), 0), 0x20);
}

}  // namespace
