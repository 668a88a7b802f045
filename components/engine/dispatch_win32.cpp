// components/engine/dispatch_win32.cpp
// The DLL's two entry points. ZORVA_InitDll keeps a copy of the program's
// service table and builds the engine's Host over it; EngineDispatch turns the
// 32-bit words of each command into the calls of engine_core.h. i386 only:
// pointers travel as 32-bit words.
#include <stdint.h>

#include "components/engine/engine_core.h"
#include "components/engine/engine_internal.h"
#include "core/engine/engine_api.h"

#if !defined(__i386__)
#error "the engine's dispatch passes pointers as 32-bit words: i386 only"
#endif

namespace {

namespace api = zorva::engine;

using Service0 = int32_t(ZORVA_CDECL*)(int32_t context);
using Service1 = int32_t(ZORVA_CDECL*)(int32_t context, int32_t);
using Service2 = int32_t(ZORVA_CDECL*)(int32_t context, int32_t, int32_t);
using Service3 = int32_t(ZORVA_CDECL*)(int32_t context, int32_t, int32_t, int32_t);
using Service6 = int32_t(ZORVA_CDECL*)(int32_t context, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

// Filled by ZORVA_InitDll. Every CallN reads its function from here.
api::ServiceEntry g_services[api::kServiceCount];

// A pointer fits one word only because the build is i386, which the #error check above enforces.
int32_t Word(const void* pointer)
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Going through uint32_t zero-extends a negative word instead of sign-extending it into the
// pointer-sized integer.
template <typename T>
T* Pointer(int32_t word)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(word)));
}

// Each CallN casts the stored entry to a cdecl function taking a context word first, always passed
// as 0. The arity must agree with the entry's argCount, which ZORVA_InitDll checks for the
// required entries.
int32_t Call0(int index)
{
    return reinterpret_cast<Service0>(g_services[index].function)(0);
}

int32_t Call1(int index, int32_t a)
{
    return reinterpret_cast<Service1>(g_services[index].function)(0, a);
}

int32_t Call2(int index, int32_t a, int32_t b)
{
    return reinterpret_cast<Service2>(g_services[index].function)(0, a, b);
}

int32_t Call3(int index, int32_t a, int32_t b, int32_t c)
{
    return reinterpret_cast<Service3>(g_services[index].function)(0, a, b, c);
}

int32_t Call6(int index, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f)
{
    return reinterpret_cast<Service6>(g_services[index].function)(0, a, b, c, d, e, f);
}

// The program answers 0 or -1 when it has no memory; both become nullptr.
void* Allocate(uint32_t size)
{
    const int32_t memory = Call1(api::kSvcAllocate, static_cast<int32_t>(size));
    return memory == -1 || memory == 0 ? nullptr : Pointer<void>(memory);
}

void Release(void* memory)
{
    Call1(api::kSvcFree, Word(memory));
}

// An answer of 0 means the open failed and becomes kNoFile.
zeng::FileHandle OpenFile(const char* name, int32_t mode)
{
    const int32_t file = Call2(api::kSvcOpenFile, Word(name), mode);
    return file == 0 ? zeng::kNoFile : file;
}

void CloseFile(zeng::FileHandle file)
{
    Call1(api::kSvcCloseFile, file);
}

int32_t Read(zeng::FileHandle file, void* buffer, uint32_t count)
{
    return Call3(api::kSvcRead, file, Word(buffer), static_cast<int32_t>(count));
}

int32_t Write(zeng::FileHandle file, const void* buffer, uint32_t count)
{
    return Call3(api::kSvcWrite, file, Word(buffer), static_cast<int32_t>(count));
}

// Only -1 counts as failure. Any other answer becomes 0.
int32_t Seek(zeng::FileHandle file, uint32_t offset)
{
    return Call2(api::kSvcSeekSet, file, static_cast<int32_t>(offset)) == -1 ? -1 : 0;
}

// The program's answer is passed through unchanged.
int32_t FileSize(zeng::FileHandle file)
{
    return Call1(api::kSvcFileSize, file);
}

// Any nonzero answer becomes -1.
int32_t SetEndOfFile(zeng::FileHandle file, uint32_t length)
{
    return Call2(api::kSvcSetEndOfFile, file, static_cast<int32_t>(length)) == 0 ? 0 : -1;
}

