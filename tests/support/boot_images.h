// tests/support/boot_images.h
// Boot sectors and whole disk images for the boot-sector tests, built here
// byte by byte (nothing of the kind is checked in): a 1.44 MB FAT12 floppy,
// a hard disk with an MBR and a partition table, and the harmless test
// infection of the shipped database (Test.Boot.A): the marker
// "ZRV-BOOT-TEST-A!" at offset 256 of the code area, followed at 272 by the
// location of the sector it displaced (head, sector, cylinder as in a
// partition entry; all 0 when it kept none). Header-only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace boot_images {

using Bytes = std::vector<uint8_t>;

constexpr size_t kSector = 512;
constexpr size_t kMarkerAt = 256;
constexpr size_t kSavedLocationAt = 272;
constexpr char kMarker[] = "ZRV-BOOT-TEST-A!";
constexpr uint64_t kFloppyLength = 1474560;
// CHS of the floppy's last sector (80 cylinders, 2 heads, 18 sectors), where
// the test infection keeps the floppy's original boot sector.
constexpr uint32_t kFloppySavedCylinder = 79, kFloppySavedHead = 1, kFloppySavedSector = 18;
constexpr uint64_t kFloppySavedBlock = 2879;
// The hard disk: 4 MB, partitions at blocks 63 (DOS, CHS 0/1/1) and 2048
// (NTFS, active, CHS 0/32/33); the infection keeps the MBR at block 1 (0/0/2).
constexpr uint64_t kHardDiskLength = 4u * 1024 * 1024;
constexpr uint64_t kDosPartitionBlock = 63;
constexpr uint64_t kNtfsPartitionBlock = 2048;
constexpr uint64_t kHardDiskSavedBlock = 1;

inline void Put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutText(Bytes& b, size_t at, const std::string& text)
{
    std::memcpy(b.data() + at, text.data(), text.size());
}

inline void Signed(Bytes& sector)
{
    sector[510] = 0x55;
    sector[511] = 0xAA;
}

// Loader code of the clean sectors: not the standard code the cure writes,
// so a restore and a standard sector can be told apart.
inline void PutCleanCode(Bytes& sector, size_t at)
{
    const uint8_t code[] = {0xFA, 0x33, 0xC0, 0x8E, 0xD8, 0x8E, 0xC0, 0xFB, 0xBE, 0x00, 0x7C, 0xEB, 0xFE};
    std::memcpy(sector.data() + at, code, sizeof(code));
    PutText(sector, at + 0x40, "Clean test loader");
}

// A FAT12 boot sector of a 1.44 MB floppy.
inline Bytes FloppyBootSector()
{
    Bytes s(kSector, 0);
    s[0] = 0xEB;
    s[1] = 0x3C;
    s[2] = 0x90;
    PutText(s, 3, "MSWIN4.1");
    Put16(s, 11, 512);   // bytes per sector
    s[13] = 1;           // sectors per cluster
    Put16(s, 14, 1);     // reserved sectors
    s[16] = 2;           // FATs
    Put16(s, 17, 224);   // root entries
    Put16(s, 19, 2880);  // sectors
    s[21] = 0xF0;        // media
    Put16(s, 22, 9);     // sectors per FAT
    Put16(s, 24, 18);    // sectors per track
    Put16(s, 26, 2);     // heads
    s[38] = 0x29;        // extended boot signature
    Put32(s, 39, 0x1234ABCD);
    PutText(s, 43, "ZORVA TEST ");
    PutText(s, 54, "FAT12   ");
    PutCleanCode(s, 0x3E);
    Signed(s);
    return s;
}

struct Entry {
    uint8_t bootIndicator;
    uint8_t type;
    uint32_t firstBlock;
    uint32_t blockCount;
};

