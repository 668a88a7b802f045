// core/engine/engine_file_services_win32.cpp
// Every service is cdecl with the context word first and 32-bit arguments;
// pointers arrive as words. A file word is used only when it names a live
// file object of ours; a name pointer only when it is neither 0 nor -1.
#include "core/engine/engine_file_services_win32.h"

#include "util/platform_files_win32.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "core/engine/engine_service_logic.h"
#include "core/engine/engine_service_shield_win32.h"

namespace zorva::engine {
namespace {

// The object's address is the file word handed to the engine. The name is the one the file was
// opened by, cut at MAX_PATH characters.
struct FileObject {
    HANDLE handle;
    std::string name;
};

// Live file objects, the current object and the temporary-name counter.
std::recursive_mutex g_filesLock;
// This set holds every object Wrap made that Destroy has not yet freed. Every file word from the
// engine is looked up here before use, so an unknown or already closed word yields -1 instead of
// reaching freed memory.
std::set<FileObject*> g_files;
// There is only one slot. Registering a different object drops the old one and closes its file.
// The file stays null until someone opens the registered name, and the registration number tells
// one registration from the next.
struct CurrentSlot {
    bool registered = false;
    std::string name;
    int32_t mode = 0;
    FileObject* file = nullptr;
    uint64_t registration = 0;
} g_current;
// This counter grows by one per new registration, so a number handed out earlier never matches a
// later object.
uint64_t g_lastRegistration = 0;
// The counter is passed by address to FindTemporaryName under g_filesLock. SetTemporaryNameCounter
// keeps it below kTemporaryNameRange.
uint32_t g_temporaryCounter = 0;
// Only rename and delete write this value: 0 on success, otherwise the platform error of their
// failing step. LastServiceError reads it back without the lock.
DWORD g_lastServiceError = 0;
ServiceShieldFiles g_plainShield;
// This pointer is never null, because SetShieldFiles falls back to g_plainShield when given null.
// The delete path can therefore call through it without checking.
ServiceShieldFiles* g_shield = &g_plainShield;

// A word of 0 or 0xFFFFFFFF gives null. Any other word is taken as an address in this 32-bit
// process.
template <typename T>
T* Pointer(uint32_t word)
{
    return word == 0 || word == 0xFFFFFFFFu ? nullptr : reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

const char* Name(uint32_t word)
{
    return Pointer<const char>(word);
}

// This is the reverse of Pointer. The file word returned to the engine is the FileObject's
// address.
int32_t Word(const void* pointer)
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// The handle of a live file object, or null. The lock is held only for the
// look-up: the engine uses one object from one thread at a time.
HANDLE HandleOf(uint32_t word)
{
    // The word is only compared against the set's addresses, so an unknown word is never
    // dereferenced.
    std::lock_guard<std::recursive_mutex> hold(g_filesLock);
    auto found = g_files.find(reinterpret_cast<FileObject*>(static_cast<uintptr_t>(word)));
    return found == g_files.end() ? nullptr : (*found)->handle;
}

// Only disk files are handed to the engine: a device or a pipe is refused.
FileObject* Wrap(HANDLE handle, const char* name)
{
    // A failed open arrives here as INVALID_HANDLE_VALUE and gives null, leaving that open's error
    // as the last error.
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    // The handle came from a successful open, so the error is set explicitly. This way a caller
    // reading GetLastError sees why the object was refused.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // With nothrow, an allocation failure closes the handle and returns null instead of throwing
    // into the engine's cdecl call.
    FileObject* file = new (std::nothrow) FileObject{handle, std::string()};
    if (file == nullptr) {
        CloseHandle(handle);
        return nullptr;
    }
    // strnlen bounds the copy, so a name without a terminator is read no further than MAX_PATH
    // bytes.
    file->name.assign(name, strnlen(name, MAX_PATH));
    std::lock_guard<std::recursive_mutex> hold(g_filesLock);
    // The object is fully built before it joins the set, so a concurrent HandleOf never finds it
    // half made.
    g_files.insert(file);
    return file;
}

void Destroy(FileObject* file)
{
    {
        std::lock_guard<std::recursive_mutex> hold(g_filesLock);
        // The object leaves the set before its handle closes, so no lookup can hand out a handle
        // that is being closed.
        g_files.erase(file);
    }
    // The excluder is told about the handle before the handle closes. This matches the Add in
    // ServiceTemporaryFile.
    PylonFilesExcluder::Instance().Remove(reinterpret_cast<uintptr_t>(file->handle));
    CloseHandle(file->handle);
    delete file;
}

void EnablePrivilege(HANDLE token, const char* name)
{
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // A failed lookup or adjustment is silent, and opens go on without that privilege.
    if (LookupPrivilegeValueA(nullptr, name, &privileges.Privileges[0].Luid))
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
}

// Backup semantics reach files the user may not read; that needs the two
// privileges, enabled once per process.
void EnableBackupPrivilegesOnce()
{
    // call_once adjusts the token only once, even when several threads open their first file
    // together. A failed OpenProcessToken is not retried later.
    static std::once_flag once;
    std::call_once(once, [] {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
            return;
        EnablePrivilege(token, "SeBackupPrivilege");
        EnablePrivilege(token, "SeRestorePrivilege");
        CloseHandle(token);
    });
}

FileObject* OpenWithFallbacks(const char* path, int32_t mode)
{
    // The mode is an index: 0 reads, 1 writes, 2 does both. ServiceOpenFile rejects any other
    // mode, and OpenCurrentObject always passes 0.
    static const DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    if (IsNtFamily())
        EnableBackupPrivilegesOnce();
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN;
    HANDLE handle =
        CreateFileA(path, kAccess[mode], FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesA(path);
        EngineServiceHooks& hooks = ServiceHooks();
        // An access-denied failure on an encrypted file is retried read-only, but only when the
        // hook manages to impersonate the file's owner. Impersonation is stopped whether or not
        // that second open works. Every other failure takes the shared-delete retry below.
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_ENCRYPTED) != 0 && hooks.impersonateFileOwner(path)) {
            handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags,
                                 nullptr);
            hooks.stopImpersonation();
        } else {
            // Another program may hold the file open for deleting or renaming:
            // ask for the access of every mode and share everything with it.
            handle =
                CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, flags, nullptr);
        }
    }
    // Whichever handle came last reaches Wrap, so a failed final attempt gives null.
    return Wrap(handle, path);
}

