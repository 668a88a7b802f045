// components/llio/llio_disks_win32.cpp
#include "components/llio/llio_disks_win32.h"

#include <winioctl.h>

namespace zllio {
namespace {

// One drive the library serves: the path to open, and whether it is an image file or a device. An
// image's geometry comes from its size, using floppy formats when `floppy` is set; a device's
// geometry comes from the platform.
struct Drive {
    char path[kMaxImagePath];
    bool image;
    bool floppy;
};

// An open drive; a null handle marks the slot free. The geometry is fetched once, at open, and
// every later read and write checks against it.
struct OpenDriveSlot {
    HANDLE handle;
    Geometry geometry;
};

struct Disks {
    Drive floppies[kMaxFloppies];
    Drive hardDisks[kMaxHardDisks];
    int floppyCount;
    int hardDiskCount;
    OpenDriveSlot open[kMaxOpenDrives];
};

// With static storage it starts zeroed: every slot is free and there are no drives.
Disks g_disks;  // the library's whole state; the program calls from one thread at a time

// Copies at most kMaxImagePath - 1 characters and always terminates, so a longer text is cut
// short.
void CopyText(char* to, const char* from)
{
    size_t i = 0;
    for (; from[i] != '\0' && i + 1 < kMaxImagePath; ++i)
        to[i] = from[i];
    to[i] = '\0';
}

// Appends the number in one or two digits: 12 gives "\\.\PhysicalDrive12". Callers pass numbers
// below kMaxHardDisks (16), so two digits suffice.
void PhysicalDrivePath(int number, char* path)
{
    CopyText(path, "\\\\.\\PhysicalDrive");
    size_t at = 0;
    while (path[at] != '\0')
        ++at;
    if (number >= 10)
        path[at++] = static_cast<char>('0' + number / 10);
    path[at++] = static_cast<char>('0' + number % 10);
    path[at] = '\0';
}

// Library indexes cover the floppies first, then the hard disks. With 2 floppies, index 3 is hard
// disk 1, and any index from 2 + hardDiskCount on is out of range.
const Drive* DriveAt(int32_t index)
{
    if (index < 0)
        return nullptr;
    if (index < g_disks.floppyCount)
        return &g_disks.floppies[index];
    const int32_t hard = index - g_disks.floppyCount;
    return hard < g_disks.hardDiskCount ? &g_disks.hardDisks[hard] : nullptr;
}

HANDLE OpenPath(const char* path, DWORD access)
{
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

// A file smaller than one 512-byte sector is refused.
bool ImageGeometry(HANDLE file, bool floppy, Geometry* geometry)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart < static_cast<LONGLONG>(kImageSectorLength))
        return false;
    const uint64_t length = static_cast<uint64_t>(size.QuadPart);
    *geometry = floppy ? FloppyImageGeometry(length) : HardDiskImageGeometry(length);
    return true;
}

bool DeviceGeometry(HANDLE device, Geometry* geometry)
{
    DISK_GEOMETRY disk;
    DWORD returned = 0;
    if (!DeviceIoControl(device, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &disk, sizeof(disk), &returned, nullptr))
        return false;
    geometry->cylinders = static_cast<uint32_t>(disk.Cylinders.QuadPart);
    geometry->heads = disk.TracksPerCylinder;
    geometry->sectorsPerTrack = disk.SectorsPerTrack;
    geometry->bytesPerSector = disk.BytesPerSector;
    geometry->totalSectors =
        static_cast<uint64_t>(disk.Cylinders.QuadPart) * disk.TracksPerCylinder * disk.SectorsPerTrack;
    // The whole length where the platform gives it: the geometry's cylinders
    // leave out the last partial one.
    GET_LENGTH_INFORMATION length;
    // The length replaces the CHS product only when the sector size is known, since the length is
    // divided by it.
    if (disk.BytesPerSector != 0 &&
        DeviceIoControl(device, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof(length), &returned, nullptr))
        geometry->totalSectors = static_cast<uint64_t>(length.Length.QuadPart) / disk.BytesPerSector;
    // A zero sector size, head count or sectors per track leaves no usable block or byte
    // arithmetic. Such a drive counts as having no geometry.
    return geometry->bytesPerSector != 0 && geometry->heads != 0 && geometry->sectorsPerTrack != 0;
}

bool GeometryOf(const Drive& drive, HANDLE handle, Geometry* geometry)
{
    return drive.image ? ImageGeometry(handle, drive.floppy, geometry) : DeviceGeometry(handle, geometry);
}

// Each configured image is opened once, only to confirm that it opens. The counts are published
// only after all of them did, so any failure leaves no drives.
int32_t FindImages(const char* text)
{
    ImageMap map;
    // The map allows 8 drives of each kind, but only kMaxFloppies and kMaxHardDisks slots exist
    // here.
    if (!ParseImageMap(text, &map) || map.floppyCount > kMaxFloppies || map.hardDiskCount > kMaxHardDisks)
        return kInitBadImageMap;
    for (int kind = 0; kind < 2; ++kind) {
        const bool floppy = kind == 0;
        const int count = floppy ? map.floppyCount : map.hardDiskCount;
        for (int i = 0; i < count; ++i) {
            const ImageEntry& entry = floppy ? map.floppies[i] : map.hardDisks[i];
            HANDLE file = OpenPath(entry.path, GENERIC_READ);
            if (file == INVALID_HANDLE_VALUE) {
                const DWORD error = GetLastError();
                ForgetDisks();
                // An error code of 0 is turned into 1, so a failure can never read as kInitDone.
                return error == ERROR_ACCESS_DENIED ? kInitAccessDenied : static_cast<int32_t>(error ? error : 1);
            }
            CloseHandle(file);
            Drive& drive = floppy ? g_disks.floppies[i] : g_disks.hardDisks[i];
            CopyText(drive.path, entry.path);
            drive.image = true;
            drive.floppy = floppy;
        }
    }
    g_disks.floppyCount = map.floppyCount;
    g_disks.hardDiskCount = map.hardDiskCount;
    return kInitDone;
}

// Relies on the counts being zero on entry, which FindDisks ensures by calling ForgetDisks first.
int32_t FindPhysicalDisks()
{
    for (char letter = 'A'; letter <= 'B'; ++letter) {
        const char root[] = {letter, ':', '\\', '\0'};
        // Only those of A: and B: that the platform reports as removable count, so there are at
        // most kMaxFloppies floppies.
        if (GetDriveTypeA(root) != DRIVE_REMOVABLE)
            continue;
        Drive& drive = g_disks.floppies[g_disks.floppyCount++];
        const char device[] = {'\\', '\\', '.', '\\', letter, ':', '\0'};
        CopyText(drive.path, device);
        drive.image = false;
        drive.floppy = true;
    }
    for (int number = 0; number < kMaxHardDisks; ++number) {
        Drive& drive = g_disks.hardDisks[number];
        PhysicalDrivePath(number, drive.path);
        HANDLE device = OpenPath(drive.path, 0);  // no access: only whether the disk is there
        // Probing stops at the first number that does not open, so disks after a gap in the
        // numbering are not served.
        if (device == INVALID_HANDLE_VALUE)
            break;
        CloseHandle(device);
        drive.image = false;
        drive.floppy = false;
        ++g_disks.hardDiskCount;
    }
    if (g_disks.hardDiskCount == 0)
        return kInitDone;
    // Reading a disk's sectors needs an administrator's rights.
    HANDLE first = OpenPath(g_disks.hardDisks[0].path, GENERIC_READ);
    if (first == INVALID_HANDLE_VALUE) {
        const bool denied = GetLastError() == ERROR_ACCESS_DENIED;
        // Any failure here drops every drive. Only a refusal is reported; any other error yields
        // kInitDone with no drives.
        ForgetDisks();
        return denied ? kInitAccessDenied : kInitDone;
    }
    CloseHandle(first);
    return kInitDone;
}

OpenDriveSlot* SlotOf(uint32_t handle)
{
    // Handles are slot numbers 1 to kMaxOpenDrives, so 0 is never a valid handle.
    if (handle == 0 || handle > kMaxOpenDrives || g_disks.open[handle - 1].handle == nullptr)
        return nullptr;
    return &g_disks.open[handle - 1];
}

bool Seek(HANDLE file, uint64_t offset)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
}

}  // namespace

