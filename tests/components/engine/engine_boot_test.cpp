// tests/components/engine/engine_boot_test.cpp
// Command 5 over an in-memory host with the shipped databases: the boot-sector
// test infection found in an MBR, a partition's and a floppy's boot sector,
// and cured by restoring the sector it kept, or by a standard boot sector
// when it kept none and the program agrees.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "components/engine/engine_core.h"
#include "core/engine/engine_api.h"
#include "tests/components/engine/memory_host.h"
#include "tests/components/engine/vdb_test_util.h"
#include "tests/support/boot_images.h"

namespace {

namespace api = zorva::engine;
using boot_images::Bytes;
using engine_test::MemoryHost;

// These are the keys into the host's disk map for the hard disk and the floppy the sectors are put
// on.
constexpr uint32_t kHdd1 = 0x80;
constexpr uint32_t kFloppyA = 0;

class EngineBoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        zeng::StartEngine(&host_.host());
        host_.files["zorva.vdb"] = engine_test::ReadBuiltFile("bin/zorva.vdb");
        ASSERT_GT(zeng::LoadDatabaseCommand("zorva.vdb"), 0) << "the build compiles bin/zorva.vdb";
        ASSERT_EQ(zeng::EndLoadingCommand(), 0);
        // 2 heads × 18 sectors × 80 cylinders gives 2880 blocks; the cylinder/head/sector tests
        // below depend on this geometry.
        MemoryHost::Disk& floppy = host_.disks[kFloppyA];
        floppy.heads = 2;
        floppy.sectorsPerTrack = 18;
        floppy.blocks = 2880;
        // The hard disk gets kHardDiskLength bytes counted in 512-byte blocks.
        host_.disks[kHdd1].blocks = boot_images::kHardDiskLength / 512;
    }
    void TearDown() override { zeng::ShutdownCommand(); }

    // Puts `sector` on the disk at `block` and scans it as `object`.
    int32_t Scan(uint32_t disk, uint64_t block, const Bytes& sector, zeng::BootObjectInfo object, int32_t cure)
    {
        // The sector goes onto the disk as well as into the buffer, because a cure writes to the
        // disk and the tests check it there.
        host_.disks[disk].sectors[block] = sector;
        // Cleared so that Asked and the call checks see only this scan.
        host_.calls.clear();
        // The buffer has the full length the command takes, zero past the sector's bytes.
        std::vector<uint8_t> buffer(api::kBootSectorBufferLength, 0);
        std::memcpy(buffer.data(), sector.data(), sector.size());
        // The disk is set here, so Mbr() and Floppy() stay independent of the disk.
        object.disk = disk;
        return zeng::ScanBootCommand(cure, 1, object, buffer.data());
    }
    Bytes OnDisk(uint32_t disk, uint64_t block) { return host_.disks[disk].sectors[block]; }
    // Counts the questions of one kind asked during the last Scan.
    int Asked(int32_t kind) const
    {
        int asked = 0;
        for (const auto& call : host_.calls)
            asked += call.service == "question" && call.value == kind ? 1 : 0;
        return asked;
    }

    static zeng::BootObjectInfo Mbr() { return {api::kBootMasterRecord, 0, 0, 0, 1, 0, 0, "Master Boot Record HDD1"}; }
    static zeng::BootObjectInfo Floppy() { return {api::kBootFloppySector, 0, 0, 0, 1, 0, 0, "Boot Sector"}; }

    MemoryHost host_;
};

TEST_F(EngineBoot, ACleanMasterBootRecordIsClean)
{
    EXPECT_EQ(Scan(kHdd1, 0, boot_images::TestDiskMasterBootRecord(), Mbr(), 1), 0);
    char name[api::kDetectionNameBuffer] = {};
    EXPECT_EQ(zeng::DetectionCommand(name), 0);
    EXPECT_EQ(host_.sectorWrites, 0);
}