// This only matches the registered object in the same mode. Names are compared with SamePath
// rather than byte for byte. The caller holds g_filesLock.
bool IsCurrent(const char* path, int32_t mode)
{
    return g_current.registered && g_current.mode == mode && SamePath(g_current.name, path);
}

// A rename or delete of the current object's name must not find our own
// handle in its way.
void DropCurrentFor(const char* path)
{
    // This closes our file and clears the slot before the name is moved or deleted.
    std::lock_guard<std::recursive_mutex> hold(g_filesLock);
    if (g_current.registered && SamePath(g_current.name, path))
        DropCurrentObject();
}

int32_t ZORVA_CDECL ServiceCreateFile(int32_t, uint32_t name)
{
    const char* path = Name(name);
    if (path == nullptr)
        return -1;
    // CREATE_ALWAYS empties any existing file of that name. The new file is not the current
    // object, so ServiceCloseFile destroys it normally.
    FileObject* file = Wrap(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr),
                            path);
    return file != nullptr ? Word(file) : -1;
}

int32_t ZORVA_CDECL ServiceOpenFile(int32_t, uint32_t name, int32_t mode)
{
    const char* path = Name(name);
    if (path == nullptr || mode < 0 || mode > 2)
        return -1;
    // The lock is held from the check through the open, so two threads asking for the current
    // object end up sharing one file rather than opening two.
    std::lock_guard<std::recursive_mutex> hold(g_filesLock);
    const bool current = IsCurrent(path, mode);
    // Later opens of the current object in its registered mode return the same word. The first
    // such open stores its file in the slot, so the scan job's handle and the engine's are one
    // object.
    if (current && g_current.file != nullptr)
        return Word(g_current.file);
    FileObject* file = OpenWithFallbacks(path, mode);
    if (file == nullptr)
        return -1;
    if (current)
        g_current.file = file;
    return Word(file);
}

