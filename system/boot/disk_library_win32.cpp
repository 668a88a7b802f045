// system/boot/disk_library_win32.cpp
#include "system/boot/disk_library_win32.h"

#include <windows.h>

#include <vector>

namespace zorva::boot {
namespace {

// Every export type below is declared with this calling convention, so each call into the loaded
// library uses cdecl whatever the compiler's default is.
#define ZORVA_LLIO_CDECL __attribute__((cdecl))
using GetLibIdCall = int32_t(ZORVA_LLIO_CDECL*)(uint8_t* record);
using InitCall = int32_t(ZORVA_LLIO_CDECL*)(int32_t reserved, int32_t argument);
using DeInitCall = void(ZORVA_LLIO_CDECL*)();
using CountCall = int32_t(ZORVA_LLIO_CDECL*)();
using DriveInfoCall = int32_t(ZORVA_LLIO_CDECL*)(int32_t index, uint8_t* record);
using OpenCall = int32_t(ZORVA_LLIO_CDECL*)(int32_t index, int32_t mode, uint32_t* handle);
using CloseCall = int32_t(ZORVA_LLIO_CDECL*)(uint32_t handle);
using ReadCall = int32_t(ZORVA_LLIO_CDECL*)(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head,
                                            uint32_t sector, uint32_t count, uint8_t* buffer, uint32_t bufferLength,
                                            int32_t reserved);
using WriteCall = int32_t(ZORVA_LLIO_CDECL*)(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head,
                                             uint32_t sector, uint32_t count, const uint8_t* buffer, int32_t reserved);

// Wraps one loaded module. It looks up all exports once, when constructed, and each method then
// forwards to its export. When the module lacks that export, a method returns -1, except DeInit,
// which does nothing.
class Win32DiskLibraryModule final : public DiskLibraryModule {
public:
    explicit Win32DiskLibraryModule(HMODULE module) : module_(module)
    {
        // Looks up each export index from 0 to kDiskLibraryExportCount - 1 by its name. A name the
        // module lacks leaves nullptr in its slot, so HasExport reports false for it and the
        // forwarding methods fall back to -1.
        for (int i = 0; i < kDiskLibraryExportCount; ++i)
            exports_[i] = GetProcAddress(module_, DiskLibraryExportName(static_cast<DiskLibraryExport>(i)));
    }
    // The wrapper owns the module handle. Once it is freed, every address held in exports_ points
    // into unloaded code.
    ~Win32DiskLibraryModule() override { FreeLibrary(module_); }
    // Copying is deleted because two copies would each call FreeLibrary on the same handle.
    Win32DiskLibraryModule(const Win32DiskLibraryModule&) = delete;
    Win32DiskLibraryModule& operator=(const Win32DiskLibraryModule&) = delete;

    bool HasExport(DiskLibraryExport which) const override { return exports_[static_cast<int>(which)] != nullptr; }
    int32_t GetLibId(uint8_t* record) override
    {
        auto call = Export<GetLibIdCall>(DiskLibraryExport::kGetLibId);
        return call != nullptr ? call(record) : -1;
    }
    int32_t Init(int32_t reserved, int32_t argument) override
    {
        auto call = Export<InitCall>(DiskLibraryExport::kInit);
        return call != nullptr ? call(reserved, argument) : -1;
    }
    void DeInit() override
    {
        if (auto call = Export<DeInitCall>(DiskLibraryExport::kDeInit))
            call();
    }
    int32_t GetFloppyDevCount() override
    {
        auto call = Export<CountCall>(DiskLibraryExport::kGetFloppyDevCount);
        return call != nullptr ? call() : -1;
    }
    int32_t GetHardDevCount() override
    {
        auto call = Export<CountCall>(DiskLibraryExport::kGetHardDevCount);
        return call != nullptr ? call() : -1;
    }
    int32_t GetPhysDriveInfo(int32_t index, uint8_t* record) override
    {
        auto call = Export<DriveInfoCall>(DiskLibraryExport::kGetPhysDriveInfo);
        return call != nullptr ? call(index, record) : -1;
    }
    int32_t OpenPhysDrive(int32_t index, int32_t mode, uint32_t* handle) override
    {
        auto call = Export<OpenCall>(DiskLibraryExport::kOpenPhysDrive);
        return call != nullptr ? call(index, mode, handle) : -1;
    }
    int32_t ClosePhysDrive(uint32_t handle) override
    {
        auto call = Export<CloseCall>(DiskLibraryExport::kClosePhysDrive);
        return call != nullptr ? call(handle) : -1;
    }
    // The library's trailing reserved argument is always passed as 0. The caller's buffer length
    // goes through unchanged.
    int32_t ReadPhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head, uint32_t sector,
                           uint32_t count, uint8_t* buffer, uint32_t bufferLength) override
    {
        auto call = Export<ReadCall>(DiskLibraryExport::kReadPhysSector);
        return call != nullptr ? call(handle, addressing, cylinder, head, sector, count, buffer, bufferLength, 0) : -1;
    }
    // The write export takes no buffer length, so the caller must supply count sectors of data in
    // buffer.
    int32_t WritePhysSector(uint32_t handle, int32_t addressing, uint32_t cylinder, uint32_t head, uint32_t sector,
                            uint32_t count, const uint8_t* buffer) override
    {
        auto call = Export<WriteCall>(DiskLibraryExport::kWritePhysSector);
        return call != nullptr ? call(handle, addressing, cylinder, head, sector, count, buffer, 0) : -1;
    }

private:
    // Turns the stored FARPROC into the typed function pointer by casting through a plain function
    // pointer type. An empty slot stays nullptr, which is why callers test the result before
    // calling.
    template <typename Call>
    Call Export(DiskLibraryExport which) const
    {
        return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(exports_[static_cast<int>(which)]));
    }

    HMODULE module_;
    // Starts with every slot at nullptr. The constructor then overwrites each slot with the lookup
    // result.
    FARPROC exports_[kDiskLibraryExportCount] = {};
};

}  // namespace

// Returns nullptr when the library cannot be loaded. On success the new wrapper takes ownership of
// the handle and frees it when destroyed.
std::unique_ptr<DiskLibraryModule> Win32DiskLibraryPlatform::LoadModule(const std::string& path)
{
    // A library on a drive without a medium must not stop the scan with a box.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(path.c_str());
    SetErrorMode(previous);
    if (module == nullptr)
        return nullptr;
    return std::make_unique<Win32DiskLibraryModule>(module);
}

// Returns the running executable's folder with its trailing separator, for example
// "C:\Tools\scan.exe" gives "C:\Tools\". The result is empty when the name cannot be read or holds
// no slash or backslash.
std::string Win32DiskLibraryPlatform::ProgramFolder()
{
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::string();
        // A length equal to the buffer size means the name was cut short. The buffer then doubles
        // (260, then 520, and so on) and the call is repeated until the whole name fits.
        if (length < buffer.size()) {
            std::string path(buffer.data(), length);
            const size_t slash = path.find_last_of("\\/");
            return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace zorva::boot
