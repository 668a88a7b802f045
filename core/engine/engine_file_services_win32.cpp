// core/engine/engine_file_services_win32.cpp
// Every service is cdecl with the context word first and 32-bit arguments;
// pointers arrive as words and are only used as the engine handed them.
#include "core/engine/engine_file_services_win32.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace zorva::engine {
namespace {

struct FileObject {
    HANDLE handle;
    char name[MAX_PATH];
};

template <typename T>
T* Pointer(uint32_t word)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

int32_t Word(const void* pointer) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(pointer)); }

FileObject* Object(uint32_t word)
{
    FileObject* file = Pointer<FileObject>(word);
    return file != nullptr && word != 0xFFFFFFFFu ? file : nullptr;
}

// Only disk files are handed to the engine: a device or a pipe is refused.
int32_t Wrap(HANDLE handle, const char* name)
{
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return -1;
    }
    FileObject* file = new (std::nothrow) FileObject{handle, {}};
    if (file == nullptr) {
        CloseHandle(handle);
        return -1;
    }
    lstrcpynA(file->name, name, MAX_PATH);
    return Word(file);
}

int32_t ZORVA_CDECL ServiceCreateFile(int32_t, uint32_t name)
{
    const char* path = Pointer<const char>(name);
    if (path == nullptr)
        return -1;
    return Wrap(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr),
                path);
}

int32_t ZORVA_CDECL ServiceOpenFile(int32_t, uint32_t name, int32_t mode)
{
    static const DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    const char* path = Pointer<const char>(name);
    if (path == nullptr || mode < 0 || mode > 2)
        return -1;
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN;
    HANDLE handle = CreateFileA(path, kAccess[mode], FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION)
        handle = CreateFileA(path, kAccess[mode], FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, flags, nullptr);
    return Wrap(handle, path);
}

int32_t ZORVA_CDECL ServiceCloseFile(int32_t, uint32_t word)
{
    FileObject* file = Object(word);
    if (file == nullptr)
        return -1;
    CloseHandle(file->handle);
    delete file;
    return 0;
}

int32_t ZORVA_CDECL ServiceRead(int32_t, uint32_t word, uint32_t buffer, uint32_t count)
{
    FileObject* file = Object(word);
    DWORD done = 0;
    if (file == nullptr || !ReadFile(file->handle, Pointer<void>(buffer), count, &done, nullptr))
        return -1;
    return static_cast<int32_t>(done);
}

int32_t ZORVA_CDECL ServiceWrite(int32_t, uint32_t word, uint32_t buffer, uint32_t count)
{
    FileObject* file = Object(word);
    DWORD done = 0;
    if (file == nullptr || !WriteFile(file->handle, Pointer<const void>(buffer), count, &done, nullptr))
        return -1;
    return static_cast<int32_t>(done);
}

int32_t Move(uint32_t word, int32_t offset, DWORD method)
{
    FileObject* file = Object(word);
    if (file == nullptr)
        return -1;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(file->handle, distance, &position, method) || position.QuadPart > INT32_MAX)
        return -1;
    return static_cast<int32_t>(position.QuadPart);
}

int32_t ZORVA_CDECL ServiceSeekStart(int32_t, uint32_t file) { return Move(file, 0, FILE_BEGIN); }
int32_t ZORVA_CDECL ServiceSeekEnd(int32_t, uint32_t file) { return Move(file, 0, FILE_END); }
// The engine's offsets from the start are unsigned 32-bit positions.
int32_t ZORVA_CDECL ServiceSeekSet(int32_t, uint32_t word, uint32_t offset)
{
    FileObject* file = Object(word);
    if (file == nullptr || offset > INT32_MAX)
        return -1;
    return Move(word, static_cast<int32_t>(offset), FILE_BEGIN);
}
int32_t ZORVA_CDECL ServiceSeekCurrent(int32_t, uint32_t file, int32_t offset) { return Move(file, offset, FILE_CURRENT); }
int32_t ZORVA_CDECL ServiceSeekFromEnd(int32_t, uint32_t file, int32_t offset) { return Move(file, offset, FILE_END); }

int32_t ZORVA_CDECL ServiceFileSize(int32_t, uint32_t word)
{
    FileObject* file = Object(word);
    LARGE_INTEGER size;
    if (file == nullptr || !GetFileSizeEx(file->handle, &size) || size.QuadPart > INT32_MAX)
        return -1;
    return static_cast<int32_t>(size.QuadPart);
}

int32_t ZORVA_CDECL ServiceRename(int32_t, uint32_t oldName, uint32_t newName)
{
    const char* from = Pointer<const char>(oldName);
    const char* to = Pointer<const char>(newName);
    if (from == nullptr || to == nullptr)
        return -1;
    return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED) ? 0 : -1;
}

int32_t ZORVA_CDECL ServiceSetEndOfFile(int32_t, uint32_t word, uint32_t length)
{
    FileObject* file = Object(word);
    if (file == nullptr || Move(word, static_cast<int32_t>(length), FILE_BEGIN) == -1)
        return -1;
    return SetEndOfFile(file->handle) ? 0 : -1;
}

int32_t ZORVA_CDECL ServiceGetFileTime(int32_t, uint32_t word, uint32_t dateOut, uint32_t timeOut)
{
    FileObject* file = Object(word);
    FILETIME written;
    FILETIME local;
    WORD date = 0;
    WORD time = 0;
    if (file != nullptr && GetFileTime(file->handle, nullptr, nullptr, &written) &&
        FileTimeToLocalFileTime(&written, &local))
        FileTimeToDosDateTime(&local, &date, &time);
    if (uint16_t* out = Pointer<uint16_t>(dateOut))
        *out = date;
    if (uint16_t* out = Pointer<uint16_t>(timeOut))
        *out = time;
    return 0;
}

int32_t ZORVA_CDECL ServiceSetFileTime(int32_t, uint32_t word, uint32_t date, uint32_t time)
{
    FileObject* file = Object(word);
    FILETIME local;
    FILETIME written;
    if (file != nullptr && (date != 0 || time != 0) &&
        DosDateTimeToFileTime(static_cast<WORD>(date), static_cast<WORD>(time), &local) &&
        LocalFileTimeToFileTime(&local, &written))
        SetFileTime(file->handle, nullptr, nullptr, &written);
    return 0;
}

int32_t ZORVA_CDECL ServiceGetAttributes(int32_t, uint32_t name)
{
    const char* path = Pointer<const char>(name);
    return path == nullptr ? -1 : static_cast<int32_t>(GetFileAttributesA(path));
}

int32_t ZORVA_CDECL ServiceSetAttributes(int32_t, uint32_t name, uint32_t attributes)
{
    const char* path = Pointer<const char>(name);
    return path != nullptr && SetFileAttributesA(path, attributes) ? 0 : -1;
}

template <typename Function>
uint32_t AddressOf(Function function)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(function));
}

}  // namespace

void InstallFileServices(ServiceEntry* entries)
{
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
    entries[kSvcGetFileTime].function = AddressOf(&ServiceGetFileTime);
    entries[kSvcSetFileTime].function = AddressOf(&ServiceSetFileTime);
    entries[kSvcGetAttributes].function = AddressOf(&ServiceGetAttributes);
    entries[kSvcSetAttributes].function = AddressOf(&ServiceSetAttributes);
}

}  // namespace zorva::engine