int32_t ZORVA_CDECL ServiceCloseFile(int32_t, uint32_t word)
{
    std::lock_guard<std::recursive_mutex> hold(g_filesLock);
    // The word is only used as a key until the set confirms it is live.
    FileObject* file = reinterpret_cast<FileObject*>(static_cast<uintptr_t>(word));
    if (g_files.count(file) == 0)
        return -1;
    // Closing the current object's file reports success but leaves it open.
    if (file == g_current.file)
        return 0;  // the scan job closes its object when it drops it
    Destroy(file);
    return 0;
}

int32_t ZORVA_CDECL ServiceRead(int32_t, uint32_t word, uint32_t buffer, uint32_t count)
{
    HANDLE handle = HandleOf(word);
    void* into = Pointer<void>(buffer);
    DWORD done = 0;
    // The count must fit the signed return value. A null buffer is accepted only for a count of
    // zero. The return is the number of bytes actually read, which is smaller than count near the
    // end of the file.
    if (handle == nullptr || count > INT32_MAX || (into == nullptr && count != 0) ||
        !ReadFile(handle, into, count, &done, nullptr))
        return -1;
    return static_cast<int32_t>(done);
}

int32_t ZORVA_CDECL ServiceWrite(int32_t, uint32_t word, uint32_t buffer, uint32_t count)
{
    HANDLE handle = HandleOf(word);
    const void* from = Pointer<const void>(buffer);
    DWORD done = 0;
    // These are the same rules as ServiceRead, applied to the bytes written.
    if (handle == nullptr || count > INT32_MAX || (from == nullptr && count != 0) ||
        !WriteFile(handle, from, count, &done, nullptr))
        return -1;
    return static_cast<int32_t>(done);
}

// Returns the new position from the start. A position that does not fit in 31 bits, such as
// 0x80000000, gives -1, though the file pointer has already moved there.
int32_t Move(uint32_t word, int64_t offset, DWORD method)
{
    HANDLE handle = HandleOf(word);
    if (handle == nullptr)
        return -1;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(handle, distance, &position, method) || position.QuadPart > INT32_MAX)
        return -1;
    return static_cast<int32_t>(position.QuadPart);
}

int32_t ZORVA_CDECL ServiceSeekStart(int32_t, uint32_t file)
{
    return Move(file, 0, FILE_BEGIN);
}
int32_t ZORVA_CDECL ServiceSeekEnd(int32_t, uint32_t file)
{
    return Move(file, 0, FILE_END);
}
// The engine's offsets from the start are unsigned 32-bit positions.
int32_t ZORVA_CDECL ServiceSeekSet(int32_t, uint32_t file, uint32_t offset)
{
    // An offset above INT32_MAX is refused before the pointer moves, so it stays where it was.
    return offset > INT32_MAX ? -1 : Move(file, offset, FILE_BEGIN);
}
int32_t ZORVA_CDECL ServiceSeekCurrent(int32_t, uint32_t file, int32_t offset)
{
    // Relative offsets are signed. For example, ServiceSeekFromEnd with -16 on a 100-byte file
    // returns 84.
    return Move(file, offset, FILE_CURRENT);
}
int32_t ZORVA_CDECL ServiceSeekFromEnd(int32_t, uint32_t file, int32_t offset)
{
    return Move(file, offset, FILE_END);
}

// A file of 2^31 bytes or more reports -1, just as a failed call does.
int32_t ZORVA_CDECL ServiceFileSize(int32_t, uint32_t word)
{
    HANDLE handle = HandleOf(word);
    LARGE_INTEGER size;
    if (handle == nullptr || !GetFileSizeEx(handle, &size) || size.QuadPart > INT32_MAX)
        return -1;
    return static_cast<int32_t>(size.QuadPart);
}

// Creates every missing folder above `path` (up to its last backslash).
void CreateFoldersOf(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    if (slash == std::string::npos || slash == 0)
        return;
    const std::string folder = path.substr(0, slash);
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return;
    CreateFoldersOf(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
}

int32_t ZORVA_CDECL ServiceRename(int32_t, uint32_t oldName, uint32_t newName)
{
    const char* from = Name(oldName);
    const char* to = Name(newName);
    if (from == nullptr || to == nullptr)
        return -1;
    // First the current object is dropped so our own handle does not block the move, then the
    // destination folders are built. MOVEFILE_COPY_ALLOWED lets the move cross volumes by copying.
    // Because replacing is not allowed, an existing target makes it fail.
    DropCurrentFor(from);
    CreateFoldersOf(to);
    const bool moved = MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED) != FALSE;
    g_lastServiceError = moved ? 0 : GetLastError();
    return moved ? 0 : -1;
}

