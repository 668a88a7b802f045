// components/llio/image_map.cpp
#include "components/llio/image_map.h"

namespace zllio {
namespace {

// Compares without regard to case by lowering only the text's letters, so `prefix` must be given
// in lower case: "FD0=" and "Hd1=" match "fd" and "hd". A text shorter than the prefix stops at
// its terminator, which differs from any prefix letter.
bool StartsWith(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix) {
        const char a = (*text >= 'A' && *text <= 'Z') ? static_cast<char>(*text - 'A' + 'a') : *text;
        if (a != *prefix)
            return false;
    }
    return true;
}

// Empties both tables and both counts, so a rejected map serves no drives at all rather than a
// partial set.
void Clear(ImageMap* map)
{
    for (int i = 0; i < kMaxImageDrives; ++i) {
        map->floppies[i].present = false;
        map->floppies[i].path[0] = '\0';
        map->hardDisks[i].present = false;
        map->hardDisks[i].path[0] = '\0';
    }
    map->floppyCount = 0;
    map->hardDiskCount = 0;
}

bool Reject(ImageMap* map)
{
    Clear(map);
    return false;
}

// The number of drives numbered 0, 1, 2, ... without a break: for fd0, fd1 and fd3 it is 2.
int CountFromStart(const ImageEntry* entries)
{
    int count = 0;
    while (count < kMaxImageDrives && entries[count].present)
        ++count;
    return count;
}

bool AnyAfter(const ImageEntry* entries, int from)
{
    for (int i = from; i < kMaxImageDrives; ++i) {
        if (entries[i].present)
            return true;
    }
    return false;
}

}  // namespace

// Each entry is copied straight into its numbered slot. Only after the whole text is read are the
// counts set and gaps looked for. A null text is an empty, valid map.
bool ParseImageMap(const char* text, ImageMap* map)
{
    Clear(map);
    if (text == nullptr)
        return true;
    const char* at = text;
    while (*at != '\0') {
        // Empty entries, as in ";;" or a trailing ";", are skipped.
        if (*at == ';') {
            ++at;
            continue;
        }
        ImageEntry* kind = nullptr;
        if (StartsWith(at, "fd"))
            kind = map->floppies;
        else if (StartsWith(at, "hd"))
            kind = map->hardDisks;
        // The drive digit must be 0 to 7 (kMaxImageDrives is 8) and be followed at once by '='. So
        // "fd8=x" or "hd0 =x" rejects the whole map.
        if (kind == nullptr || at[2] < '0' || at[2] >= '0' + kMaxImageDrives || at[3] != '=')
            return Reject(map);
        ImageEntry& entry = kind[at[2] - '0'];
        at += 4;
        size_t length = 0;
        while (at[length] != '\0' && at[length] != ';')
            ++length;
        // The map is rejected for an empty path, for a path that would not fit kMaxImagePath with
        // its terminator, and for a second entry for the same drive.
        if (length == 0 || length >= kMaxImagePath || entry.present)
            return Reject(map);
        for (size_t i = 0; i < length; ++i)
            entry.path[i] = at[i];
        entry.path[length] = '\0';
        entry.present = true;
        at += length;
    }
    map->floppyCount = CountFromStart(map->floppies);
    map->hardDiskCount = CountFromStart(map->hardDisks);
    // With fd0 and fd2 the floppy count is 1 while fd2 is still present, so the map is rejected.
    if (AnyAfter(map->floppies, map->floppyCount) || AnyAfter(map->hardDisks, map->hardDiskCount))
        return Reject(map);
    return true;
}

Geometry FloppyImageGeometry(uint64_t imageLength)
{
    struct Format {
        uint64_t length;
        uint32_t cylinders, heads, sectorsPerTrack;
    };
    static const Format kFormats[] = {
        {368640, 40, 2, 9}, {737280, 80, 2, 9}, {1228800, 80, 2, 15}, {1474560, 80, 2, 18}, {2949120, 80, 2, 36},
    };
    // Starts from 1.44 MB geometry, which the table overrides for a standard size. totalSectors
    // always comes from the length: 737280 bytes gives 1440 sectors, with 80/2/9 taken from the
    // table.
    Geometry geometry{80, 2, 18, imageLength / kImageSectorLength, kImageSectorLength};
    for (const Format& format : kFormats) {
        if (format.length == imageLength) {
            geometry.cylinders = format.cylinders;
            geometry.heads = format.heads;
            geometry.sectorsPerTrack = format.sectorsPerTrack;
        }
    }
    return geometry;
}

Geometry HardDiskImageGeometry(uint64_t imageLength)
{
    Geometry geometry{0, 255, 63, imageLength / kImageSectorLength, kImageSectorLength};
    // One cylinder is 255 * 63 = 16065 sectors. A 10 MiB image (20480 sectors) gets 1 cylinder,
    // and so does anything under 16065 sectors. The count is clamped to fit 32 bits.
    const uint64_t cylinders = geometry.totalSectors / (255 * 63);
    geometry.cylinders =
        cylinders == 0 ? 1 : (cylinders > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(cylinders));
    return geometry;
}

bool ChsToBlock(const Geometry& geometry, uint32_t cylinder, uint32_t head, uint32_t sector, uint64_t* block)
{
    if (sector < 1 || sector > geometry.sectorsPerTrack || head >= geometry.heads)
        return false;
    // Sectors count from 1, heads and cylinders from 0. On 80/2/18 geometry, cylinder 1, head 1,
    // sector 1 is block (1 * 2 + 1) * 18 + 0 = 54. The cylinder is checked only indirectly,
    // through the total sector count.
    const uint64_t found =
        (static_cast<uint64_t>(cylinder) * geometry.heads + head) * geometry.sectorsPerTrack + (sector - 1);
    if (found >= geometry.totalSectors)
        return false;
    *block = found;
    return true;
}

}  // namespace zllio
