// tests/system/boot/disk_access_test.cpp
// The sector services over the disk library: which drive a BIOS number
// reaches, the addressing handed on, writes checked by reading back (a write
// that does not hold leaves the disk as it was), the geometry, the counts,
// and the protection driver's part. Also the gate at the start of a scan.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "system/boot/boot_scan_gate.h"
#include "system/boot/disk_access.h"
#include "tests/system/boot/memory_disk_library.h"

namespace {

using namespace boot_test;
using zorva::boot::DiskAccess;
using zorva::boot::DiskLibraryLoader;

// BIOS drive numbers: 0x80 is the first hard disk and 0x81 the second. Floppies use the numbers
// below 0x80, starting at 0.
constexpr uint32_t kHdd1 = 0x80;
constexpr uint32_t kHdd2 = 0x81;

// Each test gets a fresh in-memory library with one floppy and two hard disks. SetUp loads and
// initialises it once, so access_ starts with load and init counts of one.
class DiskAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With 2 heads, 18 sectors per track and 2880 blocks, there are 2880 / (2 * 18) = 80
        // cylinders. Geometry therefore reports 79 as the last cylinder.
        MemoryDisk floppy;
        floppy.heads = 2;
        floppy.sectorsPerTrack = 18;
        floppy.blockCount = 2880;
        floppy.Put(0, SectorWith("FLOPPY"));
        script_.floppies.push_back(floppy);
        // Heads and sectors per track keep the memory disk's defaults, which the geometry test
        // expects to be 255 and 63. 64 * 255 * 63 blocks then make exactly 64 cylinders. Block 63
        // is cylinder 0, head 1, sector 1 under that layout, so the "-P1" marker sits there.
        for (const char* name : {"DISK-1", "DISK-2"}) {
            MemoryDisk disk;
            disk.blockCount = 64 * 255 * 63;
            disk.Put(0, SectorWith(name));
            disk.Put(63, SectorWith(std::string(name) + "-P1"));
            script_.hardDisks.push_back(disk);
        }
        // Loading must succeed here, because every test reaches the disks through access_, and
        // access_ works only through loader_.
        ASSERT_EQ(loader_.LoadAndInit("C:\\Temp\\", 0), 0);
    }

    // Reads one sector into a buffer of kLibrarySectorBuffer bytes. It returns the text up to the
    // first zero byte, or "(failed)" when ReadSectors answers anything but 0.
    std::string Read(uint32_t disk, const SectorAddress& address)
    {
        std::vector<uint8_t> buffer(zorva::boot::kLibrarySectorBuffer);
        if (access_.ReadSectors(disk, address, 1, buffer.data()) != 0)
            return "(failed)";
        return std::string(reinterpret_cast<const char*>(buffer.data()));
    }

    // The members are built in declaration order. script_ must exist before platform_ binds to it,
    // and loader_ must exist before access_ takes it.
    LibraryScript script_;
    MemoryLibraryPlatform platform_{script_};
    DiskLibraryLoader loader_{platform_, "x.dll"};
    DiskAccess access_{loader_};
};

// Floppy 0 opens library index 0, and hard disks 0x80 and 0x81 open indexes 1 and 2, so hard disk
// indexes follow the floppy count. 0x82 has no disk behind it and fails.
TEST_F(DiskAccessTest, BiosNumbersReachFloppiesFirstThenHardDisks)
{
    EXPECT_EQ(Read(0, zorva::boot::FirstSector()), "FLOPPY");
    EXPECT_EQ(Read(kHdd1, zorva::boot::FirstSector()), "DISK-1");
    EXPECT_EQ(Read(kHdd2, zorva::boot::FirstSector()), "DISK-2");
    EXPECT_EQ(script_.openedIndexes, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Read(0x82, zorva::boot::FirstSector()), "(failed)");
}

