// system/restart_operations.cpp
#include "system/restart_operations.h"

#include <atomic>
#include <cstring>

#include "config/command_line/run_flags.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::restart {
namespace {

// A plain 32-bit store: the scan thread and the window thread may both set it.
std::atomic<uint32_t> g_restartNeeded{0};

void SetRestartNeeded()
{
    // Under GO nobody is there to answer, so the run never asks for a restart.
    if (!config::RunFlags().doNotAsk)
        g_restartNeeded.store(1);
}

// The root the drive type is asked for: "X:\" of a drive path, "\\server\share\"
// of a UNC path, empty (the current folder's drive) for a relative path.
std::string RootOf(const std::string& path)
{
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2) + '\\';
    if (path.rfind("\\\\", 0) == 0) {
        const size_t serverEnd = path.find('\\', 2);
        if (serverEnd == std::string::npos)
            return path + '\\';
        const size_t shareEnd = path.find('\\', serverEnd + 1);
        return (shareEnd == std::string::npos ? path : path.substr(0, shareEnd)) + '\\';
    }
    return std::string();
}

bool IsRemote(RestartPlatform& platform, const std::string& existing)
{
    return platform.DriveType(RootOf(existing)) == kDriveRemote;
}

bool ScheduleNt(const std::string& existing, const std::string& newName, RestartPlatform& platform,
                RestartShield& shield)
{
    if (!newName.empty()) {
        // A file already holding the new name would make the rename at restart
        // fail: move it aside, delete it at restart, and try the rename now.
        const std::string aside = newName + kDeleteOnRebootSuffix;
        if (platform.MoveWithFlags(newName, aside, kMoveReplaceExisting)) {
            platform.MoveWithFlags(aside, std::string(), kMoveDelayUntilReboot);
            shield.NoteAside(aside);
            if (platform.MoveWithFlags(existing, newName, kMoveReplaceExisting))
                return true;
        }
    }
    const bool scheduled =
        platform.MoveWithFlags(existing, newName, kMoveReplaceExisting | kMoveDelayUntilReboot);
    const bool shielded = shield.Schedule(existing, newName);
    if (scheduled) {
        SetRestartNeeded();
        return true;
    }
    return shielded;
}

size_t InsertLine(char* data, size_t length, size_t capacity, const void* context)
{
    return InsertRenameLine(data, length, capacity, *static_cast<const std::string*>(context));
}

bool Schedule9x(const std::string& existing, const std::string& newName, RestartPlatform& platform)
{
    std::string shortExisting;
    if (!platform.ShortPath(existing, &shortExisting))
        return false;
    std::string shortNew = "NUL";
    if (!newName.empty() && !platform.ShortPath(newName, &shortNew)) {
        // Only an existing file has a short name: make the target exist.
        if (!platform.CreateEmptyFile(newName) || !platform.ShortPath(newName, &shortNew))
            return false;
    }
    const std::string line =
        WinInitLine(newName.empty() ? shortNew : platform.ToOem(shortNew), platform.ToOem(shortExisting));
    const std::string path = platform.WindowsFolder() + kWinInitName;
    if (!platform.EditMappedFile(path, line.size() + std::strlen(kRenameSection) + kWinInitSlack, &InsertLine,
                                 &line))
        return false;
    SetRestartNeeded();
    return true;
}

// Asked once: a No ends the program, and the operations wait for whatever
// restart comes next. Asking again until Yes would keep the program from ever
// ending without a restart.
void AskOnce(RestartOfferHooks* hooks)
{
    if (hooks->AskRestart(i18n::Message(i18n::kMsgNeedRestart)))
        hooks->Reboot();
}

}  // namespace

RestartShield& PlainRestartShield()
{
    static RestartShield shield;
    return shield;
}

std::string WinInitLine(const std::string& shortNewOem, const std::string& shortExistingOem)
{
    return shortNewOem + "=" + shortExistingOem + "\r\n";
}

size_t InsertRenameLine(char* data, size_t length, size_t capacity, const std::string& line)
{
    const size_t headerLength = std::strlen(kRenameSection);
    if (data == nullptr || capacity < length || capacity - length < line.size() + headerLength)
        return length;
    size_t at = 0;
    bool found = false;
    for (size_t i = 0; i + headerLength <= length && !found; ++i) {
        if (std::memcmp(data + i, kRenameSection, headerLength) == 0) {
            at = i + headerLength;
            found = true;
        }
    }
    if (!found) {
        std::memcpy(data + length, kRenameSection, headerLength);
        std::memcpy(data + length + headerLength, line.data(), line.size());
        return length + headerLength + line.size();
    }
    std::memmove(data + at + line.size(), data + at, length - at);
    std::memcpy(data + at, line.data(), line.size());
    return length + line.size();
}

bool ScheduleAtRestart(const std::string& existing, const std::string& newName, RestartPlatform& platform,
                       RestartShield& shield)
{
    if (existing.empty() || IsRemote(platform, existing))
        return false;
    return platform.IsNtFamily() ? ScheduleNt(existing, newName, platform, shield)
                                 : Schedule9x(existing, newName, platform);
}

bool RestartNeededFlag()
{
    return g_restartNeeded.load() != 0;
}

void ResetRestartNeededFlag()
{
    g_restartNeeded.store(0);
}

bool RestartIsNeeded(RestartShield& shield)
{
    if (config::RunFlags().noReboot)
        return false;
    return RestartNeededFlag() || shield.RestartPending();
}

bool OfferRestartAtExit(RestartShield& shield, RestartOfferHooks& hooks)
{
    if (!RestartIsNeeded(shield))
        return false;
    if (hooks.HasControllerPipe()) {
        hooks.SendWantReboot();
        return true;
    }
    // Nobody can answer a run without prompts (ST): asking would either loop
    // for ever on the default No or restart the machine unseen on Yes.
    if (config::RunFlags().PromptsOff())
        return false;
    if (!hooks.TakeOfferMutex())
        return false;
    hooks.RunAndWait(&AskOnce);
    hooks.ReleaseOfferMutex();
    return true;
}

}  // namespace zorva::restart