int32_t DeleteFile(const char* name)
{
    return Call1(api::kSvcDelete, Word(name)) == 0 ? 0 : -1;
}

int32_t GetFileTime(zeng::FileHandle file, uint32_t* dosDate, uint32_t* dosTime)
{
    // The program writes DOS date and time as 16-bit values into 32-bit words.
    *dosDate = 0;
    *dosTime = 0;
    // The words were zeroed first and are masked after, so nothing outside the low 16 bits
    // survives, whatever the program writes there.
    const int32_t done = Call3(api::kSvcGetFileTime, file, Word(dosDate), Word(dosTime));
    *dosDate &= 0xFFFF;
    *dosTime &= 0xFFFF;
    return done == 0 ? 0 : -1;
}

int32_t SetFileTime(zeng::FileHandle file, uint32_t dosDate, uint32_t dosTime)
{
    // Unlike the neighbouring services, the program's answer is returned as it is.
    return Call3(api::kSvcSetFileTime, file, static_cast<int32_t>(dosDate), static_cast<int32_t>(dosTime));
}

zeng::FileHandle CreateTempFile(char* nameOut)
{
    // The program writes the temporary file's name into nameOut. An answer of 0 becomes kNoFile.
    const int32_t file = Call1(api::kSvcTempFile, Word(nameOut));
    return file == 0 ? zeng::kNoFile : file;
}

int32_t PackedFound(const char* packerName, int32_t kind, const char* objectName)
{
    return Call3(api::kSvcPackedFound, Word(packerName), kind, Word(objectName));
}

void DetectionFound(const char* objectName, int32_t flags, const char* detectionName)
{
    Call3(api::kSvcDetectionFound, Word(objectName), flags, Word(detectionName));
}

// The second argument is always 0. The answer comes back unchanged, and CureBootObject takes 1 as
// agreement.
int32_t Question(int32_t kind)
{
    return Call2(api::kSvcQuestion, kind, 0);
}

int32_t ProgressTick()
{
    return Call0(api::kSvcProgressTick);
}

int32_t GetAttributes(const char* name)
{
    return Call1(api::kSvcGetAttributes, Word(name));
}

// Entries 22 and 23 are used only when the program's table has them.
bool HasService(int index)
{
    // The same test ZORVA_InitDll applies to the required entries: a nonzero function whose
    // argCount equals the count the API expects.
    return g_services[index].function != 0 && g_services[index].argCount == api::kServiceArgCounts[index];
}

int32_t ReadSectors(uint32_t disk, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count, uint8_t* buffer)
{
    // Checked on each call because ZORVA_InitDll does not require this entry. A missing entry, or
    // any nonzero answer, gives -1.
    if (!HasService(api::kSvcReadSectors))
        return -1;
    return Call6(api::kSvcReadSectors, static_cast<int32_t>(disk), static_cast<int32_t>(head),
                 static_cast<int32_t>(cylinder), static_cast<int32_t>(sector), static_cast<int32_t>(count),
                 Word(buffer)) == 0
               ? 0
               : -1;
}

int32_t WriteSectors(uint32_t disk, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                     const uint8_t* buffer)
{
    // Same rule as ReadSectors: without the entry, the write fails and CureBootObject reports
    // kResCannotCure.
    if (!HasService(api::kSvcWriteSectors))
        return -1;
    return Call6(api::kSvcWriteSectors, static_cast<int32_t>(disk), static_cast<int32_t>(head),
                 static_cast<int32_t>(cylinder), static_cast<int32_t>(sector), static_cast<int32_t>(count),
                 Word(buffer)) == 0
               ? 0
               : -1;
}

// The platform's WideCharToMultiByte, found through entry 50 the first time
// a name needs it (kernel32 is loaded in every process).
using WideToMultiByte = int(__attribute__((stdcall)) *)(uint32_t codePage, uint32_t flags, const uint16_t* wide,
                                                        int wideCount, char* out, int outBytes, const char* defaultChar,
                                                        int32_t* usedDefault);
constexpr uint32_t kOemCodePage = 1;         // CP_OEMCP
constexpr uint32_t kNoBestFitChars = 0x400;  // WC_NO_BEST_FIT_CHARS: no look-alikes
// Stays null when the lookup fails. g_conversionLookedUp then keeps the lookup from being tried
// again.
WideToMultiByte g_wideToMultiByte;
bool g_conversionLookedUp;