// CHS 0/1/1 and block 63 name the same sector. The recorded addressing modes show that each form
// is passed on as given, not converted to the other.
TEST_F(DiskAccessTest, APartitionIsReadByCylinderHeadAndSectorOrByItsBlock)
{
    EXPECT_EQ(Read(kHdd1, zorva::boot::ChsSector(0, 1, 1)), "DISK-1-P1");
    EXPECT_EQ(Read(kHdd1, zorva::boot::BlockSector(63)), "DISK-1-P1");
    EXPECT_EQ(script_.addressings, (std::vector<int32_t>{zorva::boot::kAddressByChs, zorva::boot::kAddressByBlock}));
}

// Success needs both a 0 answer and the stored bytes on the memory disk equalling the written
// ones.
TEST_F(DiskAccessTest, AWriteThatReadsBackAsWrittenSucceeds)
{
    const std::vector<uint8_t> cured = SectorWith("CURED");
    EXPECT_EQ(access_.WriteSectors(kHdd1, zorva::boot::FirstSector(), 1, cured.data()), 0);
    EXPECT_EQ(script_.hardDisks[0].sectors[0], cured);
}

TEST_F(DiskAccessTest, AWriteThatDoesNotHoldFailsAndLeavesTheSectorAsItWas)
{
    // The sector's contents before any write, compared after each faulty attempt.
    const std::vector<uint8_t> before = script_.hardDisks[0].sectors[0];
    const std::vector<uint8_t> cured = SectorWith("CURED");
    struct Fault {
        const char* what;
        std::function<void(LibraryScript&)> set;
    };
    // There are three ways a write can fail to hold: it is refused, it is reported done with
    // nothing changed, or it stores different bytes. In every case WriteSectors must answer -1 and
    // the sector must still equal before.
    const Fault faults[] = {
        {"refused", [](LibraryScript& s) { s.refuseWrites = true; }},
        {"answered done, changed nothing", [](LibraryScript& s) { s.failWrites = true; }},
        {"stored other bytes", [](LibraryScript& s) { s.corruptWrites = 1; }},
    };
    for (const Fault& fault : faults) {
        // The two flags are reset so that each row sees only its own fault. corruptWrites is set
        // only by the last row, so it needs no reset.
        script_.refuseWrites = script_.failWrites = false;
        fault.set(script_);
        EXPECT_EQ(access_.WriteSectors(kHdd1, zorva::boot::FirstSector(), 1, cured.data()), -1) << fault.what;
        EXPECT_EQ(script_.hardDisks[0].sectors[0], before) << fault.what;
    }
}

// Block 64 * 255 * 63 is one past the last block. The read that comes before the write fails, and
// the library's write count stays at zero.
TEST_F(DiskAccessTest, AWriteToASectorThatCannotBeReadIsNotTried)
{
    const std::vector<uint8_t> cured = SectorWith("CURED");
    EXPECT_EQ(access_.WriteSectors(kHdd1, zorva::boot::BlockSector(64 * 255 * 63), 1, cured.data()), -1);
    EXPECT_EQ(script_.writes, 0);
}

// Only closing the drive is set to fail, and that alone turns the read into a failure.
TEST_F(DiskAccessTest, AFailedCloseFailsTheRead)
{
    script_.failCloses = true;
    EXPECT_EQ(Read(kHdd1, zorva::boot::FirstSector()), "(failed)");
}

// Geometry reports the last head and last cylinder counted from zero. 255 heads give 254 and 64
// cylinders give 63; the floppy's 2 heads and 80 cylinders give 1 and 79. disks is the hard disk
// count.
TEST_F(DiskAccessTest, GeometryGivesTheLastHeadAndCylinderAndTheSectorsPerTrack)
{
    // The outputs start at 99, so any output left unwritten would show.
    uint32_t head = 99, cylinder = 99, sectors = 99, disks = 99;
    ASSERT_EQ(access_.Geometry(kHdd1, &head, &cylinder, &sectors, &disks), 0);
    EXPECT_EQ(head, 254u);
    EXPECT_EQ(cylinder, 63u);
    EXPECT_EQ(sectors, 63u);
    EXPECT_EQ(disks, 2u);
    ASSERT_EQ(access_.Geometry(0, &head, &cylinder, &sectors, &disks), 0);
    EXPECT_EQ(head, 1u);
    EXPECT_EQ(cylinder, 79u);
    EXPECT_EQ(sectors, 18u);
    // Each output is set to 7, so a sum of 28 shows that none was written when drive 0x85, which
    // does not exist, fails.
    head = cylinder = sectors = disks = 7;
    EXPECT_EQ(access_.Geometry(0x85, &head, &cylinder, &sectors, &disks), -1);
    EXPECT_EQ(head + cylinder + sectors + disks, 28u) << "a failure leaves the outputs untouched";
}

