// report/log_platform_win32.cpp
#include "report/log_platform_win32.h"

#include "util/file_replace_win32.h"
#include "util/local_date_time_win32.h"
#include "util/scoped_handle_win32.h"

#include <new>
#include <vector>

namespace zorva::report {
namespace {

constexpr int kFolderPersonal = 5;  // CSIDL_PERSONAL: the user's documents

// Owns the handle that OpenAppend returns and closes it in its destructor. Copying is deleted so
// that the handle is closed only once.
class Win32LogStream final : public LogStream {
public:
    explicit Win32LogStream(HANDLE file) : file_(file) {}
    ~Win32LogStream() override { CloseHandle(file_); }
    Win32LogStream(const Win32LogStream&) = delete;
    Win32LogStream& operator=(const Win32LogStream&) = delete;

    // SetFilePointer can return INVALID_SET_FILE_POINTER as a valid position, so the seek counts
    // as failed only when GetLastError also reports an error.
    bool Write(const char* data, size_t length) override
    {
        // Append mode: another instance may have written since our last line.
        if (SetFilePointer(file_, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
            return false;
        // WriteFile takes a DWORD count, so the text goes out in chunks of at most 0x10000000
        // bytes. For example, 0x18000000 bytes take two calls: 0x10000000, then 0x08000000. A
        // short write advances the data and continues; a write of zero bytes fails instead of
        // looping forever.
        while (length > 0) {
            DWORD written = 0;
            const DWORD chunk = length > 0x10000000u ? 0x10000000u : static_cast<DWORD>(length);
            if (!WriteFile(file_, data, chunk, &written, nullptr) || written == 0)
                return false;
            data += written;
            length -= written;
        }
        return true;
    }
    // Our own buffer is the only one: written text is already with the system.
    bool Flush() override { return true; }

private:
    HANDLE file_;
};

using FileHandle = ScopedHandle;

// Reads at most 255 bytes: size starts one below the buffer so a terminator always fits. Values of
// any type other than REG_SZ or REG_EXPAND_SZ are refused.
bool ReadRegistryString(HKEY root, const char* path, const char* name, std::string* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char data[256] = {};
    DWORD type = 0;
    DWORD size = sizeof(data) - 1;
    const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // A stored registry string need not end in a null, so one is placed at the returned byte
    // count; the clamp keeps that index inside the buffer.
    data[size < sizeof(data) ? size : sizeof(data) - 1] = '\0';
    *value = data;
    return true;
}

// GetProcAddress hands out a generic function pointer; going through void*
// states that the export's real type is known to us.
template <typename Function>
Function ExportOf(HMODULE module, const char* name)
{
    // A module that failed to load gives a null function, so callers need to test only the
    // returned pointer.
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

// If shell32.dll cannot be loaded, specialFolderPath_ stays null and DocumentsFolder returns
// false.
Win32LogPlatform::Win32LogPlatform()
{
    shell_ = LoadLibraryA("shell32.dll");
    specialFolderPath_ = ExportOf<SpecialFolderPathFunction>(shell_, "SHGetSpecialFolderPathA");
}

Win32LogPlatform::~Win32LogPlatform()
{
    if (shell_ != nullptr)
        FreeLibrary(shell_);
}

bool Win32LogPlatform::GetEnvironment(const std::string& name, std::string* value) const
{
    // The first call, with no buffer, returns the size needed including the terminator, or zero
    // when the variable is missing. The second call returns the characters copied. A result larger
    // than needed means the value grew between the calls, and it is treated as failure.
    const DWORD needed = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    if (needed == 0)
        return false;
    std::vector<char> buffer(needed + 1);
    const DWORD length = GetEnvironmentVariableA(name.c_str(), buffer.data(), needed + 1);
    if (length == 0 || length > needed)
        return false;
    value->assign(buffer.data(), length);
    return true;
}

bool Win32LogPlatform::DocumentsFolder(std::string* folder) const
{
    if (specialFolderPath_ == nullptr)
        return false;
    char path[MAX_PATH + 1] = {};
    // FALSE asks the shell not to create the folder; an empty path counts as unknown.
    if (!specialFolderPath_(nullptr, path, kFolderPersonal, FALSE) || path[0] == '\0')
        return false;
    *folder = path;
    return true;
}

bool Win32LogPlatform::IsFolder(const std::string& path) const
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32LogPlatform::Exists(const std::string& path) const
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32LogPlatform::CreateFolder(const std::string& path)
{
    // A folder that already exists counts as created, so a repeated call for the same path
    // succeeds.
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::unique_ptr<LogStream> Win32LogPlatform::OpenAppend(const std::string& path, uint32_t* error)
{
    // OPEN_ALWAYS creates a missing file. The shared read and write access lets other processes
    // read and append while the file is open. The position is moved to the end by each Write, not
    // here.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return nullptr;
    }
    return std::make_unique<Win32LogStream>(file);
}

bool Win32LogPlatform::Truncate(const std::string& path)
{
    // OPEN_ALWAYS makes truncating a missing file create it empty. Moving to offset 0 and setting
    // the end there cuts the length to zero.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    return SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(file.Get());
}

bool Win32LogPlatform::FileLength(const std::string& path, uint64_t* length)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    DWORD high = 0;
    // The high 32 bits come back through `high`; high 1 with low 0x10 gives 0x100000010.
    // INVALID_FILE_SIZE is a legal low part, so it is an error only when GetLastError says so.
    const DWORD low = GetFileSize(file.Get(), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return false;
    *length = (static_cast<uint64_t>(high) << 32) | low;
    return true;
}

bool Win32LogPlatform::ReadRange(const std::string& path, uint64_t offset, size_t length, std::string* bytes)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    // The 64-bit offset is split for SetFilePointer: 0x100000005 becomes high 1 and low 5.
    LONG high = static_cast<LONG>(offset >> 32);
    if (SetFilePointer(file.Get(), static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return false;
    std::string data;
    // A length too large to allocate is reported as false rather than letting bad_alloc escape.
    try {
        data.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_t done = 0;
    while (done < length) {
        DWORD read = 0;
        const size_t left = length - done;
        const DWORD chunk = left > 0x10000000u ? 0x10000000u : static_cast<DWORD>(left);
        // A read of zero bytes means the file ended before `length` bytes, so the call fails.
        // `bytes` is swapped in only after a full read, so it is left untouched on any failure.
        if (!ReadFile(file.Get(), &data[done], chunk, &read, nullptr) || read == 0)
            return false;
        done += read;
    }
    bytes->swap(data);
    return true;
}

bool Win32LogPlatform::Rewrite(const std::string& path, const std::string& bytes)
{
    return ReplaceFileWhole(path, bytes, FILE_ATTRIBUTE_ARCHIVE);
}

std::string Win32LogPlatform::SystemErrorText(uint32_t error) const
{
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof(text) - 1, nullptr);
    std::string result(text, length);
    // System texts usually end in CR LF, which is trimmed here. A code the system has no text for
    // still shows as its decimal number.
    while (!result.empty() && (result.back() == '\r' || result.back() == '\n' || result.back() == ' '))
        result.pop_back();
    if (result.empty()) {
        char number[32];
        wsprintfA(number, "%lu", static_cast<unsigned long>(error));
        result = number;
    }
    return result;
}

std::string Win32LogPlatform::ToOem(const std::string& text) const
{
    if (text.empty())
        return text;
    // The output is one byte per input byte, so a buffer of the same size suffices. If the
    // conversion fails, the text is returned unconverted.
    std::string converted(text.size(), '\0');
    if (!CharToOemBuffA(text.data(), &converted[0], static_cast<DWORD>(text.size())))
        return text;
    return converted;
}

LocalDateTime Win32LogPlatform::Now() const
{
    return LocalDateTimeNow();
}

bool Win32LogPlatform::ComputerName(std::string* name) const
{
    char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof(buffer);
    if (!GetComputerNameA(buffer, &size))
        return false;
    // On success `size` holds the length without the terminator, hence the explicit assign.
    name->assign(buffer, size);
    return true;
}

bool Win32LogPlatform::UserName(std::string* name) const
{
    char buffer[257] = {};
    DWORD size = sizeof(buffer);
    if (!GetUserNameA(buffer, &size))
        return false;
    *name = buffer;
    return true;
}

OsVersionData Win32LogPlatform::OsVersion() const
{
    OsVersionData data;
    OSVERSIONINFOEXA extended{};
    extended.dwOSVersionInfoSize = sizeof(extended);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The extended structure is tried first. Systems that reject its size get a second try with
    // the basic one, leaving `extended` false and the suite and product type unset. If both tries
    // fail, the default facts are returned.
    if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&extended))) {
        data.extended = true;
        data.suiteMask = extended.wSuiteMask;
        data.productType = extended.wProductType;
    } else {
        extended.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&extended)))
            return data;
    }
#pragma GCC diagnostic pop
    data.platformId = extended.dwPlatformId;
    data.major = extended.dwMajorVersion;
    data.minor = extended.dwMinorVersion;
    data.build = extended.dwBuildNumber;
    data.servicePack = extended.szCSDVersion;

