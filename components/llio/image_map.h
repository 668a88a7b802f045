// components/llio/image_map.h
// Which disk image files stand for which drives, when the library serves
// images instead of the machine's disks (under Wine, whose raw disk reads
// fail, and in the tests and the demo). The map is the environment variable
// ZORVLLIO_IMAGES, set only by those: entries "fd<N>=<path>" (floppy N) and
// "hd<N>=<path>" (hard disk N, BIOS 0x80 + N) separated by ";". The geometry
// of an image follows from its size. No allocation: the library is small and
// keeps no C++ runtime.
// Platform-independent.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace zllio {

constexpr char kImageMapVariable[] = "ZORVLLIO_IMAGES";
constexpr int kMaxImageDrives = 8;  // per kind: floppies, hard disks
constexpr size_t kMaxImagePath = 260;
constexpr uint32_t kImageSectorLength = 512;

struct ImageEntry {
    bool present;
    char path[kMaxImagePath];
};

struct ImageMap {
    ImageEntry floppies[kMaxImageDrives];
    ImageEntry hardDisks[kMaxImageDrives];
    int floppyCount;    // floppies 0 .. count - 1 are all present
    int hardDiskCount;  // likewise
};

// Reads the map's text into `map`. False when the text is malformed (an
// unknown drive, a path too long, a gap in the numbering): then the library
// serves nothing rather than some other set of disks.
bool ParseImageMap(const char* text, ImageMap* map);

struct Geometry {
    uint32_t cylinders;
    uint32_t heads;
    uint32_t sectorsPerTrack;
    uint64_t totalSectors;
    uint32_t bytesPerSector;
};

// A floppy image of a standard size gets that format's geometry (1.44 MB:
// 80 cylinders, 2 heads, 18 sectors); another size is taken as 1.44 MB
// geometry cut to its length. A hard-disk image gets the translation of 255
// heads of 63 sectors every partitioning tool uses.
Geometry FloppyImageGeometry(uint64_t imageLength);
Geometry HardDiskImageGeometry(uint64_t imageLength);

// The block that a CHS address names under `geometry`; false when the
// address is outside the geometry or the disk.
bool ChsToBlock(const Geometry& geometry, uint32_t cylinder, uint32_t head, uint32_t sector, uint64_t* block);

}  // namespace zllio
