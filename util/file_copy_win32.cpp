// util/file_copy_win32.cpp
// Opens and creations stand for the protection layer's file operations; their
// plain form is CreateFileA.
#include <windows.h>

#include <memory>
#include <new>

#include "util/file_copy.h"
#include "util/platform_files_win32.h"
#include "i18n/message_format.h"
#include "i18n/message_ids.h"
#include "common/report_sink.h"

namespace zorva {
namespace {

struct Handle {
    HANDLE value = INVALID_HANDLE_VALUE;
    ~Handle()
    {
        if (value != INVALID_HANDLE_VALUE && value != nullptr)
            CloseHandle(value);
    }
};

bool FolderExists(const std::string& folder)
{
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates every missing folder of `folder`, from the outermost one in.
bool CreateFolders(const std::string& folder)
{
    if (folder.empty() || FolderExists(folder))
        return true;
    // The root of a drive ("C:") or of a share always exists when reachable.
    const std::string parent = CopyTargetFolder(folder);
    if (!parent.empty() && parent != folder && !CreateFolders(parent))
        return false;
    return CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

bool CopyFileThroughMapping(const char* source, const char* target, bool failIfExists)
{
    if (source == nullptr || target == nullptr)
        return false;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyChunkLength]);
    if (!buffer)
        return false;

    Handle from;
    from.value = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (from.value == INVALID_HANDLE_VALUE)
        from.value = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (from.value == INVALID_HANDLE_VALUE) {
        LogFormat(i18n::MessageFormat(i18n::kMsgCopyErrorOpen), static_cast<int>(GetLastError()));
        Reports().LogText("\n");
        return false;
    }

    // An empty file cannot be mapped; it copies as an empty target.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(from.value, &size) || size.HighPart != 0) {
        LogFormat("%s\n", i18n::MessageFormat(i18n::kMsgCopyErrorAttach));
        return false;
    }
    Handle mapping;
    const char* view = nullptr;
    if (size.LowPart != 0) {
        mapping.value = CreateFileMappingA(from.value, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping.value != nullptr)
            view = static_cast<const char*>(MapViewOfFile(mapping.value, FILE_MAP_READ, 0, 0, 0));
        if (view == nullptr) {
            LogFormat("%s\n", i18n::MessageFormat(i18n::kMsgCopyErrorAttach));
            return false;
        }
    }
    struct Unmap {
        const char* view;
        ~Unmap()
        {
            if (view != nullptr)
                UnmapViewOfFile(view);
        }
    } unmap{view};

    const std::string folder = CopyTargetFolder(target);
    if (!CreateFolders(folder)) {
        LogFormat("%s\n", i18n::MessageFormat(i18n::kMsgCopyErrorCreateDirectory));
        return false;
    }

    const bool nt = IsNtFamily();
    Handle to;
    to.value = CreateFileA(target, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                           FILE_ATTRIBUTE_ARCHIVE, nt ? from.value : nullptr);
    if (to.value == INVALID_HANDLE_VALUE) {
        LogFormat(i18n::MessageFormat(i18n::kMsgCopyErrorCreateFile), target);
        Reports().LogText("\n");
        return false;
    }

    // Windows refuses to cut a file while a view of it is mapped, so every
    // chunk of the view stays readable until the copy ends.
    const DWORD total = size.LowPart;
    for (DWORD at = 0; at < total;) {
        const DWORD chunk = total - at < kCopyChunkLength ? total - at : static_cast<DWORD>(kCopyChunkLength);
        CopyMemory(buffer.get(), view + at, chunk);
        DWORD written = 0;
        if (!WriteFile(to.value, buffer.get(), chunk, &written, nullptr) || written != chunk) {
            LogFormat(i18n::MessageFormat(i18n::kMsgCopyErrorWrite), static_cast<int>(written));
            Reports().LogText("\n");
            return false;
        }
        at += chunk;
    }
    return true;
}

}  // namespace zorva
