// core/engine/engine_disk_services_win32.cpp
// Every service is cdecl and takes the context word first; sector addresses
// come as the engine passes them: head, cylinder and sector, or sector 0 with
// a logical block in the cylinder word.
#include "core/engine/engine_disk_services_win32.h"

#include <atomic>
#include <cstdint>

namespace zorva::engine {
namespace {

// Each service loads this pointer afresh on every call. While it is null, every sector and block
// service returns -1 and both count services return 0.
std::atomic<boot::DiskAccess*> g_access{nullptr};

// The engine marks "no pointer" with either 0 or 0xFFFFFFFF, and both give null. For Geometry this
// means a missing out-slot arrives as a null pointer rather than being refused.
template <typename T>
T* Pointer(uint32_t word)
{
    return word == 0 || word == 0xFFFFFFFFu ? nullptr : reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

// The engine passes head before cylinder, but SectorAddress is built cylinder first. For example,
// head 1, cylinder 0, sector 1 becomes {0, 1, 1}.
boot::SectorAddress Address(uint32_t head, uint32_t cylinder, uint32_t sector)
{
    return boot::SectorAddress{cylinder, head, sector};
}

int32_t ZORVA_CDECL ServiceCheckSectors(int32_t, uint32_t disk, uint32_t head, uint32_t cylinder, uint32_t sector,
                                        uint32_t count)
{
    boot::DiskAccess* access = g_access.load();
    return access != nullptr ? access->CheckSectors(disk, Address(head, cylinder, sector), count) : -1;
}

int32_t ZORVA_CDECL ServiceReadSectors(int32_t, uint32_t disk, uint32_t head, uint32_t cylinder, uint32_t sector,
                                       uint32_t count, uint32_t buffer)
{
    boot::DiskAccess* access = g_access.load();
    uint8_t* bytes = Pointer<uint8_t>(buffer);
    if (access == nullptr || bytes == nullptr)
        return -1;
    return access->ReadSectors(disk, Address(head, cylinder, sector), count, bytes);
}

int32_t ZORVA_CDECL ServiceWriteSectors(int32_t, uint32_t disk, uint32_t head, uint32_t cylinder, uint32_t sector,
                                        uint32_t count, uint32_t buffer)
{
    boot::DiskAccess* access = g_access.load();
    const uint8_t* bytes = Pointer<const uint8_t>(buffer);
    if (access == nullptr || bytes == nullptr)
        return -1;
    return access->WriteSectors(disk, Address(head, cylinder, sector), count, bytes);
}

int32_t ZORVA_CDECL ServiceDiskGeometry(int32_t, uint32_t disk, uint32_t lastHead, uint32_t lastCylinder,
                                        uint32_t sectorsPerTrack, uint32_t hardDisks)
{
    boot::DiskAccess* access = g_access.load();
    if (access == nullptr)
        return -1;
    return access->Geometry(disk, Pointer<uint32_t>(lastHead), Pointer<uint32_t>(lastCylinder),
                            Pointer<uint32_t>(sectorsPerTrack), Pointer<uint32_t>(hardDisks));
}

int32_t ZORVA_CDECL ServiceHardDiskCount(int32_t)
{
    boot::DiskAccess* access = g_access.load();
    return access != nullptr ? access->HardDiskCount() : 0;
}

int32_t ZORVA_CDECL ServiceFirstHardDisk(int32_t)
{
    boot::DiskAccess* access = g_access.load();
    return access != nullptr ? access->FirstHardDiskIndex() : 0;
}

// The block position comes as two 32-bit words, low and high. The last argument of TransferBlock
// is false here and true only in ServiceWriteBlock, which picks the direction.
int32_t ZORVA_CDECL ServiceReadBlock(int32_t, uint32_t disk, uint32_t low, uint32_t high, uint32_t buffer)
{
    boot::DiskAccess* access = g_access.load();
    return access != nullptr ? access->TransferBlock(disk, low, high, Pointer<uint8_t>(buffer), false) : -1;
}

int32_t ZORVA_CDECL ServiceWriteBlock(int32_t, uint32_t disk, uint32_t low, uint32_t high, uint32_t buffer)
{
    boot::DiskAccess* access = g_access.load();
    return access != nullptr ? access->TransferBlock(disk, low, high, Pointer<uint8_t>(buffer), true) : -1;
}

// Service addresses are stored as 32-bit words, which can hold a function pointer only in the
// 32-bit program.
template <typename Function>
uint32_t AddressOf(Function function)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(function));
}

}  // namespace

// An atomic store lets service threads see the change without a lock. A service that has already
// loaded the old pointer still calls through it, so the object must stay alive past the moment
// null is stored.
void SetDiskAccess(boot::DiskAccess* access)
{
    g_access.store(access);
}

// Only the function field of these eight entries is written. The table must be large enough to
// index every kSvc disk constant.
void InstallDiskServices(ServiceEntry* entries)
{
    entries[kSvcCheckSectors].function = AddressOf(&ServiceCheckSectors);
    entries[kSvcReadSectors].function = AddressOf(&ServiceReadSectors);
    entries[kSvcWriteSectors].function = AddressOf(&ServiceWriteSectors);
    entries[kSvcDiskGeometry].function = AddressOf(&ServiceDiskGeometry);
    entries[kSvcHardDiskCount].function = AddressOf(&ServiceHardDiskCount);
    entries[kSvcFirstHardDisk].function = AddressOf(&ServiceFirstHardDisk);
    entries[kSvcDiskReadBlock].function = AddressOf(&ServiceReadBlock);
    entries[kSvcDiskWriteBlock].function = AddressOf(&ServiceWriteBlock);
}

}  // namespace zorva::engine
