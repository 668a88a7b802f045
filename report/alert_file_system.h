// report/alert_file_system.h
// What the alert writer needs from the file system, behind one seam: the
// folder, a new file that must not exist yet, and a rename that never
// replaces. The program uses the Win32 implementation
// (alert_file_system_win32.h); tests supply their own.
// Platform-independent.
#pragma once

#include <string>

namespace zorva::report {

enum class AlertFileStep {
    kDone,
    kNameTaken,  // a file (or folder) of the new name exists; nothing was changed
    kFailed,     // anything else; nothing is left behind
};

class AlertFileSystem {
public:
    virtual ~AlertFileSystem() = default;
    // True when `folder` exists as a folder, after creating it and its
    // missing parents when nothing is there.
    virtual bool EnsureFolder(const std::string& folder) = 0;
    // Creates `path` only when no such file exists and writes `bytes` whole.
    // When the write fails the file is removed again.
    virtual AlertFileStep CreateNew(const std::string& path, const std::string& bytes) = 0;
    // Renames `from` to `to` in one step, never replacing an existing `to`.
    virtual AlertFileStep RenameNew(const std::string& from, const std::string& to) = 0;
    virtual void Remove(const std::string& path) = 0;
};

}  // namespace zorva::report