// FirstHardDiskIndex equals the floppy count of 1. Once the library is released, the counts read 0
// and the sector calls answer -1.
TEST_F(DiskAccessTest, CountsComeFromTheLibraryAndAre0WithoutIt)
{
    EXPECT_EQ(access_.HardDiskCount(), 2);
    EXPECT_EQ(access_.FirstHardDiskIndex(), 1);
    EXPECT_EQ(access_.CheckSectors(kHdd1, zorva::boot::FirstSector(), 4), 0);
    zorva::boot::ReleaseDiskLibrary(loader_);
    EXPECT_EQ(access_.HardDiskCount(), 0);
    EXPECT_EQ(access_.FirstHardDiskIndex(), 0);
    EXPECT_EQ(access_.CheckSectors(kHdd1, zorva::boot::FirstSector(), 1), -1);
    EXPECT_EQ(Read(kHdd1, zorva::boot::FirstSector()), "(failed)");
}

// access_ was built without a driver, so both a read and a write of a driver block answer -1.
TEST_F(DiskAccessTest, WithoutAProtectionDriverBlockTransfersFail)
{
    std::vector<uint8_t> block(zorva::boot::kDriverBlockLength);
    EXPECT_EQ(access_.TransferBlock(kHdd1, 0, 0, block.data(), false), -1);
    EXPECT_EQ(access_.TransferBlock(kHdd1, 0, 0, block.data(), true), -1);
}

// Records each block transfer and answers 0 every time. On a read it fills the buffer with
// "DRIVER" plus its terminator (7 bytes); on a write it leaves the buffer alone.
class RecordingDriver : public zorva::boot::ProtectionDriver {
public:
    int32_t TransferBlock(uint32_t disk, uint32_t low, uint32_t, uint8_t* buffer, bool write) override
    {
        calls.push_back({disk, low, write});
        if (!write)
            std::memcpy(buffer, "DRIVER", 7);
        return 0;
    }
    struct Call {
        uint32_t disk, low;
        bool write;
    };
    std::vector<Call> calls;
};

// With a driver, the first sector of a hard disk is read through the driver and the library is
// never opened for it. Other sectors of that disk and all floppy sectors still go to the library,
// so the driver is called only once.
TEST_F(DiskAccessTest, WithAProtectionDriverTheMasterBootRecordGoesThroughItFirst)
{
    RecordingDriver driver;
    DiskAccess guarded(loader_, &driver);
    std::vector<uint8_t> buffer(zorva::boot::kLibrarySectorBuffer);
    ASSERT_EQ(guarded.ReadSectors(kHdd2, zorva::boot::FirstSector(), 1, buffer.data()), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data()), "DRIVER");
    EXPECT_TRUE(script_.openedIndexes.empty()) << "the library is not asked for the MBR";
    ASSERT_EQ(guarded.ReadSectors(kHdd2, zorva::boot::ChsSector(0, 1, 1), 1, buffer.data()), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data()), "DISK-2-P1");
    ASSERT_EQ(guarded.ReadSectors(0, zorva::boot::FirstSector(), 1, buffer.data()), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data()), "FLOPPY") << "floppies never go to the driver";
    ASSERT_EQ(driver.calls.size(), 1u);
    // For 0x81 the driver receives 1, the BIOS number less 0x80, not the library index 2.
    EXPECT_EQ(driver.calls[0].disk, 1u);
    EXPECT_EQ(guarded.TransferBlock(kHdd1, 12, 0, buffer.data(), true), 0);
    // A block transfer on drive 0 is refused before the driver is reached, so the last recorded
    // call is still the write with low 12.
    EXPECT_EQ(guarded.TransferBlock(0, 12, 0, buffer.data(), false), -1) << "hard disks only";
    EXPECT_EQ(driver.calls.back().low, 12u);
}