int32_t FindDisks()
{
    ForgetDisks();
    // Holds 16 entries of "fdN=", the longest path and a separator, plus a terminator: 8 * 2 * 265
    // + 1 = 4241 bytes.
    char text[kMaxImageDrives * 2 * (kMaxImagePath + 5) + 1];
    const DWORD length = GetEnvironmentVariableA(kImageMapVariable, text, sizeof(text));
    // When the buffer is too small the call returns the size it needs, which is at least the
    // buffer's size. An over-long map is therefore refused rather than read cut short.
    if (length >= sizeof(text))
        return kInitBadImageMap;
    // An unset or empty variable gives 0, and the machine's own disks are used.
    if (length > 0)
        return FindImages(text);
    return FindPhysicalDisks();
}

void ForgetDisks()
{
    // Every open handle is closed, so all handles given out earlier stop being valid.
    for (OpenDriveSlot& slot : g_disks.open) {
        if (slot.handle != nullptr)
            CloseHandle(slot.handle);
        slot.handle = nullptr;
    }
    g_disks.floppyCount = 0;
    g_disks.hardDiskCount = 0;
}

int32_t FloppyCount()
{
    return g_disks.floppyCount;
}

int32_t HardDiskCount()
{
    return g_disks.hardDiskCount;
}

bool DriveGeometry(int32_t index, Geometry* geometry)
{
    const Drive* drive = DriveAt(index);
    if (drive == nullptr)
        return false;
    // A device is opened with no access rights, which is enough to ask its geometry.
    HANDLE handle = OpenPath(drive->path, drive->image ? GENERIC_READ : 0);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GeometryOf(*drive, handle, geometry);
    CloseHandle(handle);
    return known;
}

