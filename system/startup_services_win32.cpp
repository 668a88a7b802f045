// system/startup_services_win32.cpp
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "util/file_copy.h"
#include "system/startup_services.h"

namespace zorva::startup_services {
namespace {

// The information class passed to NtSetInformationProcess in AllowDataExecution;
// kExecuteOptionEnable is the value written with it.
constexpr ULONG kProcessExecuteFlags = 34;
constexpr ULONG kExecuteOptionEnable = 2;
constexpr char kMemoryManagementKey[] =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management\\";

// The DOS IOCTL register block of VWIN32 (28 bytes).
struct DiocRegisters {
    // The field order is the register layout the device reads and writes back. The static_assert
    // below checks only the total size, so a reordering would still compile.
    DWORD ebx;
    DWORD edx;
    DWORD ecx;
    DWORD eax;
    DWORD edi;
    DWORD esi;
    DWORD flags;
};
static_assert(sizeof(DiocRegisters) == 28, "the VWIN32 register block");
// kVwin32DosIoctl is the control code for DeviceIoControl. kCarryFlag is tested in the returned
// flags.
constexpr DWORD kVwin32DosIoctl = 1;
constexpr DWORD kCarryFlag = 1;

// Fills the register block with the function and the buffer address and sends it through the
// device, which writes the block back. The carry bit is set on entry, so a reply that leaves it
// set counts as failure; success needs both DeviceIoControl and a cleared carry.
bool AskSwapFile(HANDLE device, DWORD function, char* path)
{
    DiocRegisters registers{};
    registers.eax = 0x440D;
    registers.ecx = function;
    registers.edx = static_cast<DWORD>(reinterpret_cast<uintptr_t>(path));
    registers.flags = kCarryFlag;
    DWORD returned = 0;
    return DeviceIoControl(device, kVwin32DosIoctl, &registers, sizeof registers, &registers,
                           sizeof registers, &returned, nullptr) &&
           (registers.flags & kCarryFlag) == 0;
}

bool CollectWin9x()
{
    // The handle is only used for the two requests and is closed before the result is examined.
    HANDLE device = CreateFileA("\\\\.\\VWIN32", 0, 0, nullptr, 0, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return false;
    char path[MAX_PATH] = {};
    // The second function is asked only when the first fails (short-circuit), and both use the
    // same buffer.
    const bool found = AskSwapFile(device, 0x486E, path) || AskSwapFile(device, 0x086E, path);
    CloseHandle(device);
    if (!found)
        return false;
    // Forces a terminator in case the reply filled the whole buffer.
    path[MAX_PATH - 1] = '\0';
    // An empty reply still returns true but leaves the collected list as it was.
    if (path[0] != '\0')
        SetPagingFiles({path});
    return true;
}

// Reads the multi-string value into a zeroed buffer with two spare bytes. A missing key, a failed
// read, a value larger than the buffer or a value of another type returns false and keeps the old
// list.
bool CollectWinNt()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMemoryManagementKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // Two spare bytes keep the last string terminated whatever the value holds.
    char data[kMaxPagingFilesValue + 2] = {};
    DWORD type = 0;
    // On input this is the room offered. On success it holds the bytes written, which bounds the
    // parse.
    DWORD length = kMaxPagingFilesValue;
    const LONG read =
        RegQueryValueExA(key, "PagingFiles", nullptr, &type, reinterpret_cast<BYTE*>(data), &length);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_MULTI_SZ)
        return false;
    SetPagingFiles(ParsePagingFilesValue(data, length));
    return true;
}

// Reads the whole file in one ReadFile call. *text is changed only on success, and an empty file
// succeeds without reading.
bool ReadWholeFile(const std::string& path, std::string* text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = false;
    LARGE_INTEGER size{};
    // Sizes of 0x10000000 bytes or more are refused, which keeps the DWORD cast of the length
    // exact.
    if (GetFileSizeEx(file, &size) && size.QuadPart < 0x10000000) {
        std::string content(static_cast<size_t>(size.QuadPart), '\0');
        DWORD done = 0;
        if (content.empty() ||
            (ReadFile(file, &content[0], static_cast<DWORD>(content.size()), &done, nullptr) &&
             done == content.size())) {
            *text = std::move(content);
            ok = true;
        }
    }
    CloseHandle(file);
    return ok;
}

}  // namespace

// Looks the routine up at run time. A missing module or export returns quietly, and the call's
// status is ignored.
void AllowDataExecution()
{
    using SetInformationProcess = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG);
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr)
        return;
    // Going through a plain function-pointer type turns the GetProcAddress result into the
    // four-argument signature.
    const auto set = reinterpret_cast<SetInformationProcess>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "NtSetInformationProcess")));
    if (set == nullptr)
        return;
    ULONG value = kExecuteOptionEnable;
    set(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)), kProcessExecuteFlags, &value, sizeof value);
}

// Any platform id other than the two handled returns false without touching the list.
bool CollectPagingFiles(unsigned platformId)
{
    if (platformId == VER_PLATFORM_WIN32_WINDOWS)
        return CollectWin9x();
    if (platformId == VER_PLATFORM_WIN32_NT)
        return CollectWinNt();
    return false;
}

// Binds the shared walk to ReadWholeFile and CopyFileThroughMapping, so only the parsing and
// logging are shared with tests.
void CopyListedFiles(const std::string& listFile, const std::string& quarantineFolder)
{
    CopyListedFiles(listFile, quarantineFolder, &ReadWholeFile,
                    [](const std::string& source, const std::string& target) {
                        return zorva::CopyFileThroughMapping(source.c_str(), target.c_str(), false);
                    });
}

}  // namespace zorva::startup_services