int32_t ZORVA_CDECL ServiceSetEndOfFile(int32_t, uint32_t word, uint32_t length)
{
    HANDLE handle = HandleOf(word);
    // The file pointer is moved to length and the file is cut there, so the file can grow as well
    // as shrink. The pointer stays at length afterwards.
    if (handle == nullptr || length > INT32_MAX || Move(word, length, FILE_BEGIN) == -1)
        return -1;
    return SetEndOfFile(handle) ? 0 : -1;
}

// A file in the Windows folder that is a driver image is scheduled for
// deletion before it is touched: the system may reload it.
bool IsDriverInWindowsFolder(const char* path)
{
    char windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
    // Only files inside the Windows folder, as PathContainsFolder judges it, are opened.
    // IsDriverImage decides from the first bytes read, up to kDriverTestHeadLength, and the file
    // size. Any failure to open or read counts as not a driver.
    if (length == 0 || length >= MAX_PATH || !PathContainsFolder(path, std::string(windows, length)))
        return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    uint8_t head[kDriverTestHeadLength];
    DWORD done = 0;
    LARGE_INTEGER size{};
    const bool driver = ReadFile(file, head, sizeof head, &done, nullptr) && GetFileSizeEx(file, &size) &&
                        IsDriverImage(head, done, static_cast<uint64_t>(size.QuadPart));
    CloseHandle(file);
    return driver;
}

