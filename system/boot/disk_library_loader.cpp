// system/boot/disk_library_loader.cpp
#include "system/boot/disk_library_loader.h"

#include <utility>

#include "common/byte_order.h"

namespace zorva::boot {
namespace {

// Every export but LLIOi_Init and LLIOi_DeInit must be there.
constexpr DiskLibraryExport kRequiredExports[] = {
    DiskLibraryExport::kGetLibId,         DiskLibraryExport::kGetFloppyDevCount, DiskLibraryExport::kGetHardDevCount,
    DiskLibraryExport::kGetPhysDriveInfo, DiskLibraryExport::kOpenPhysDrive,     DiskLibraryExport::kClosePhysDrive,
    DiskLibraryExport::kReadPhysSector,   DiskLibraryExport::kWritePhysSector,
};

// LLIOi_Init and LLIOi_DeInit are optional, so they are left out here and tested for at their own
// calls.
bool HasRequiredExports(const DiskLibraryModule& module)
{
    for (const DiskLibraryExport which : kRequiredExports) {
        if (!module.HasExport(which))
            return false;
    }
    return true;
}

bool ReportsOurId(DiskLibraryModule& module)
{
    uint8_t record[kLibraryIdRecordLength] = {};
    StoreLe32(record, kLibraryIdRecordLength);
    // The answer is not looked at; the record starts zeroed, so a library that fills nothing shows
    // id 0 and is refused.
    module.GetLibId(record);
    // The id sits in the word after the length, and the word after that must be non-zero.
    return LoadLe32(record + 4) == kDiskLibraryId && LoadLe32(record + 8) != 0;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // An empty folder gives the bare name; a separator is added only when the folder lacks one.
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/')
        return folder + name;
    return folder + "\\" + name;
}

}  // namespace

const char* DiskLibraryExportName(DiskLibraryExport which)
{
    static const char* const kNames[kDiskLibraryExportCount] = {
        "LLAC_GetLibID",         "LLIOi_Init",
        "LLIOi_DeInit",          "LLIOi_GetFloppyDevCount",
        "LLIOi_GetHardDevCount", "LLIOi_GetPhysDriveInfo",
        "LLIOi_OpenPhysDrive",   "LLIOi_ClosePhysDrive",
        "LLIOi_ReadPhysSector",  "LLIOi_WritePhysSector",
    };
    // Indexed by the enumerators' order, so this list and the enum must stay in the same order.
    return kNames[static_cast<int>(which)];
}

DiskLibraryLoader::DiskLibraryLoader(DiskLibraryPlatform& platform, std::string fileName)
    : platform_(platform), fileName_(std::move(fileName))
{
}

DiskLibraryLoader::~DiskLibraryLoader() = default;

int32_t DiskLibraryLoader::Load(const std::string& folder)
{
    // Another Load is allowed only once every earlier load has been initialised: counts 1/1 become
    // 2/1 here, and Init then brings them to 2/2.
    if (loadCount_ != initCount_)
        return kLibraryOutOfStep;
    // Already loaded: only counted, and the module already held is kept.
    if (module_ != nullptr) {
        ++loadCount_;
        return kLibraryAlreadyDone;
    }
    if (fileName_.empty())
        return kLibraryCannotLoad;
    std::unique_ptr<DiskLibraryModule> module =
        platform_.LoadModule(JoinPath(folder.empty() ? platform_.ProgramFolder() : folder, fileName_));
    // A library without LLAC_GetLibID cannot say what it is; one that says
    // it is another library, or lacks a call, is not used.
    if (module == nullptr || !module->HasExport(DiskLibraryExport::kGetLibId) || !ReportsOurId(*module) ||
        !HasRequiredExports(*module))
        return kLibraryCannotLoad;
    // The module is kept only after passing every check; a rejected one is destroyed on return
    // with loadCount_ unchanged.
    module_ = std::move(module);
    ++loadCount_;
    return kLibraryDone;
}

int32_t DiskLibraryLoader::Init(int32_t argument)
{
    // Init must follow exactly one Load that has no Init yet.
    if (loadCount_ != initCount_ + 1)
        return kLibraryOutOfStep;
    if (initCount_ > 0) {
        ++initCount_;
        return kLibraryAlreadyDone;
    }
    // Only the first Init reaches the library, and a library without LLIOi_Init counts as
    // initialised.
    const int32_t answer = module_->HasExport(DiskLibraryExport::kInit) ? module_->Init(0, argument) : kLibraryDone;
    // On failure initCount_ stays behind, so device calls stay blocked until the load is undone.
    if (answer == kLibraryDone)
        ++initCount_;
    return answer;
}

int32_t DiskLibraryLoader::LoadAndInit(const std::string& folder, int32_t argument)
{
    const int32_t loaded = Load(folder);
    if (loaded != kLibraryDone && loaded != kLibraryAlreadyDone)
        return loaded;
    const int32_t initialised = Init(argument);
    // A failed Init leaves the load one ahead; Unload takes it back, and at counts 0/0 the module
    // is dropped.
    if (initialised != kLibraryDone && initialised != kLibraryAlreadyDone)
        Unload();
    return initialised;
}

int32_t DiskLibraryLoader::DeInit()
{
    if (loadCount_ < 1)
        return kLibraryOutOfStep;
    if (initCount_ == 0)
        return kLibraryNotLoaded;
    // Only the last DeInit reaches the library; afterwards loadCount_ exceeds initCount_, which
    // blocks device calls until Unload evens the counts.
    if (--initCount_ > 0)
        return kLibraryStillReferenced;
    if (module_->HasExport(DiskLibraryExport::kDeInit))
        module_->DeInit();
    return kLibraryDone;
}

int32_t DiskLibraryLoader::Unload()
{
    if (loadCount_ == 0)
        return kLibraryNotLoaded;
    if (--loadCount_ > 0)
        return kLibraryStillReferenced;
    // The module is dropped only when no initialisation is outstanding.
    if (initCount_ > 0)
        return kLibraryOutOfStep;
    module_.reset();
    return kLibraryDone;
}

int32_t DiskLibraryLoader::DeviceCallBlocked() const
{
    // Between a Load and its Init, or a DeInit and its Unload, the counts differ and device calls
    // are refused.
    if (loadCount_ != initCount_)
        return kLibraryOutOfStep;
    return module_ == nullptr ? kLibraryNotLoaded : kLibraryDone;
}

int32_t DiskLibraryLoader::GetPhysDriveInfo(int32_t index, uint8_t* record)
{
    const int32_t blocked = DeviceCallBlocked();
    return blocked != kLibraryDone ? blocked : module_->GetPhysDriveInfo(index, record);
}

int32_t DiskLibraryLoader::OpenPhysDrive(int32_t index, int32_t mode, uint32_t* handle)
{
    const int32_t blocked = DeviceCallBlocked();
    return blocked != kLibraryDone ? blocked : module_->OpenPhysDrive(index, mode, handle);
}

int32_t DiskLibraryLoader::ClosePhysDrive(uint32_t handle)
{
    const int32_t blocked = DeviceCallBlocked();
    return blocked != kLibraryDone ? blocked : module_->ClosePhysDrive(handle);
}

int32_t DiskLibraryLoader::ReadPhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head,
                                          uint32_t sector, uint32_t count, uint8_t* buffer, uint32_t bufferLength)
{
    const int32_t blocked = DeviceCallBlocked();
    return blocked != kLibraryDone
               ? blocked
               : module_->ReadPhysSector(handle, addressing, cylinder, head, sector, count, buffer, bufferLength);
}

int32_t DiskLibraryLoader::WritePhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head,
                                           uint32_t sector, uint32_t count, const uint8_t* buffer)
{
    const int32_t blocked = DeviceCallBlocked();
    return blocked != kLibraryDone
               ? blocked
               : module_->WritePhysSector(handle, addressing, cylinder, head, sector, count, buffer);
}

int32_t DiskLibraryLoader::GetFloppyDevCount()
{
    // A blocked call answers 0 rather than a loader code, which would read as a drive count;
    // DriveIndex then sees no floppies.
    return DeviceCallBlocked() != kLibraryDone ? 0 : module_->GetFloppyDevCount();
}

int32_t DiskLibraryLoader::GetHardDevCount()
{
    return DeviceCallBlocked() != kLibraryDone ? 0 : module_->GetHardDevCount();
}

}  // namespace zorva::boot
