// util/file_replace_win32.h
// Gives a file new content as a whole. Writing over the file itself would
// leave it empty or cut short when the write fails halfway (a full disk, a
// lost share, the process ending), so the bytes go to a temporary file in the
// same folder first, and that file takes the old one's place only once it is
// complete and on the disk. The rename within one folder replaces the file in
// one step.
#pragma once

#include <windows.h>

#include <string>

#include "util/scoped_handle_win32.h"

namespace zorva {

// False when any step fails; the file then holds what it held before (or is
// still missing) and the temporary file is gone. The file keeps its
// attributes (a read-only or hidden one is replaced all the same); a new file
// gets `newFileAttributes`.
inline bool ReplaceFileWhole(const std::string& path, const std::string& bytes, DWORD newFileAttributes)
{
    const size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    char temporary[MAX_PATH];
    if (GetTempFileNameA(folder.c_str(), "zv", 0, temporary) == 0)
        return false;

    bool written = false;
    {
        ScopedHandle file(CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
        if (file.IsOpen()) {
            size_t done = 0;
            written = true;
            while (written && done < bytes.size()) {
                DWORD chunk = 0;
                written = WriteFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &chunk,
                                    nullptr) &&
                          chunk > 0;
                done += chunk;
            }
            written = written && FlushFileBuffers(file.Get());
        }
    }
    if (!written) {
        DeleteFileA(temporary);
        return false;
    }

    // A read-only target refuses to be replaced: its attributes are cleared
    // for the move and given to the new file afterwards.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    if (existed)
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (existed)
            SetFileAttributesA(path.c_str(), attributes);
        DeleteFileA(temporary);
        return false;
    }
    SetFileAttributesA(path.c_str(), existed ? attributes : newFileAttributes);
    return true;
}

}  // namespace zorva