    if (data.platformId == VER_PLATFORM_WIN32_NT) {
        const char* currentVersion = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
        ReadRegistryString(HKEY_LOCAL_MACHINE, currentVersion, "EditionID", &data.editionId);
        ReadRegistryString(HKEY_LOCAL_MACHINE, currentVersion, "ProductName", &data.productName);
        // The product type is read from the registry only when the extended call did not supply
        // it. Failed registry reads leave their strings as they were.
        if (!data.extended)
            ReadRegistryString(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions",
                               "ProductType", &data.registryProductType);
    }

    SYSTEM_INFO system{};
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    using NativeInfoFunction = void(WINAPI*)(LPSYSTEM_INFO);
    using Wow64Function = BOOL(WINAPI*)(HANDLE, PBOOL);
    // GetNativeSystemInfo is looked up at run time because older kernels lack it. Unlike
    // GetSystemInfo, it reports the machine's architecture even to a 32-bit process under WOW64.
    // Any other architecture leaves the default.
    auto nativeInfo = ExportOf<NativeInfoFunction>(kernel, "GetNativeSystemInfo");
    if (nativeInfo != nullptr)
        nativeInfo(&system);
    else
        GetSystemInfo(&system);
    if (system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64)
        data.architecture = Architecture::kX64;
    else if (system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64)
        data.architecture = Architecture::kIA64;
    auto isWow64 = ExportOf<Wow64Function>(kernel, "IsWow64Process");
    BOOL wow64 = FALSE;
    // If IsWow64Process is missing or fails, `wow64` keeps its default.
    if (isWow64 != nullptr && isWow64(GetCurrentProcess(), &wow64))
        data.wow64 = wow64 != FALSE;
    return data;
}

}  // namespace zorva::report
