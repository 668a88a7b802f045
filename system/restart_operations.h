// system/restart_operations.h
// Operations deferred to the next start of Windows: a file that Windows keeps
// open (a running program, a loaded library, a driver) can be neither deleted
// nor renamed nor moved while it runs, so the action is registered for the
// next start instead. NT registers it with MoveFileExA and delay-until-reboot;
// the 9x family reads the [Rename] section of WinInit.Ini at its next start.
// Every platform call goes through RestartPlatform so the logic is tested with
// a replaced platform, and the real one is tested under Wine.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorva::restart {

// MoveFileExA flags, by value (this header includes no <windows.h>).
constexpr uint32_t kMoveReplaceExisting = 0x1;
constexpr uint32_t kMoveDelayUntilReboot = 0x4;
// GetDriveTypeA's answer for a network drive.
constexpr uint32_t kDriveRemote = 4;
// Suffix of a file moved aside so a scheduled rename can replace its name.
constexpr char kDeleteOnRebootSuffix[] = ".delete_on_reboot";
constexpr char kRenameSection[] = "[Rename]\r\n";
constexpr char kWinInitName[] = "\\WinInit.Ini";
// Room left in the mapped WinInit.Ini beyond the file and the new line.
constexpr size_t kWinInitSlack = 10;
// The named mutex that keeps two scanner processes from offering at once.
constexpr char kRestartMutexName[] = "{6EEFE342-060E-426e-AEBA-5E9655DB37EB}";
// ExitWindowsEx(EWX_REBOOT, reason).
constexpr uint32_t kRebootReason = 16;

// The platform as the scheduling sees it. The Win32 implementation is
// DefaultRestartPlatform() (restart_operations_win32.cpp); tests replace
// single calls (the Windows folder, the family) by deriving from it.
class RestartPlatform {
public:
    virtual ~RestartPlatform() = default;
    virtual bool IsNtFamily() = 0;
    // GetDriveTypeA of a root ("X:\", "\\server\share\"); empty: the current drive.
    virtual uint32_t DriveType(const std::string& rootWithBackslash) = 0;
    // newName empty: NULL (deletion). True on success.
    virtual bool MoveWithFlags(const std::string& existing, const std::string& newName, uint32_t flags) = 0;
    // Short (8.3) form of an existing path; false when there is none.
    virtual bool ShortPath(const std::string& path, std::string* shortPath) = 0;
    virtual bool CreateEmptyFile(const std::string& path) = 0;
    // ANSI to the OEM code page.
    virtual std::string ToOem(const std::string& text) = 0;
    virtual std::string WindowsFolder() = 0;
    // Opens (or creates) the file, maps it writable with `extra` bytes of room,
    // lets `edit` change the content in place (data, current length, capacity;
    // it returns the new length) and cuts the file to that length.
    virtual bool EditMappedFile(const std::string& path, size_t extra,
                                size_t (*edit)(char* data, size_t length, size_t capacity,
                                               const void* context),
                                const void* context) = 0;
};

// The real platform of this process (Win32 tree only).
RestartPlatform& DefaultRestartPlatform();

// The protection layer's part in scheduling (self-protection component).
// The plain form: it is told nothing, takes nothing and has nothing pending.
class RestartShield {
public:
    virtual ~RestartShield() = default;
    virtual void NoteAside(const std::string& /*asideName*/) {}
    // Returns true when the protection layer took the operation itself.
    virtual bool Schedule(const std::string& /*existing*/, const std::string& /*newName*/) { return false; }
    virtual bool RestartPending() { return false; }
};
RestartShield& PlainRestartShield();

// The WinInit.Ini line for an operation: "destination=source\r\n" with short
// OEM paths; a deletion has the destination "NUL".
std::string WinInitLine(const std::string& shortNewOem, const std::string& shortExistingOem);

// Inserts `line` just after the "[Rename]\r\n" header of the text in `data`
// (the newest operation comes first); without a header, appends the header
// and the line. `capacity` must hold length + header + line. Returns the new
// length, or `length` unchanged when the capacity is too small.
size_t InsertRenameLine(char* data, size_t length, size_t capacity, const std::string& line);

// Schedules for the next start of Windows: newName empty deletes `existing`,
// otherwise `existing` is renamed or moved to `newName`. True when scheduled
// (or done at once). Sets the restart-needed flag unless GO was given.
bool ScheduleAtRestart(const std::string& existing, const std::string& newName);
bool ScheduleAtRestart(const std::string& existing, const std::string& newName, RestartPlatform& platform,
                       RestartShield& shield);

// The restart-needed flag of the run: starts clear, never cleared.
bool RestartNeededFlag();
// Back to the state at program start (tests).
void ResetRestartNeededFlag();

// The restart offer at exit and what it needs from outside.
class RestartOfferHooks {
public:
    virtual ~RestartOfferHooks() = default;
    // Pipe mode: the controlling process decides (wantreboot_message_t).
    virtual bool HasControllerPipe() = 0;
    virtual void SendWantReboot() = 0;
    // Creates the named mutex and takes it without waiting; false when another
    // instance holds it (that instance asks).
    virtual bool TakeOfferMutex() = 0;
    virtual void ReleaseOfferMutex() = 0;
    // Runs `ask` on a thread of its own and waits for it to end.
    virtual void RunAndWait(void (*ask)(RestartOfferHooks* hooks)) = 0;
    // "Need to restart computer.\nRestart?" as a Yes/No box; true for Yes.
    virtual bool AskRestart(const std::string& text) = 0;
    // Enables SeShutdownPrivilege and calls ExitWindowsEx(EWX_REBOOT, 16).
    virtual void Reboot() = 0;
};
// The Win32 hooks of the program (Win32 tree only): the pipe is a seam the
// controller pipe fills through SetWantRebootSender.
RestartOfferHooks& DefaultRestartOfferHooks();
// Pipe mode sends through this; null (the default) means no pipe.
void SetWantRebootSender(void (*send)());

// A restart is needed when noreboot was not given and the flag is set or the
// protection layer has pending restart work.
bool RestartIsNeeded(RestartShield& shield);
// Exit step 7: offers the restart when one is needed. Returns true when it
// was offered (or passed to the controller).
bool OfferRestartAtExit();
bool OfferRestartAtExit(RestartShield& shield, RestartOfferHooks& hooks);

}  // namespace zorva::restart