// One row of the gate table: how to spoil the library, the log text expected, whether boot sectors
// end up skipped, and how many times the sound callback fires.
struct GateCase {
    const char* what;
    std::function<void(LibraryScript&, MemoryLibraryPlatform&)> setUp;
    std::string log;
    bool skipped;
    int sounds;
};

class BootScanGateTest : public ::testing::TestWithParam<GateCase> {};

// Each case builds its own script, platform and loader, so setUp changes only that case. The log
// callback appends every text it gets, and the sound callback counts its calls.
TEST_P(BootScanGateTest, LogsWhyBootSectorsAreNotScanned)
{
    const GateCase& c = GetParam();
    LibraryScript script;
    MemoryLibraryPlatform platform(script);
    if (c.setUp)
        c.setUp(script, platform);
    DiskLibraryLoader loader(platform, "x.dll");
    std::string log;
    int sounds = 0;
    zorva::boot::BootScanGate gate([&log](const std::string& text) { log += text; }, [&sounds] { ++sounds; });
    gate.PrepareScan(loader, "C:\\Temp\\");
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(gate.Skipped(), c.skipped);
    EXPECT_EQ(sounds, c.sounds);
}

// initAnswer 114 is the only case logged as access denied. Any other failure gets the same
// cannot-load message: another init answer, a library that will not load, or a wrong id. Each
// failure sounds once and marks the scan skipped.
INSTANTIATE_TEST_SUITE_P(
    Loads, BootScanGateTest,
    ::testing::Values(
        GateCase{"loaded", nullptr, "", false, 0},
        GateCase{"access denied", [](LibraryScript& script, MemoryLibraryPlatform&) { script.initAnswer = 114; },
                 "\nLow level disk access denied. Boot sectors not scanned.\n\n", true, 1},
        GateCase{"init failed otherwise", [](LibraryScript& script, MemoryLibraryPlatform&) { script.initAnswer = 2; },
                 "\nCannot load disk access library. Boot sectors not scanned.\n\n", true, 1},
        GateCase{"no library", [](LibraryScript&, MemoryLibraryPlatform& platform) { platform.loadable = false; },
                 "\nCannot load disk access library. Boot sectors not scanned.\n\n", true, 1},
        GateCase{"another library", [](LibraryScript& script, MemoryLibraryPlatform&) { script.id = 999; },
                 "\nCannot load disk access library. Boot sectors not scanned.\n\n", true, 1}),
    [](const ::testing::TestParamInfo<GateCase>& row) {
        // Test names keep only ASCII letters and turn every other character into an underscore, so
        // "access denied" becomes access_denied.
        std::string name;
        for (const char* c = row.param.what; *c != '\0'; ++c)
            name += (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ? *c : '_';
        return name;
    });

// Skipping sticks for the run. After a denied init, a later PrepareScan with a healthy library
// answers kLibraryDone, yet the gate stays skipped. Null callbacks are accepted here.
TEST(BootScanGateSkipTest, OnceSkippedBootSectorsStaySkippedForTheRun)
{
    LibraryScript script;
    script.initAnswer = 114;
    MemoryLibraryPlatform platform(script);
    DiskLibraryLoader loader(platform, "x.dll");
    zorva::boot::BootScanGate gate(nullptr, nullptr);
    gate.PrepareScan(loader, "C:\\");
    ASSERT_TRUE(gate.Skipped());
    script.initAnswer = 0;
    EXPECT_EQ(gate.PrepareScan(loader, "C:\\"), zorva::boot::kLibraryDone);
    EXPECT_TRUE(gate.Skipped());
}

}  // namespace
