// core/actions/action_platform.h
// What the actions need from outside, in two seams: ActionFiles, the file
// system as the actions use it (Win32: action_files_win32.h; tests: an
// in-memory fake), and ActionEnvironment, the rest of the program (restart
// scheduling, the startup-reference repair, sounds, boxes and prompts, the
// engine for the cure of a copy). Every ActionEnvironment call has a plain
// default, so a caller overrides only what it has.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/prompt.h"

namespace zorva::actions {

// Which file a path named when it was scanned: the volume's serial number
// and the file's index on it. An action refuses to touch a path that names
// another file by the time it acts (a folder swapped for a link, say).
struct FileIdentity {
    bool known = false;
    uint32_t volume = 0;
    uint64_t index = 0;
};
inline bool SameFile(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

enum class CopyResult { kCopied, kSourceMissing, kFailed };

class ActionFiles {
public:
    virtual ~ActionFiles() = default;
    // The identity of the file `path` names now (links followed); false when
    // it cannot be opened.
    virtual bool Identify(const std::string& path, FileIdentity* identity) = 0;
    // The identity of an open file (the platform's handle of the scan's open).
    virtual bool IdentifyOpenFile(void* /*handle*/, FileIdentity* /*identity*/) { return false; }
    // Any file or folder of that name (opened without access, all sharing).
    virtual bool Exists(const std::string& path) = 0;
    virtual bool IsFolder(const std::string& path) = 0;
    // Clears the attributes and deletes the file; true when the platform said
    // so (the caller checks whether it is really gone).
    virtual bool Delete(const std::string& path) = 0;
    // Empties the file (a copy of it is kept elsewhere): until a restart can
    // remove it, its code is gone.
    virtual bool DiscardContent(const std::string& path) = 0;
    // Renames or moves within the volume; never replaces an existing file;
    // creates the missing folders of `to`.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // Copies into a new file `to` (never replacing one), checks the copy's
    // size and removes a partial target on failure.
    virtual CopyResult CopyToNewFile(const std::string& from, const std::string& to) = 0;
    // A new empty file "<prefix>*.tmp" in `folder`; its name in `*name`.
    virtual bool CreateTemporaryFile(const std::string& folder, const std::string& prefix, std::string* name) = 0;
    // The file's last-access time as the platform counts it; false when it
    // cannot be read or written.
    virtual bool ReadAccessTime(const std::string& /*path*/, uint64_t* /*time*/) { return false; }
    virtual bool WriteAccessTime(const std::string& /*path*/, uint64_t /*time*/) { return false; }
    // Copies over an existing file (one CreateTemporaryFile made).
    virtual CopyResult CopyOverFile(const std::string& from, const std::string& to) = 0;
    virtual bool CreateFolder(const std::string& path) = 0;
    // Appends text to the file, creating it when absent.
    virtual bool AppendText(const std::string& path, const std::string& text) = 0;
    // The file's medium cannot be written (a read-only volume, a CD drive).
    virtual bool IsWriteProtected(const std::string& path) = 0;
    // Up to `capacity` bytes from the start of the file and its length.
    virtual size_t ReadHead(const std::string& path, uint8_t* buffer, size_t capacity, uint64_t* length) = 0;
    virtual std::string WindowsFolder() = 0;
};

// The sounds of the actions, numbered as the sound settings are.
enum class ActionSound { kAlert = 0, kCured = 1, kDeleted = 2, kRenamed = 3, kMoved = 4, kError = 6 };

// A question of the actions' prompt window: the object (usually its path),
// a detail text (what was found) and the action asked about (Cure, Delete,
// Rename or Move); the answer is one of PromptAnswer.
struct ActionQuestion {
    std::string object;
    std::string detail;
    int action = 0;
};
enum PromptAnswer : int { kPromptYes = 0, kPromptNo = 1, kPromptYesToAll = 2, kPromptNoToAll = 3 };

class ActionEnvironment {
public:
    virtual ~ActionEnvironment() = default;
    // Schedules for the next start of Windows: `newName` empty deletes.
    virtual bool ScheduleAtRestart(const std::string& /*existing*/, const std::string& /*newName*/) { return false; }
    // Removes the startup references of a file about to be deleted, renamed
    // or moved (and, for a delete, its registry entries).
    virtual void RemoveStartupReferences(const std::string& /*path*/, bool /*deleting*/) {}
    // The action that RemoveStartupReferences began is over: `fileRemoved`
    // when the file is gone from its path now (not when it only will be at the
    // next start of Windows). Threads held for the action resume unless it is.
    virtual void EndFileAction(const std::string& /*path*/, bool /*fileRemoved*/) {}
    // Before the engine cures a file in place: hijacked startup values that
    // name it are put back.
    virtual void CureStartupReferences(const std::string& /*path*/) {}
    // Stops a process that runs the file; true when one was stopped.
    virtual bool TerminateFileProcess(const std::string& /*path*/) { return false; }
    virtual void Sleep(uint32_t /*milliseconds*/) {}
    virtual void PlayActionSound(ActionSound /*sound*/) {}
    // A message box through the program's prompt routine.
    virtual int Box(const PromptBox& box) { return box.defaultAnswer; }
    // The prompt window with Yes, No, Yes to all and No to all.
    virtual int AskAction(const ActionQuestion& /*question*/) { return kPromptYes; }
    // The write-protected prompt: Yes (try again), No, No to all.
    virtual int AskWriteProtected(const ActionQuestion& /*question*/) { return kPromptNo; }
    virtual void RestoreMainWindow() {}
    // Cures the file `copy` with the engine, prompts off; the engine's result.
    virtual int32_t CureCopy(const std::string& /*copy*/) { return -1; }
    // A failure the program cannot recover from (an answer or a setting out
    // of range).
    virtual void InternalError(const std::string& /*text*/) {}
};

}  // namespace zorva::actions