bool OpenDrive(int32_t index, uint32_t* handle)
{
    const Drive* drive = DriveAt(index);
    if (drive == nullptr)
        return false;
    // The first free slot is taken. When all kMaxOpenDrives slots are in use, opening fails.
    for (uint32_t i = 0; i < kMaxOpenDrives; ++i) {
        OpenDriveSlot& slot = g_disks.open[i];
        if (slot.handle != nullptr)
            continue;
        // Write access where the platform grants it (a write-protected
        // floppy, a read-only image): reading needs none.
        HANDLE opened = OpenPath(drive->path, GENERIC_READ | GENERIC_WRITE);
        if (opened == INVALID_HANDLE_VALUE)
            opened = OpenPath(drive->path, GENERIC_READ);
        if (opened == INVALID_HANDLE_VALUE)
            return false;
        if (!GeometryOf(*drive, opened, &slot.geometry)) {
            CloseHandle(opened);
            return false;
        }
        slot.handle = opened;
        *handle = i + 1;
        return true;
    }
    return false;
}

bool CloseDrive(uint32_t handle)
{
    OpenDriveSlot* slot = SlotOf(handle);
    if (slot == nullptr)
        return false;
    const bool closed = CloseHandle(slot->handle) != FALSE;
    // The slot is freed even when closing fails.
    slot->handle = nullptr;
    return closed;
}

bool OpenDriveGeometry(uint32_t handle, Geometry* geometry)
{
    const OpenDriveSlot* slot = SlotOf(handle);
    if (slot == nullptr)
        return false;
    *geometry = slot->geometry;
    return true;
}

bool ReadDriveSectors(uint32_t handle, uint64_t block, uint32_t count, void* buffer, uint32_t bufferLength)
{
    const OpenDriveSlot* slot = SlotOf(handle);
    // The range must lie within the geometry's sectors: on a 2880-sector floppy, block 2879 with
    // count 2 fails.
    if (slot == nullptr || count == 0 || block + count > slot->geometry.totalSectors)
        return false;
    const uint64_t bytes = static_cast<uint64_t>(count) * slot->geometry.bytesPerSector;
    // The byte count must fit both the caller's buffer and the DWORD length that ReadFile takes.
    // For example, 4 sectors of 512 bytes need a buffer of 2048.
    if (bytes > bufferLength || bytes > 0x7FFFFFFF)
        return false;
    DWORD done = 0;
    return Seek(slot->handle, block * slot->geometry.bytesPerSector) &&
           ReadFile(slot->handle, buffer, static_cast<DWORD>(bytes), &done, nullptr) && done == bytes;
}

bool WriteDriveSectors(uint32_t handle, uint64_t block, uint32_t count, const void* buffer)
{
    const OpenDriveSlot* slot = SlotOf(handle);
    if (slot == nullptr || count == 0 || block + count > slot->geometry.totalSectors)
        return false;
    const uint64_t bytes = static_cast<uint64_t>(count) * slot->geometry.bytesPerSector;
    if (bytes > 0x7FFFFFFF)
        return false;
    DWORD done = 0;
    // A short read or write fails the call. Writes are flushed so the sectors are on the disk
    // before success is reported.
    return Seek(slot->handle, block * slot->geometry.bytesPerSector) &&
           WriteFile(slot->handle, buffer, static_cast<DWORD>(bytes), &done, nullptr) && done == bytes &&
           FlushFileBuffers(slot->handle);
}

}  // namespace zllio