int32_t ZORVA_CDECL ServiceDelete(int32_t, uint32_t name)
{
    const char* path = Name(name);
    if (path == nullptr)
        return -1;
    // The order matters. A driver in the Windows folder is scheduled for restart first. Then
    // attributes are cleared, the content is emptied, our own handle is dropped, and finally the
    // file is deleted through the shield.
    EngineServiceHooks& hooks = ServiceHooks();
    if (IsDriverInWindowsFolder(path))
        hooks.scheduleAtRestart(path, std::string());
    // This clears read-only and similar bits so that neither the truncating open nor the delete is
    // refused for attributes alone.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    // Discard the content first: if the file cannot be deleted now, at least
    // the detected code is gone until the restart removes the file.
    HANDLE truncated = g_shield->Create(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (truncated != INVALID_HANDLE_VALUE)
        CloseHandle(truncated);
    DropCurrentFor(path);

    bool deleted = g_shield->Delete(path) != FALSE;
    DWORD error = deleted ? 0 : GetLastError();
    // Only an access-denied failure leads to ending the process that holds the file. Even then,
    // there is just one retry after the pause, and only when the hook reports that it ended such a
    // process.
    if (!deleted && error == ERROR_ACCESS_DENIED && hooks.terminateFileProcess(path)) {
        hooks.sleep(kDeleteRetryMilliseconds);
        deleted = g_shield->Delete(path) != FALSE;
        error = deleted ? 0 : GetLastError();
    }
    g_lastServiceError = error;
    // A file that is still present even after a reported delete is also scheduled. The engine sees
    // 0 whenever scheduling succeeds, even though removal is then only pending.
    if (!deleted || FileStillExists(path))
        return hooks.scheduleAtRestart(path, std::string()) ? 0 : -1;
    return 0;
}

int32_t ZORVA_CDECL ServiceGetFileTime(int32_t, uint32_t word, uint32_t dateOut, uint32_t timeOut)
{
    HANDLE handle = HandleOf(word);
    FILETIME written;
    FILETIME local;
    WORD date = 0;
    WORD time = 0;
    // The last-write time is converted to a local DOS date and time. Each out-word that is a real
    // pointer is written even when a step fails, with 0 in that case.
    const bool read = handle != nullptr && GetFileTime(handle, nullptr, nullptr, &written) &&
                      FileTimeToLocalFileTime(&written, &local) && FileTimeToDosDateTime(&local, &date, &time);
    if (uint16_t* out = Pointer<uint16_t>(dateOut))
        *out = read ? date : 0;
    if (uint16_t* out = Pointer<uint16_t>(timeOut))
        *out = read ? time : 0;
    return read ? 0 : -1;
}

int32_t ZORVA_CDECL ServiceSetFileTime(int32_t, uint32_t word, uint32_t date, uint32_t time)
{
    HANDLE handle = HandleOf(word);
    if (handle == nullptr)
        return -1;
    // A date and time of 0 leave the file's time as it is.
    if (date == 0 && time == 0)
        return 0;
    FILETIME local;
    FILETIME written;
    // The engine's words are taken as a local DOS date and time, the reverse of
    // ServiceGetFileTime. Only the last-write time changes.
    const bool set = DosDateTimeToFileTime(static_cast<WORD>(date), static_cast<WORD>(time), &local) &&
                     LocalFileTimeToFileTime(&local, &written) && SetFileTime(handle, nullptr, nullptr, &written);
    return set ? 0 : -1;
}

int32_t ZORVA_CDECL ServiceGetAttributes(int32_t, uint32_t name)
{
    const char* path = Name(name);
    // The attribute bits are returned raw. INVALID_FILE_ATTRIBUTES, 0xFFFFFFFF, becomes -1, the
    // same as a null name.
    return path == nullptr ? -1 : static_cast<int32_t>(GetFileAttributesA(path));
}

int32_t ZORVA_CDECL ServiceSetAttributes(int32_t, uint32_t name, uint32_t attributes)
{
    const char* path = Name(name);
    return path != nullptr && SetFileAttributesA(path, attributes) ? 0 : -1;
}

int32_t ZORVA_CDECL ServiceTemporaryFile(int32_t, uint32_t nameOut)
{
    // The steps run in order: get the hook's folder, pick an unused name under the lock, record
    // it, create the file, copy the name out, and register the handle. The engine's buffer is
    // written only after the create succeeds.
    char* out = Pointer<char>(nameOut);
    if (out == nullptr)
        return -1;
    EngineServiceHooks& hooks = ServiceHooks();
    std::string folder = hooks.temporaryFolder();
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    if (folder.empty())
        return -1;
    std::string name;
    {
        std::lock_guard<std::recursive_mutex> hold(g_filesLock);
        name = FindTemporaryName(folder, &g_temporaryCounter, [](const std::string& candidate) {
            return GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES;
        });
    }
    // A name is refused unless it plus its terminator fits within kMaxPathLength bytes.
    if (name.empty() || name.size() >= kMaxPathLength)
        return -1;
    // The name is recorded before the create, so it stays in the hook's record even if that create
    // fails.
    hooks.recordTemporaryFile(name);
    // The file is created through ServiceCreateFile, so the result is an ordinary file word that
    // the engine closes with ServiceCloseFile.
    const int32_t file = ServiceCreateFile(0, static_cast<uint32_t>(Word(name.c_str())));
    if (file == -1)
        return -1;
    std::memcpy(out, name.c_str(), name.size() + 1);
    PylonFilesExcluder::Instance().Add(reinterpret_cast<uintptr_t>(HandleOf(static_cast<uint32_t>(file))), name);
    return file;
}

template <typename Function>
uint32_t AddressOf(Function function)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(function));
}

}  // namespace

// Returns the installed shield, which is g_plainShield until SetShieldFiles installs another.
ServiceShieldFiles& ShieldFiles()
{
    return *g_shield;
}

// Null restores g_plainShield. This code never deletes the shield it is given, so that object must
// outlive its use.
void SetShieldFiles(ServiceShieldFiles* shield)
{
    g_shield = shield != nullptr ? shield : &g_plainShield;
}

// Names are compared byte for byte here, unlike in IsCurrent. The same name and mode keep the
// existing number and the open file. Anything else drops the old slot, closing its file, and
// starts a fresh slot with no file; the engine opens it later through ServiceOpenFile.
uint64_t RegisterCurrentObject(const std::string& name, int32_t mode)
{
    std::lock_guard<std::recursive_mutex> hold(g_filesLock);
    // Registered already (OpenCurrentObject): the open file stays for the engine.
    if (g_current.registered && g_current.mode == mode && g_current.name == name)
        return g_current.registration;
    DropCurrentObject();
    g_current.registered = true;
    g_current.name = name;
    g_current.mode = mode;
    g_current.registration = ++g_lastRegistration;
    return g_current.registration;
}

