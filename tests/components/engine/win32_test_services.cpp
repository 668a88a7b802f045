// tests/components/engine/win32_test_services.cpp
#include "tests/components/engine/win32_test_services.h"

#include <windows.h>

#include <cstdio>

#include "core/engine/engine_dispatch.h"

namespace engine_test {

namespace {

namespace api = zorva::engine;

// Shared by every service here and handed out by TestServices, so tests set answers and read
// recorded calls through it.
TestServiceState g_state;

// Sign-extends the word back to a handle, so -1 becomes INVALID_HANDLE_VALUE again.
HANDLE AsHandle(int32_t word)
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(word));
}

// INVALID_HANDLE_VALUE narrows to -1, so a failed CreateFileA answers -1.
int32_t Word(HANDLE handle)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(handle));
}

template <typename T>
T* Pointer(int32_t word)
{
    // Zero-extends through uint32_t, so only addresses below 4 GiB pass through these services
    // intact.
    return reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(word)));
}

// A service that only succeeds; the first parameter of every service is ignored here.
int32_t ZORVA_CDECL Nothing(int32_t)
{
    return 0;
}

// The default answer of every entry the table does not set.
int32_t ZORVA_CDECL Unsupported(int32_t)
{
    return -1;
}

int32_t ZORVA_CDECL Allocate(int32_t, int32_t size)
{
    // Returns zeroed process-heap memory as a 32-bit address, or -1 when the heap refuses.
    void* memory = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, static_cast<SIZE_T>(static_cast<uint32_t>(size)));
    return memory != nullptr ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(memory)) : -1;
}

int32_t ZORVA_CDECL Free(int32_t, int32_t memory)
{
    HeapFree(GetProcessHeap(), 0, Pointer<void>(memory));
    return 0;
}