TEST_F(EngineBoot, TheTestInfectionIsReportedUnderTheObjectsName)
{
    // With cure 0 the scan only detects, giving 0x1.
    EXPECT_EQ(Scan(kHdd1, 0, boot_images::InfectedMasterBootRecord(true), Mbr(), 0), 0x1);
    char name[api::kDetectionNameBuffer] = {};
    EXPECT_EQ(zeng::DetectionCommand(name), api::kKindInfected);
    EXPECT_STREQ(name, "Test.Boot.A");
    ASSERT_FALSE(host_.calls.empty());
    // The first host call is the detection report, and its first argument is the name carried in
    // BootObjectInfo.
    EXPECT_EQ(host_.calls[0].service, "detection");
    EXPECT_EQ(host_.calls[0].first, "Master Boot Record HDD1");
    EXPECT_EQ(host_.sectorWrites, 0) << "no cure without permission";
}

TEST_F(EngineBoot, TheSavedMasterBootRecordIsRestored)
{
    // The saved copy lies at the block the infected image points to; restoring it asks no
    // question.
    host_.disks[kHdd1].sectors[boot_images::kHardDiskSavedBlock] = boot_images::TestDiskMasterBootRecord();
    // 0x9 is the detected bit 0x1 plus the cured bit 0x8.
    EXPECT_EQ(Scan(kHdd1, 0, boot_images::InfectedMasterBootRecord(true), Mbr(), 1), 0x9);
    EXPECT_EQ(OnDisk(kHdd1, 0), boot_images::TestDiskMasterBootRecord());
    EXPECT_EQ(Asked(api::kAskBootNoOriginal) + Asked(api::kAskBootImproper), 0);
}

TEST_F(EngineBoot, TheSavedFloppyBootSectorIsRestoredFromItsCylinderHeadAndSector)
{
    host_.disks[kFloppyA].sectors[boot_images::kFloppySavedBlock] = boot_images::FloppyBootSector();
    EXPECT_EQ(Scan(kFloppyA, 0, boot_images::InfectedFloppyBootSector(true), Floppy(), 1), 0x9);
    EXPECT_EQ(OnDisk(kFloppyA, 0), boot_images::FloppyBootSector());
}

TEST_F(EngineBoot, APartitionAddressedByItsBlockIsCuredAtThatBlock)
{
    const Bytes clean = boot_images::PartitionBootSector("NTFS    ");
    // Sectors count from 1, so cylinder 0, head 0, sector 4 is block 3, where the clean copy is
    // put.
    host_.disks[kHdd1].sectors[3] = clean;
    // Kept at CHS 0/0/4, block 3.
    const Bytes infected = boot_images::Infected(clean, true, 0, 0, 4);
    const zeng::BootObjectInfo partition{
        api::kBootPartitionSector, 0, 0, 2048, 0, 0x07, 0x80, "Active OS/2 or WinNT Boot Sector HDD1"};
    // The object's block, 2048, is where the sector is put and where the cure must write, not
    // block 0.
    EXPECT_EQ(Scan(kHdd1, 2048, infected, partition, 1), 0x9);
    EXPECT_EQ(OnDisk(kHdd1, 2048), clean);
}

TEST_F(EngineBoot, WithoutASavedOriginalAStandardBootSectorIsWrittenWhenTheProgramAgrees)
{
    const Bytes infected = boot_images::InfectedMasterBootRecord(false);
    EXPECT_EQ(Scan(kHdd1, 0, infected, Mbr(), 1), 0x9);
    // With no saved copy, the program is asked once before a standard sector replaces the infected
    // one.
    EXPECT_EQ(Asked(api::kAskBootNoOriginal), 1);
    const Bytes written = OnDisk(kHdd1, 0);
    EXPECT_EQ(Bytes(written.begin() + 0x1B8, written.end()), Bytes(infected.begin() + 0x1B8, infected.end()))
        << "the disk signature and the partition table are kept";
    // The string has an explicit length of 16, so zero bytes in that range do not end it early.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data()) + 256, 16).find("ZRV-BOOT"), std::string::npos);

    const Bytes floppy = boot_images::InfectedFloppyBootSector(false);
    EXPECT_EQ(Scan(kFloppyA, 0, floppy, Floppy(), 1), 0x9);
    const Bytes standard = OnDisk(kFloppyA, 0);
    // Bytes 3 up to 0x3E are carried over from the infected floppy sector.
    EXPECT_EQ(Bytes(standard.begin() + 3, standard.begin() + 0x3E), Bytes(floppy.begin() + 3, floppy.begin() + 0x3E))
        << "the parameter block is kept";
    // 0xEB opens a short x86 jump, and 0x55 0xAA close a boot sector.
    EXPECT_EQ(standard[0], 0xEB);
    EXPECT_EQ(standard[510], 0x55);
    EXPECT_EQ(standard[511], 0xAA);
    // Scanned again, the standard sector is clean.
    EXPECT_EQ(Scan(kFloppyA, 0, standard, Floppy(), 1), 0);
}