// Returns the number of OEM bytes written to out. It returns 0 when the function is unavailable,
// the code point is above 0x10FFFF, the conversion fails or used a default character, or the bytes
// exceed capacity.
uint32_t OemCharacter(uint32_t codePoint, char* out, uint32_t capacity)
{
    if (!g_conversionLookedUp) {
        g_conversionLookedUp = true;
        const api::ServiceEntry& lookup = g_services[api::kSvcModuleExport];
        if (lookup.function != 0 && lookup.argCount == api::kServiceArgCounts[api::kSvcModuleExport]) {
            // Entry 50 is optional, so its function and argCount are tested here before the single
            // call.
            const int32_t address = Call2(api::kSvcModuleExport, Word("kernel32.dll"), Word("WideCharToMultiByte"));
            if (address != -1 && address != 0)
                g_wideToMultiByte = Pointer<__typeof__(*g_wideToMultiByte)>(address);
        }
    }
    if (g_wideToMultiByte == nullptr || codePoint > 0x10FFFF)
        return 0;
    uint16_t units[2];
    int count = 1;
    // A code point above 0xFFFF becomes a surrogate pair. For example, 0x1F600 - 0x10000 = 0xF600,
    // whose top bits 0x3D give 0xD83D and whose low 10 bits 0x200 give 0xDE00.
    if (codePoint >= 0x10000) {
        units[0] = static_cast<uint16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        units[1] = static_cast<uint16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<uint16_t>(codePoint);
    }
    char converted[8];
    int32_t lacking = 0;
    // lacking turns nonzero when a default character was substituted, and such a conversion counts
    // as failed.
    const int bytes = g_wideToMultiByte(kOemCodePage, kNoBestFitChars, units, count, converted,
                                        static_cast<int>(sizeof(converted)), nullptr, &lacking);
    if (bytes <= 0 || lacking != 0 || static_cast<uint32_t>(bytes) > capacity)
        return 0;
    for (int i = 0; i < bytes; ++i)
        out[i] = converted[i];
    return static_cast<uint32_t>(bytes);
}

// clang-format off
constexpr zeng::Host kServiceHost = {
    &Allocate,       &Release,
    &OpenFile,       &CloseFile,    &Read,         &Write,       &Seek,          &FileSize,
    &SetEndOfFile,   &DeleteFile,   &GetFileTime,  &SetFileTime, &CreateTempFile,
    &PackedFound,    &DetectionFound, &Question,   &ProgressTick, &GetAttributes,
    &OemCharacter,   &ReadSectors,  &WriteSectors,
};

// The entries the engine calls; ZORVA_InitDll refuses a table without them.
constexpr int kRequiredServices[] = {
    api::kSvcAllocate,       api::kSvcFree,
    api::kSvcOpenFile,       api::kSvcCloseFile,   api::kSvcRead,        api::kSvcWrite,
    api::kSvcSeekSet,        api::kSvcFileSize,    api::kSvcSetEndOfFile, api::kSvcDelete,
    api::kSvcGetFileTime,    api::kSvcSetFileTime, api::kSvcTempFile,
    api::kSvcPackedFound,    api::kSvcDetectionFound, api::kSvcQuestion, api::kSvcProgressTick,
    api::kSvcGetAttributes,
};
// clang-format on

}  // namespace

