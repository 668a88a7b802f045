// tests/system/boot/boot_object_walk_test.cpp
// The walk over a disk's boot objects: which objects a partition table
// yields, under which names, from which sectors, and the re-read after a cure.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "system/boot/boot_limits.h"
#include "system/boot/boot_object_walk.h"
#include "tests/system/boot/memory_disk.h"

namespace {

using namespace boot_test;
using zorva::boot::BootObject;
using zorva::boot::BootObjectKind;
using zorva::boot::kMaxBootScanPasses;

// Drive number the walk names HDD1; the tests below also show 0x81 named HDD2 and drive 0 walked
// as a floppy.
constexpr uint32_t kHdd1 = 0x80;

// One call the walk made to the scanner: the object's name and kind, and the first four bytes of
// the sector it was given.
struct Scanned {
    std::string name;
    BootObjectKind kind;
    std::string marker;  // the text at the start of the sector the engine got
};

// Stands in for the engine: it records every object the walk offers and answers with `result`, so
// tests can pretend a cure happened on chosen passes.
class RecordingScanner : public zorva::boot::BootObjectScanner {
public:
    std::vector<Scanned> scanned;
    // The result for the object's pass (0 first); clean when empty.
    std::function<int32_t(const BootObject&, int pass)> result;

    // The pass is the number of earlier records with the same name, so the first visit is pass 0;
    // for example, the third time "Master Boot Record HDD1" arrives, two earlier records match and
    // pass is 2.
    int32_t ScanBootObject(const BootObject& object, uint8_t* sector) override
    {
        int pass = 0;
        for (const Scanned& earlier : scanned)
            pass += earlier.name == object.name ? 1 : 0;
        scanned.push_back({object.name, object.kind, std::string(reinterpret_cast<const char*>(sector), 4)});
        // With no `result` set, every object reports 0, which the walk takes as clean and does not
        // read again.
        return result ? result(object, pass) : 0;
    }
    // Names in scan order with repeats kept, so a re-scan after a cure shows up as a duplicate.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Scanned& s : scanned)
            names.push_back(s.name);
        return names;
    }
};

// A 20 GB disk with the given table; each partition's first sector starts
// with "P<n>" (n = entry index).
MemoryDisks HardDisk(const std::vector<TableEntry>& table)
{
    MemoryDisks disks;
    MemoryDisk& disk = disks.disks[kHdd1];
    // 40 000 000 blocks of 512 bytes is about 20 GB, enough room for the partition placed at
    // kBeyond8Gb.
    disk.blockCount = 40ull * 1000 * 1000;
    disk.Put(0, MasterBootRecord(table));
    for (size_t i = 0; i < table.size(); ++i) {
        // An entry starting at block 0 gets no marker sector, so the master boot record just
        // written there is not overwritten.
        if (table[i].firstBlock != 0)
            disk.Put(table[i].firstBlock, SectorWith("P" + std::to_string(i) + "__"));
    }
    return disks;
}

struct TableCase {
    const char* what;
    std::vector<TableEntry> table;
    std::vector<std::string> names;    // after the master boot record
    std::vector<std::string> markers;  // the sectors those were read from
};

class PartitionTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(PartitionTableTest, YieldsTheMasterBootRecordAndTheScannedPartitions)
{
    const TableCase& c = GetParam();
    MemoryDisks disks = HardDisk(c.table);
    RecordingScanner scanner;
    // The count returned is checked below to equal the number of objects scanned, the master boot
    // record included.
    const int count = zorva::boot::ScanBootObjects(kHdd1, disks, scanner);

    std::vector<std::string> names = {"Master Boot Record HDD1"};
    names.insert(names.end(), c.names.begin(), c.names.end());
    EXPECT_EQ(scanner.Names(), names);
    EXPECT_EQ(count, static_cast<int>(names.size()));
    // Asserted before indexing, so a short scan stops the test here instead of reading past the
    // recorded calls.
    ASSERT_EQ(scanner.scanned.size(), names.size());
    EXPECT_EQ(scanner.scanned[0].kind, BootObjectKind::kMasterBootRecord);
    EXPECT_EQ(scanner.scanned[0].marker.substr(0, 3), "MBR");
    // Bounded by both sizes, so a case whose scan yielded too few objects fails the name check
    // above without indexing out of range.
    for (size_t i = 0; i < c.markers.size() && i + 1 < scanner.scanned.size(); ++i) {
        EXPECT_EQ(scanner.scanned[i + 1].kind, BootObjectKind::kPartitionBootSector);
        EXPECT_EQ(scanner.scanned[i + 1].marker, c.markers[i]) << "partition " << i;
    }
}

// 20 000 000 blocks times 512 bytes is 10.24e9 bytes, beyond what a CHS address can reach (1024
// cylinders of 255 heads of 63 sectors, about 8.4e9 bytes), so only the entry's block number finds
// it.
const uint32_t kBeyond8Gb = 20u * 1000 * 1000;  // about 10 GB in