int32_t ZORVA_CDECL Create(int32_t, int32_t name)
{
    // CREATE_ALWAYS creates the file or empties an existing one.
    return Word(CreateFileA(Pointer<const char>(name), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

int32_t ZORVA_CDECL Open(int32_t, int32_t name, int32_t mode)
{
    // Mode 0 reads, 1 writes and 2 does both; other modes are refused before indexing.
    static const DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    if (mode < 0 || mode > 2)
        return -1;
    // OPEN_EXISTING never creates a file, and backup semantics also lets directories open.
    return Word(CreateFileA(Pointer<const char>(name), kAccess[mode], FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

int32_t ZORVA_CDECL Close(int32_t, int32_t file)
{
    return CloseHandle(AsHandle(file)) ? 0 : -1;
}

int32_t ZORVA_CDECL Read(int32_t, int32_t file, int32_t buffer, int32_t count)
{
    DWORD done = 0;
    return ReadFile(AsHandle(file), Pointer<void>(buffer), static_cast<DWORD>(count), &done, nullptr)
               ? static_cast<int32_t>(done)
               : -1;
}

int32_t ZORVA_CDECL Write(int32_t, int32_t file, int32_t buffer, int32_t count)
{
    DWORD done = 0;
    return WriteFile(AsHandle(file), Pointer<const void>(buffer), static_cast<DWORD>(count), &done, nullptr)
               ? static_cast<int32_t>(done)
               : -1;
}

int32_t Move(int32_t file, int32_t offset, DWORD method)
{
    // Only the low 32 bits of the offset are passed, with no high part, and the new position is
    // the answer.
    const DWORD at = SetFilePointer(AsHandle(file), offset, nullptr, method);
    return at == INVALID_SET_FILE_POINTER ? -1 : static_cast<int32_t>(at);
}

// Five seeks that differ only in origin; the first two take no offset.
int32_t ZORVA_CDECL SeekStart(int32_t, int32_t file) { return Move(file, 0, FILE_BEGIN); }
int32_t ZORVA_CDECL SeekEnd(int32_t, int32_t file) { return Move(file, 0, FILE_END); }
int32_t ZORVA_CDECL SeekSet(int32_t, int32_t file, int32_t offset) { return Move(file, offset, FILE_BEGIN); }
int32_t ZORVA_CDECL SeekCurrent(int32_t, int32_t file, int32_t offset) { return Move(file, offset, FILE_CURRENT); }
int32_t ZORVA_CDECL SeekFromEnd(int32_t, int32_t file, int32_t offset) { return Move(file, offset, FILE_END); }

int32_t ZORVA_CDECL Size(int32_t, int32_t file)
{
    const DWORD size = GetFileSize(AsHandle(file), nullptr);
    return size == INVALID_FILE_SIZE ? -1 : static_cast<int32_t>(size);
}

int32_t ZORVA_CDECL Rename(int32_t, int32_t from, int32_t to)
{
    return MoveFileA(Pointer<const char>(from), Pointer<const char>(to)) ? 0 : -1;
}

int32_t ZORVA_CDECL SetEnd(int32_t, int32_t file, int32_t length)
{
    // Moves the file pointer to length first, since SetEndOfFile cuts or extends at the pointer,
    // which stays there afterwards.
    if (Move(file, length, FILE_BEGIN) < 0)
        return -1;
    return SetEndOfFile(AsHandle(file)) ? 0 : -1;
}

int32_t ZORVA_CDECL Delete(int32_t, int32_t name)
{
    return DeleteFileA(Pointer<const char>(name)) ? 0 : -1;
}

int32_t ZORVA_CDECL GetTime(int32_t, int32_t file, int32_t date, int32_t time)
{
    FILETIME written;
    // Only the last-write time is read.
    if (!GetFileTime(AsHandle(file), nullptr, nullptr, &written))
        return -1;
    // Writes the DOS date and time words through the caller's two addresses.
    FileTimeToDosDateTime(&written, Pointer<WORD>(date), Pointer<WORD>(time));
    return 0;
}

int32_t ZORVA_CDECL SetTime(int32_t, int32_t file, int32_t date, int32_t time)
{
    // A date and time both zero mean leave the time alone and succeed.
    if (date == 0 && time == 0)
        return 0;
    FILETIME written;
    if (!DosDateTimeToFileTime(static_cast<WORD>(date), static_cast<WORD>(time), &written))
        return -1;
    return SetFileTime(AsHandle(file), nullptr, nullptr, &written) ? 0 : -1;
}

int32_t ZORVA_CDECL Attributes(int32_t, int32_t name)
{
    // INVALID_FILE_ATTRIBUTES comes back as -1.
    return static_cast<int32_t>(GetFileAttributesA(Pointer<const char>(name)));
}

int32_t ZORVA_CDECL SetAttributes(int32_t, int32_t name, int32_t attributes)
{
    return SetFileAttributesA(Pointer<const char>(name), static_cast<DWORD>(attributes)) ? 0 : -1;
}

int32_t ZORVA_CDECL TempFile(int32_t, int32_t nameOut)
{
    // Kept across calls, so each call goes on from the last number tried.
    static unsigned counter = 0;
    char folder[MAX_PATH];
    if (GetTempPathA(MAX_PATH, folder) == 0)
        return -1;
    char* name = Pointer<char>(nameOut);
    // Tries the names zrv00000.tmp to zrv99999.tmp in the temp folder, wrapping round; CREATE_NEW
    // skips names already taken, and the chosen name is left in the caller's buffer, which must
    // hold MAX_PATH bytes.
    for (int tries = 0; tries < 100000; ++tries) {
        std::snprintf(name, MAX_PATH, "%szrv%05u.tmp", folder, counter);
        counter = (counter + 1) % 100000;
        HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return Word(file);
    }
    return -1;
}

int32_t ZORVA_CDECL PackedFound(int32_t, int32_t packer, int32_t kind, int32_t object)
{
    // Recorded as service 30; a null object is stored as an empty string.
    g_state.calls.push_back({30, Pointer<const char>(packer), kind, object ? Pointer<const char>(object) : "", ""});
    return g_state.unpackAnswer;
}

int32_t ZORVA_CDECL DetectionFound(int32_t, int32_t object, int32_t flags, int32_t name)
{
    // The program asks command 18 from inside this service.
    char fetched[api::kDetectionNameBuffer] = {};
    // The callback happens only once a test has set dispatch; otherwise an empty name is recorded.
    if (g_state.dispatch != 0)
        api::CallEngine(g_state.dispatch, api::kCmdDetection, fetched);
    // The fetched name is stored beside the reported one, so tests can compare the two.
    g_state.calls.push_back({31, Pointer<const char>(object), flags, name ? Pointer<const char>(name) : "", fetched});
    return 0;
}

int32_t ZORVA_CDECL Question(int32_t, int32_t kind, int32_t)
{
    g_state.calls.push_back({32, "", kind, "", ""});
    // Only kAskCure is answered from the state; every other kind gets 0.
    return kind == api::kAskCure ? g_state.cureAnswer : 0;
}

int32_t ZORVA_CDECL Tick(int32_t)
{
    ++g_state.ticks;
    // Counts calls and never asks to stop.
    return 0;
}

uint32_t Address(const void* function)
{
    // Keeps the low 32 bits of the address.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(function));
}

// Rebuilt on each call to TestServiceTable.
api::ServiceEntry g_table[api::kServiceCount];

void Set(int index, const void* function)
{
    g_table[index].function = Address(function);
}

}  // namespace

TestServiceState& TestServices()
{
    return g_state;
}

const api::ServiceEntry* TestServiceTable()
{
    // Every entry starts as Unsupported with its argument count from kServiceArgCounts; the lines
    // after this loop change only functions, except for the two empty entries.
    for (int i = 0; i < api::kServiceCount; ++i) {
        g_table[i].function = Address(reinterpret_cast<const void*>(&Unsupported));
        g_table[i].argCount = api::kServiceArgCounts[i];
    }
    // Entries 0, 28, 33 and 34 succeed without doing anything.
    for (int i : {0, 28, 33, 34})
        Set(i, reinterpret_cast<const void*>(&Nothing));
    // Entries 29 and 58 get neither a function nor arguments.
    g_table[api::kSvcEmpty29] = {0, 0};
    g_table[api::kSvcEmpty58] = {0, 0};
    Set(api::kSvcAllocate, reinterpret_cast<const void*>(&Allocate));
    Set(api::kSvcFree, reinterpret_cast<const void*>(&Free));
    Set(api::kSvcCreateFile, reinterpret_cast<const void*>(&Create));
    Set(api::kSvcOpenFile, reinterpret_cast<const void*>(&Open));
    Set(api::kSvcCloseFile, reinterpret_cast<const void*>(&Close));
    Set(api::kSvcRead, reinterpret_cast<const void*>(&Read));
    Set(api::kSvcWrite, reinterpret_cast<const void*>(&Write));
    Set(api::kSvcSeekStart, reinterpret_cast<const void*>(&SeekStart));
    Set(api::kSvcSeekEnd, reinterpret_cast<const void*>(&SeekEnd));
    Set(api::kSvcSeekSet, reinterpret_cast<const void*>(&SeekSet));
    Set(api::kSvcSeekCurrent, reinterpret_cast<const void*>(&SeekCurrent));
    Set(api::kSvcSeekFromEnd, reinterpret_cast<const void*>(&SeekFromEnd));
    Set(api::kSvcFileSize, reinterpret_cast<const void*>(&Size));
    Set(api::kSvcRename, reinterpret_cast<const void*>(&Rename));
    Set(api::kSvcSetEndOfFile, reinterpret_cast<const void*>(&SetEnd));
    Set(api::kSvcDelete, reinterpret_cast<const void*>(&Delete));
    Set(api::kSvcGetFileTime, reinterpret_cast<const void*>(&GetTime));
    Set(api::kSvcSetFileTime, reinterpret_cast<const void*>(&SetTime));
    Set(api::kSvcGetAttributes, reinterpret_cast<const void*>(&Attributes));
    Set(api::kSvcSetAttributes, reinterpret_cast<const void*>(&SetAttributes));
    Set(api::kSvcTempFile, reinterpret_cast<const void*>(&TempFile));
    Set(api::kSvcPackedFound, reinterpret_cast<const void*>(&PackedFound));
    Set(api::kSvcDetectionFound, reinterpret_cast<const void*>(&DetectionFound));
    Set(api::kSvcQuestion, reinterpret_cast<const void*>(&Question));
    Set(api::kSvcProgressTick, reinterpret_cast<const void*>(&Tick));
    // Returns the same static table every time, so a second call resets any change a test made to
    // it.
    return g_table;
}

}  // namespace engine_test