// Each command's arguments are read from the list as 32-bit words, in the order that command
// defines. The leading context word is ignored. Unknown commands return kResultFailure, and so
// does every null pointer argument except the record given to CloseContainer.
extern "C" int32_t ZORVA_CDECL EngineDispatch(int32_t, int32_t command, ...)
{
    __builtin_va_list args;
    __builtin_va_start(args, command);
    int32_t result = api::kResultFailure;
    switch (command) {
    case api::kCmdLoadDatabase: {
        const char* path = Pointer<const char>(__builtin_va_arg(args, int32_t));
        result = path != nullptr ? zeng::LoadDatabaseCommand(path) : api::kResultFailure;
        break;
    }
    case api::kCmdEndLoading:
        result = zeng::EndLoadingCommand();
        break;
    case api::kCmdUnloadDatabases:
        result = zeng::UnloadDatabasesCommand();
        break;
    case api::kCmdShutdown:
        zeng::ShutdownCommand();
        result = 0;
        break;
    case api::kCmdScanFile: {
        const int32_t cureAllowed = __builtin_va_arg(args, int32_t);
        const int32_t heuristic = __builtin_va_arg(args, int32_t);
        const char* path = Pointer<const char>(__builtin_va_arg(args, int32_t));
        result = path != nullptr ? zeng::ScanFileCommand(cureAllowed, heuristic, path) : api::kResultFailure;
        break;
    }
    case api::kCmdScanBoot: {
        const int32_t cureAllowed = __builtin_va_arg(args, int32_t);
        const int32_t heuristic = __builtin_va_arg(args, int32_t);
        const uint32_t disk = static_cast<uint32_t>(__builtin_va_arg(args, int32_t));
        const api::BootObjectRecord* record = Pointer<const api::BootObjectRecord>(__builtin_va_arg(args, int32_t));
        const uint8_t* sector = Pointer<const uint8_t>(__builtin_va_arg(args, int32_t));
        // A record shorter than the API struct is refused, so each field read below lies within
        // the length the program gave.
        if (record == nullptr || sector == nullptr || record->length < sizeof(api::BootObjectRecord))
            break;
        // record->name is itself a 32-bit word, turned back into a pointer like the others.
        const zeng::BootObjectInfo object{
            record->kind,          disk,
            record->head,          record->cylinder,
            record->sector,        record->partitionType,
            record->bootIndicator, Pointer<const char>(static_cast<int32_t>(record->name))};
        result = zeng::ScanBootCommand(cureAllowed, heuristic, object, sector);
        break;
    }
    case api::kCmdVersion:
        result = zeng::kEngineVersion;
        break;
    case api::kCmdContainerType: {
        const char* path = Pointer<const char>(__builtin_va_arg(args, int32_t));
        result = path != nullptr ? zeng::ContainerType(path) : api::kResultFailure;
        break;
    }
    case api::kCmdOpenContainer:
        result = zeng::OpenContainer(__builtin_va_arg(args, int32_t));
        break;
    case api::kCmdNextMember: {
        uint8_t* record = Pointer<uint8_t>(__builtin_va_arg(args, int32_t));
        const int32_t wanted = __builtin_va_arg(args, int32_t);
        result = record != nullptr ? zeng::NextMember(record, wanted) : api::kResultFailure;
        break;
    }
    case api::kCmdScanMember: {
        uint8_t* record = Pointer<uint8_t>(__builtin_va_arg(args, int32_t));
        const int32_t heuristic = __builtin_va_arg(args, int32_t);
        result = record != nullptr ? zeng::ScanMember(record, heuristic) : api::kResultFailure;
        break;
    }
    case api::kCmdCloseContainer:
        zeng::CloseContainer(Pointer<uint8_t>(__builtin_va_arg(args, int32_t)));
        result = 0;
        break;
    case api::kCmdApiVersion:
        result = zeng::kEngineApiVersion;
        break;
    case api::kCmdDetection: {
        char* buffer = Pointer<char>(__builtin_va_arg(args, int32_t));
        result = buffer != nullptr ? zeng::DetectionCommand(buffer) : api::kResultFailure;
        break;
    }
    default:  // 16: memory is not scanned by this engine
        break;
    }
    __builtin_va_end(args);
    return result;
}

// Refuses a null table, one with fewer than kServiceCount entries, or one whose required entries
// are missing or have the wrong argCount. The last two parameters are ignored.
extern "C" int32_t ZORVA_CDECL ZORVA_InitDll(const api::ServiceEntry* services, int32_t count, const int32_t*, int32_t)
{
    if (services == nullptr || count < api::kServiceCount)
        return api::kResultFailure;
    for (int index : kRequiredServices)
        if (services[index].function == 0 || services[index].argCount != api::kServiceArgCounts[index])
            return api::kResultFailure;
    // The copy happens only after every check passes, so a refused call leaves any earlier table
    // untouched.
    for (int i = 0; i < api::kServiceCount; ++i)
        g_services[i] = services[i];
    zeng::StartEngine(&kServiceHost);
    // The program receives the dispatch function's address as a word, which is why a failure must
    // be a value that is not a valid address.
    return Word(reinterpret_cast<const void*>(&EngineDispatch));
}