INSTANTIATE_TEST_SUITE_P(
    Tables, PartitionTableTest,
    ::testing::Values(
        TableCase{"second partition active NTFS",
                  {Partition(0, 0x06, 63), Partition(0x80, 0x07, 4096)},
                  {"DOS Boot Sector HDD1", "Active OS/2 or WinNT Boot Sector HDD1"},
                  {"P0__", "P1__"}},
        TableCase{"inactive Linux partition skipped", {Partition(0, 0x83, 2048)}, {}, {}},
        TableCase{"active Linux partition under the terminator's name",
                  {Partition(0x80, 0x83, 2048)},
                  {"Active Boot Sector HDD1"},
                  {"P0__"}},
        TableCase{"GPT-protective MBR", {Partition(0, 0xEE, 1, 0xFFFFFFFFu)}, {}, {}},
        TableCase{"empty table", {}, {}, {}},
        TableCase{"extended partition not followed",
                  {Partition(0x80, 0x06, 63), Partition(0, 0x05, 8192), Partition(0, 0x0F, 16384)},
                  {"Active DOS Boot Sector HDD1"},
                  {"P0__"}},
        TableCase{"partition beyond 8 GB read at its block",
                  {Partition(0, 0x07, 2048), Partition(0x80, 0x07, kBeyond8Gb)},
                  {"OS/2 or WinNT Boot Sector HDD1", "Active OS/2 or WinNT Boot Sector HDD1"},
                  {"P0__", "P1__"}},
        TableCase{"every listed type by its name",
                  {Partition(0, 0x0A, 100), Partition(0, 0x51, 200), Partition(0, 0x64, 300), Partition(0, 0x87, 400)},
                  {"OS/2 Boot Manager HDD1", "Disk Manager HDD1", "NetWare Boot Sector HDD1", "OS/2 Boot Sector HDD1"},
                  {"P0__", "P1__", "P2__", "P3__"}}),
    [](const ::testing::TestParamInfo<TableCase>& row) {
        // Test names may hold only letters, digits and underscores, so each other character
        // becomes '_': "GPT-protective MBR" becomes "GPT_protective_MBR".
        std::string name;
        for (const char* c = row.param.what; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(BootObjectWalkTest, AStartGivenAsCylinder1023IsReadAtTheEntrysBlock)
{
    // Tools write 1023/254/63 for any start they do not express in CHS, even
    // one below 8 GB; read by CHS it would be a sector near the 8 GB mark.
    TableEntry entry = Partition(0x80, 0x07, 2048);
    entry.cylinder = 1023;
    entry.head = 254;
    entry.sector = 63;
    MemoryDisks disks = HardDisk({entry});
    // The block that reading 1023/254/63 as CHS would reach: (1023 * 255 + 254) * 63 + 63 - 1 =
    // 16450559. If the walk used the CHS fields it would hand the engine "XCHS" instead of "P0__".
    disks.disks[kHdd1].Put(1023ull * 255 * 63 + 254 * 63 + 62, SectorWith("XCHS"));
    RecordingScanner scanner;
    zorva::boot::ScanBootObjects(kHdd1, disks, scanner);
    ASSERT_EQ(scanner.scanned.size(), 2u);
    EXPECT_EQ(scanner.scanned[1].marker, "P0__");
}

TEST(BootObjectWalkTest, TheSecondHardDiskIsHdd2)
{
    MemoryDisks disks = HardDisk({Partition(0x80, 0x01, 63)});
    // The same disk copied to drive 0x81, so only the suffix of the names may change.
    disks.disks[0x81] = disks.disks[kHdd1];
    RecordingScanner scanner;
    zorva::boot::ScanBootObjects(0x81, disks, scanner);
    EXPECT_EQ(scanner.Names(), (std::vector<std::string>{"Master Boot Record HDD2", "Active DOS Boot Sector HDD2"}));
}

TEST(BootObjectWalkTest, AFloppyHasItsBootSectorOnly)
{
    MemoryDisks disks;
    MemoryDisk& floppy = disks.disks[0];
    // Floppy geometry of 2 heads and 18 sectors per track; 2880 blocks are 1.44 MB.
    floppy.heads = 2;
    floppy.sectorsPerTrack = 18;
    floppy.blockCount = 2880;
    // A boot sector whose bytes look like a partition table must not be walked as one.
    floppy.Put(0, MasterBootRecord({Partition(0x80, 0x06, 63)}, "FAT1"));
    RecordingScanner scanner;
    EXPECT_EQ(zorva::boot::ScanBootObjects(0, disks, scanner), 1);
    ASSERT_EQ(scanner.Names(), std::vector<std::string>{"Boot Sector"});
    EXPECT_EQ(scanner.scanned[0].kind, BootObjectKind::kFloppyBootSector);
    EXPECT_EQ(scanner.scanned[0].marker, "FAT1");
    // Exactly one read, at cylinder 0, head 0, sector 1; the table-like entry pointing at block 63
    // is never followed.
    ASSERT_EQ(disks.reads.size(), 1u);
    EXPECT_EQ(disks.reads[0].address, zorva::boot::ChsSector(0, 0, 1));
}

TEST(BootObjectWalkTest, ACuredObjectIsReadAndScannedAgainUntilTheEngineNoLongerCures)
{
    MemoryDisks disks = HardDisk({Partition(0x80, 0x07, 2048)});
    RecordingScanner scanner;
    // The master boot record reports a cure (0x9) on passes 0 and 1 and is clean on pass 2, so it
    // is scanned three times before the walk moves on to the partition.
    scanner.result = [](const BootObject& object, int pass) {
        return object.kind == BootObjectKind::kMasterBootRecord && pass < 2 ? 0x9 : 0;
    };
    zorva::boot::ScanBootObjects(kHdd1, disks, scanner);
    EXPECT_EQ(scanner.Names(),
              (std::vector<std::string>{"Master Boot Record HDD1", "Master Boot Record HDD1", "Master Boot Record HDD1",
                                        "Active OS/2 or WinNT Boot Sector HDD1"}));
}

TEST(BootObjectWalkTest, AnEngineThatCuresOnEveryPassIsCutOff)
{
    MemoryDisks disks = HardDisk({Partition(0x80, 0x07, 2048)});
    RecordingScanner scanner;
    // A cure on every pass: each of the two objects is scanned exactly kMaxBootScanPasses times,
    // and the count still reports two objects, not the number of scans.
    scanner.result = [](const BootObject&, int) { return 0x8; };
    EXPECT_EQ(zorva::boot::ScanBootObjects(kHdd1, disks, scanner), 2);
    EXPECT_EQ(scanner.scanned.size(), 2u * kMaxBootScanPasses);
}

TEST(BootObjectWalkTest, AFailureWordIsNotACure)
{
    MemoryDisks disks = HardDisk({});
    RecordingScanner scanner;
    // A negative result counts as a failure, not a cure, so the master boot record is scanned once
    // only.
    scanner.result = [](const BootObject&, int) { return -1; };
    zorva::boot::ScanBootObjects(kHdd1, disks, scanner);
    EXPECT_EQ(scanner.scanned.size(), 1u);
}

TEST(BootObjectWalkTest, AnUnreadableMasterBootRecordEndsTheWalkSilently)
{
    MemoryDisks disks = HardDisk({Partition(0x80, 0x07, 2048)});
    // With failAfterReads at 0 the very first read, the master boot record's, fails; the walk
    // returns 0 and offers nothing to the scanner.
    disks.failAfterReads = 0;
    RecordingScanner scanner;
    EXPECT_EQ(zorva::boot::ScanBootObjects(kHdd1, disks, scanner), 0);
    EXPECT_TRUE(scanner.scanned.empty());
}

TEST(BootObjectWalkTest, AnUnreadablePartitionEndsTheWalkOfTheDisk)
{
    // The first partition lies past the disk's end; the second is never reached.
    MemoryDisks disks = HardDisk({Partition(0, 0x06, 4096), Partition(0x80, 0x07, 8192)});
    // Blocks run 0 to 4095, so the first partition's block 4096 lies just past the end.
    disks.disks[kHdd1].blockCount = 4096;
    RecordingScanner scanner;
    EXPECT_EQ(zorva::boot::ScanBootObjects(kHdd1, disks, scanner), 1);
    EXPECT_EQ(scanner.Names(), std::vector<std::string>{"Master Boot Record HDD1"});
}

TEST(BootObjectWalkTest, TheTableIsReadAfreshBeforeEachEntry)
{
    // Curing the first partition's sector rewrote the table: the second
    // entry is taken from the table as it is now.
    MemoryDisks disks = HardDisk({Partition(0, 0x06, 63), Partition(0, 0x06, 4096)});
    RecordingScanner scanner;
    // The scanner's callback holds this pointer so it can rewrite the disk in the middle of the
    // walk.
    MemoryDisks* held = &disks;
    scanner.result = [held](const BootObject& object, int pass) {
        // On the first pass of the DOS sector the table is rewritten to make the second entry an
        // active NTFS partition, and 0x9 makes the walk re-read. The expected names show that the
        // second entry is taken from the new table.
        if (object.name == "DOS Boot Sector HDD1" && pass == 0) {
            held->disks[kHdd1].Put(0, MasterBootRecord({Partition(0, 0x06, 63), Partition(0x80, 0x07, 4096)}));
            return 0x9;
        }
        return 0;
    };
    zorva::boot::ScanBootObjects(kHdd1, disks, scanner);
    EXPECT_EQ(scanner.Names(),
              (std::vector<std::string>{"Master Boot Record HDD1", "DOS Boot Sector HDD1", "DOS Boot Sector HDD1",
                                        "Active OS/2 or WinNT Boot Sector HDD1"}));
}

}  // namespace
