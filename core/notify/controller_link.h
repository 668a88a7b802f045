// core/notify/controller_link.h
// What the scan tells a controlling process (the PIPE option): job phases,
// statistics, detections and the folder being scanned. The senders call the
// process's link; without a pipe the link is a silent one that builds no
// message at all. Messages are one-way and may be lost; nothing here blocks
// a sender for longer than the pipe's short time-out.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "common/statistics.h"

namespace zorva::notify {

// Controller statuses.
enum ControllerStatus : int {
    kControllerStarted = 2,        // after the settings and the command line are applied
    kControllerMemoryDone = 3,     // the memory-test step of a job is over (also when none ran)
    kControllerScanBegins = 4,
    kControllerScanEnds = 5,
    kControllerMemoryBegins = 6,
};

class ControllerLink {
public:
    virtual ~ControllerLink() = default;
    virtual void SendStatus(int status) = 0;
    // Counters of the run total, the elapsed seconds of the current job, the percentage done.
    virtual void SendStatistics(const zorva::Statistics& runTotal, uint64_t elapsedSeconds, uint32_t percentDone) = 0;
    // One detection; `resultWord` is -1 for a member of a container.
    virtual void SendDetection(const std::string& path, const std::string& name, int32_t resultWord,
                               int32_t kind) = 0;
    // The folder of the object just scanned; sent only when it differs from the last one sent.
    virtual void SendFolderOf(const std::string& objectPath) = 0;
    virtual void SendWantReboot() = 0;
    // Messages that did not reach the controller since the link was made.
    virtual uint32_t LostMessages() const { return 0; }
};

// The process's link: silent until the start-up installs a pipe's.
ControllerLink& Controller();
// Installs `link` (not owned; null restores the silent one).
void SetController(ControllerLink* link);
// True while no pipe's link is installed (restart handling asks the user
// instead of sending a restart request).
bool ControllerIsSilent();

}  // namespace zorva::notify