TEST_F(EngineBoot, WhenTheProgramDeclinesNothingIsWritten)
{
    // An answer of 0 declines, so the result falls back to detected only and the disk keeps the
    // infected sector.
    host_.bootAnswer = 0;
    const Bytes infected = boot_images::InfectedMasterBootRecord(false);
    EXPECT_EQ(Scan(kHdd1, 0, infected, Mbr(), 1), 0x1);
    EXPECT_EQ(Asked(api::kAskBootNoOriginal), 1);
    EXPECT_EQ(host_.sectorWrites, 0);
    EXPECT_EQ(OnDisk(kHdd1, 0), infected);
}

TEST_F(EngineBoot, ASavedSectorThatIsNoBootSectorIsWrittenOnlyAfterAsking)
{
    // Every byte is 0x41, so the sector lacks the 0x55 0xAA ending that the standard sector above
    // carries.
    Bytes odd(512, 0x41);
    host_.disks[kHdd1].sectors[boot_images::kHardDiskSavedBlock] = odd;
    const Bytes infected = boot_images::InfectedMasterBootRecord(true);
    host_.bootAnswer = 0;
    EXPECT_EQ(Scan(kHdd1, 0, infected, Mbr(), 1), 0x1);
    EXPECT_EQ(Asked(api::kAskBootImproper), 1);
    EXPECT_EQ(OnDisk(kHdd1, 0), infected);
    // The same scan, this time accepted, writes the saved sector as it is.
    host_.bootAnswer = 1;
    EXPECT_EQ(Scan(kHdd1, 0, infected, Mbr(), 1), 0x9);
    EXPECT_EQ(OnDisk(kHdd1, 0), odd);
}

TEST_F(EngineBoot, AFailedWriteIsAFailedCureAndKeepsTheSavedOriginal)
{
    host_.disks[kHdd1].sectors[boot_images::kHardDiskSavedBlock] = boot_images::TestDiskMasterBootRecord();
    host_.sectorWritesFail = true;
    const Bytes infected = boot_images::InfectedMasterBootRecord(true);
    // 0x11 is detected plus cannot cure; the infected sector and the saved block both stay as they
    // were.
    EXPECT_EQ(Scan(kHdd1, 0, infected, Mbr(), 1), 0x11);
    EXPECT_EQ(OnDisk(kHdd1, 0), infected);
    EXPECT_EQ(OnDisk(kHdd1, boot_images::kHardDiskSavedBlock), boot_images::TestDiskMasterBootRecord());
}

TEST_F(EngineBoot, ASavedSectorThatCannotBeReadCannotBeCured)
{
    // The location names a sector past the floppy's last track.
    const Bytes infected = boot_images::Infected(boot_images::FloppyBootSector(), true, 90, 1, 18);
    // Cylinder 90 lies past the 80 cylinders that 2880 blocks give, so reading the saved sector
    // fails and nothing is written.
    EXPECT_EQ(Scan(kFloppyA, 0, infected, Floppy(), 1), 0x11);
    EXPECT_EQ(host_.sectorWrites, 0);
}

TEST_F(EngineBoot, BootRecordsAreNotFileSignatures)
{
    host_.files["sector.bin"] = boot_images::InfectedMasterBootRecord(true);
    // The same bytes, scanned as a file, match no file signature.
    EXPECT_EQ(zeng::ScanFileCommand(0, 1, "sector.bin"), 0);
}

}  // namespace
