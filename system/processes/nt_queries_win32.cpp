// system/processes/nt_queries_win32.cpp
#include "system/processes/nt_queries_win32.h"

#include <algorithm>

#include "system/processes/process_limits.h"

namespace zorva::processes {
namespace {

using NtStatus = LONG;
using QuerySystemInformation = NtStatus(WINAPI*)(ULONG infoClass, PVOID buffer, ULONG length, PULONG returned);
using QueryObjectInformation = NtStatus(WINAPI*)(HANDLE object, ULONG infoClass, PVOID buffer, ULONG length,
                                                 PULONG returned);

// The information classes passed to the native queries: the system's process list, a process's
// basic information and a thread's start address.
constexpr ULONG kSystemProcessInformation = 5;
constexpr ULONG kProcessBasicInformation = 0;
constexpr ULONG kThreadWin32StartAddress = 9;
// The status the system query gives when the buffer is too small; only this status leads to
// another try.
constexpr NtStatus kStatusInfoLengthMismatch = static_cast<NtStatus>(0xC0000004);

// Each entry point is null when ntdll does not export it, so every caller checks its pointer
// before the call.
struct NtFunctions {
    QuerySystemInformation querySystem = nullptr;
    QueryObjectInformation queryProcess = nullptr;
    QueryObjectInformation queryThread = nullptr;
};

template <typename Function>
Function Export(HMODULE module, const char* name)
{
    // A null module gives null without calling GetProcAddress; the cast through void* converts the
    // returned FARPROC to the function type.
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

const NtFunctions& Nt()
{
    // Resolved once, on first use; initialising a function-local static is thread-safe in C++11,
    // so concurrent first callers share one lookup.
    static const NtFunctions functions = [] {
        const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        return NtFunctions{Export<QuerySystemInformation>(ntdll, "ZwQuerySystemInformation"),
                           Export<QueryObjectInformation>(ntdll, "ZwQueryInformationProcess"),
                           Export<QueryObjectInformation>(ntdll, "NtQueryInformationThread")};
    }();
    return functions;
}

}  // namespace

bool QueryProcessRecords(std::vector<ProcessRecord>* records)
{
    if (!Nt().querySystem)
        return false;
    // Growth example: 0x20000 bytes is too small and the system reports 0x30000, so the next try
    // uses max(0x30000, 0x40000) = 0x40000; at most kProcessRecordsQueries tries, none above
    // kProcessRecordsMaxLength.
    size_t length = kProcessRecordsFirstLength;
    for (int query = 0; query < kProcessRecordsQueries && length <= kProcessRecordsMaxLength; ++query) {
        std::vector<uint8_t> buffer(length);
        ULONG reported = 0;
        const NtStatus status =
            Nt().querySystem(kSystemProcessInformation, buffer.data(), static_cast<ULONG>(length), &reported);
        if (status == 0) {
            // The reported size is used only when it is nonzero and smaller than the buffer;
            // otherwise the whole buffer is parsed.
            const size_t filled = reported != 0 && reported < length ? reported : length;
            std::vector<ProcessRecord> parsed = ParseProcessRecords(
                buffer.data(), filled, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer.data())));
            // A successful call that yields no record counts as a failure, so the caller can fall
            // back to another listing.
            if (parsed.empty())
                return false;
            *records = std::move(parsed);
            return true;
        }
        if (status != kStatusInfoLengthMismatch)
            return false;
        // Processes that start before the next call need room as well.
        length = std::max<size_t>(reported, 2 * length);
    }
    return false;
}

bool EnvironmentBlockAddress(HANDLE process, uint32_t* address)
{
    // Laid out field by field like the process basic information answer; only the environment
    // block address is used.
    struct BasicInformation {
        NtStatus exitStatus;
        PVOID environmentBlock;
        ULONG_PTR affinityMask;
        LONG basePriority;
        ULONG_PTR processId;
        ULONG_PTR parentProcessId;
    } information = {};
    ULONG returned = 0;
    if (!Nt().queryProcess ||
        Nt().queryProcess(process, kProcessBasicInformation, &information, sizeof information, &returned) != 0 ||
        !information.environmentBlock)
        return false;
    *address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(information.environmentBlock));
    return true;
}

bool ThreadStartAddress(HANDLE thread, uint32_t* address)
{
    PVOID start = nullptr;
    ULONG returned = 0;
    // The start address is written into a pointer-sized buffer, then narrowed to 32 bits.
    if (!Nt().queryThread || Nt().queryThread(thread, kThreadWin32StartAddress, &start, sizeof start, &returned) != 0)
        return false;
    *address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(start));
    return true;
}

std::string FileApiText(const std::u16string& text)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "the system's wide characters are UTF-16 units");
    if (text.empty())
        return {};
    // The code page follows the file functions, so converted names match what the ANSI file and
    // snapshot functions use.
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int units = static_cast<int>(text.size());
    // The first call only measures the converted length; a conversion that fails gives an empty
    // string.
    const int length = WideCharToMultiByte(codePage, 0, wide, units, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string converted(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, wide, units, &converted[0], length, nullptr, nullptr);
    return converted;
}

}  // namespace zorva::processes