// An MBR with `entries`, CHS fields under 255 heads of 63 sectors.
inline Bytes MasterBootRecord(const std::vector<Entry>& entries)
{
    Bytes s(kSector, 0);
    PutCleanCode(s, 0);
    Put32(s, 0x1B8, 0x5A4F5256);  // disk signature
    for (size_t i = 0; i < entries.size() && i < 4; ++i) {
        const Entry& e = entries[i];
        const size_t at = 0x1BE + i * 16;
        const uint32_t cylinder = e.firstBlock / (255 * 63);
        const uint32_t head = (e.firstBlock / 63) % 255;
        const uint32_t sector = e.firstBlock % 63 + 1;
        s[at] = e.bootIndicator;
        s[at + 1] = static_cast<uint8_t>(head);
        s[at + 2] = static_cast<uint8_t>(sector | ((cylinder >> 2) & 0xC0));
        s[at + 3] = static_cast<uint8_t>(cylinder);
        s[at + 4] = e.type;
        s[at + 5] = 0xFE;
        s[at + 6] = 0xFF;
        s[at + 7] = 0xFF;
        Put32(s, at + 8, e.firstBlock);
        Put32(s, at + 12, e.blockCount);
    }
    Signed(s);
    return s;
}

inline Bytes TestDiskMasterBootRecord()
{
    return MasterBootRecord({{0x00, 0x06, static_cast<uint32_t>(kDosPartitionBlock), 1985},
                             {0x80, 0x07, static_cast<uint32_t>(kNtfsPartitionBlock), 6144}});
}

// A partition's boot sector: a parameter block, code, the signature.
inline Bytes PartitionBootSector(const std::string& oemName)
{
    Bytes s(kSector, 0);
    s[0] = 0xEB;
    s[1] = 0x52;
    s[2] = 0x90;
    PutText(s, 3, oemName);
    Put16(s, 11, 512);
    PutCleanCode(s, 0x5A);
    Signed(s);
    return s;
}

// `clean` with the test infection: the marker, and the location of the sector
// it kept (or none).
inline Bytes Infected(const Bytes& clean, bool keptOriginal, uint32_t cylinder = 0, uint32_t head = 0,
                      uint32_t sector = 0)
{
    Bytes s = clean;
    PutText(s, kMarkerAt, kMarker);
    if (keptOriginal) {
        s[kSavedLocationAt] = static_cast<uint8_t>(head);
        s[kSavedLocationAt + 1] = static_cast<uint8_t>(sector | ((cylinder >> 2) & 0xC0));
        s[kSavedLocationAt + 2] = static_cast<uint8_t>(cylinder);
    }
    return s;
}

inline Bytes InfectedFloppyBootSector(bool keptOriginal)
{
    return Infected(FloppyBootSector(), keptOriginal, kFloppySavedCylinder, kFloppySavedHead, kFloppySavedSector);
}

inline Bytes InfectedMasterBootRecord(bool keptOriginal)
{
    return Infected(TestDiskMasterBootRecord(), keptOriginal, 0, 0, 2);
}

// Whole images: sectors by block, the rest zeros.
inline Bytes Image(uint64_t length, const std::vector<std::pair<uint64_t, Bytes>>& sectors)
{
    Bytes image(length, 0);
    for (const auto& [block, bytes] : sectors)
        std::memcpy(image.data() + block * kSector, bytes.data(), bytes.size());
    return image;
}

// A formatted floppy: boot sector, the two FATs' first entries.
inline Bytes FloppyImage(const Bytes& bootSector, const std::vector<std::pair<uint64_t, Bytes>>& more = {})
{
    Bytes fat(kSector, 0);
    fat[0] = 0xF0;
    fat[1] = 0xFF;
    fat[2] = 0xFF;
    std::vector<std::pair<uint64_t, Bytes>> sectors = {{0, bootSector}, {1, fat}, {10, fat}};
    sectors.insert(sectors.end(), more.begin(), more.end());
    return Image(kFloppyLength, sectors);
}

inline Bytes HardDiskImage(const Bytes& mbr, const std::vector<std::pair<uint64_t, Bytes>>& more = {})
{
    std::vector<std::pair<uint64_t, Bytes>> sectors = {{0, mbr},
                                                       {kDosPartitionBlock, PartitionBootSector("MSDOS5.0")},
                                                       {kNtfsPartitionBlock, PartitionBootSector("NTFS    ")}};
    sectors.insert(sectors.end(), more.begin(), more.end());
    return Image(kHardDiskLength, sectors);
}

inline Bytes SectorOf(const Bytes& image, uint64_t block)
{
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(block * kSector),
                 image.begin() + static_cast<std::ptrdiff_t>((block + 1) * kSector));
}

}  // namespace boot_images