// This registers the name in mode 0 and opens it now, reusing a file that is already open. On
// failure the slot is dropped and error holds the last error from that failed open. Otherwise the
// file stays held for the engine's later ServiceOpenFile.
bool OpenCurrentObject(const std::string& name, uint32_t* error)
{
    std::lock_guard<std::recursive_mutex> hold(g_filesLock);
    RegisterCurrentObject(name, 0);
    if (g_current.file != nullptr)
        return true;
    FileObject* file = OpenWithFallbacks(name.c_str(), 0);
    if (file == nullptr) {
        *error = GetLastError();
        DropCurrentObject();
        return false;
    }
    g_current.file = file;
    return true;
}

// A handle is returned only for the live registration with that number and an open file. Otherwise
// the result is null, so an old number never reaches a newer object's handle.
void* CurrentObjectHandle(uint64_t registration)
{
    std::lock_guard<std::recursive_mutex> hold(g_filesLock);
    if (!g_current.registered || g_current.registration != registration || g_current.file == nullptr)
        return nullptr;
    return g_current.file->handle;
}

// The slot is reset before the file is destroyed. The recursive mutex lets callers that already
// hold the lock, such as RegisterCurrentObject and DropCurrentFor, call in.
void DropCurrentObject()
{
    std::lock_guard<std::recursive_mutex> hold(g_filesLock);
    FileObject* file = g_current.file;
    g_current = CurrentSlot{};
    if (file != nullptr)
        Destroy(file);
}

// A number from an earlier registration leaves the current slot alone.
void DropCurrentObject(uint64_t registration)
{
    std::lock_guard<std::recursive_mutex> hold(g_filesLock);
    if (g_current.registered && g_current.registration == registration)
        DropCurrentObject();
}

// This read is not locked, and the value may come from a rename or delete on any thread.
uint32_t LastServiceError()
{
    return g_lastServiceError;
}

// The value is reduced into range; for example, kTemporaryNameRange + 3 becomes 3.
void SetTemporaryNameCounter(uint32_t counter)
{
    std::lock_guard<std::recursive_mutex> hold(g_filesLock);
    g_temporaryCounter = counter % kTemporaryNameRange;
}

// The single excluder is a function-local static, built on first use.
PylonFilesExcluder& PylonFilesExcluder::Instance()
{
    static PylonFilesExcluder excluder;
    return excluder;
}

// Add and Remove ignore their arguments and report true.
bool PylonFilesExcluder::Add(uintptr_t, const std::string&)
{
    return true;
}
bool PylonFilesExcluder::Remove(uintptr_t)
{
    return true;
}

void InstallFileServices(ServiceEntry* entries)
{
    // Only the function field of these nineteen entries is written. The table must be large enough
    // to index every kSvc file constant.
    entries[kSvcCreateFile].function = AddressOf(&ServiceCreateFile);
    entries[kSvcOpenFile].function = AddressOf(&ServiceOpenFile);
    entries[kSvcCloseFile].function = AddressOf(&ServiceCloseFile);
    entries[kSvcRead].function = AddressOf(&ServiceRead);
    entries[kSvcWrite].function = AddressOf(&ServiceWrite);
    entries[kSvcSeekStart].function = AddressOf(&ServiceSeekStart);
    entries[kSvcSeekEnd].function = AddressOf(&ServiceSeekEnd);
    entries[kSvcSeekSet].function = AddressOf(&ServiceSeekSet);
    entries[kSvcSeekCurrent].function = AddressOf(&ServiceSeekCurrent);
    entries[kSvcSeekFromEnd].function = AddressOf(&ServiceSeekFromEnd);
    entries[kSvcFileSize].function = AddressOf(&ServiceFileSize);
    entries[kSvcRename].function = AddressOf(&ServiceRename);
    entries[kSvcSetEndOfFile].function = AddressOf(&ServiceSetEndOfFile);
    entries[kSvcDelete].function = AddressOf(&ServiceDelete);
    entries[kSvcGetFileTime].function = AddressOf(&ServiceGetFileTime);
    entries[kSvcSetFileTime].function = AddressOf(&ServiceSetFileTime);
    entries[kSvcGetAttributes].function = AddressOf(&ServiceGetAttributes);
    entries[kSvcSetAttributes].function = AddressOf(&ServiceSetAttributes);
    entries[kSvcTempFile].function = AddressOf(&ServiceTemporaryFile);
}

}  // namespace zorva::engine
