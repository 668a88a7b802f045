// system/boot/boot_scan_gate.cpp
#include "system/boot/boot_scan_gate.h"

#include <utility>

#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::boot {

BootScanGate::BootScanGate(std::function<void(const std::string& text)> log, std::function<void()> playErrorSound)
    : log_(std::move(log)), playErrorSound_(std::move(playErrorSound))
{
}

int32_t BootScanGate::PrepareScan(DiskLibraryLoader& loader, const std::string& folder)
{
    // Both success answers return without touching skipped_, so a failure earlier in the run stays
    // in force.
    const int32_t answer = loader.LoadAndInit(folder, 0);
    if (answer == kLibraryDone || answer == kLibraryAlreadyDone)
        return answer;
    if (playErrorSound_)
        playErrorSound_();
    // kInitAccessDenied picks the access-denied text; any other failure gets the cannot-load text.
    // The log entry is set off by blank lines.
    const uint32_t message = answer == kInitAccessDenied ? i18n::kMsgDiskAccessDenied : i18n::kMsgCannotLoadDiskLibrary;
    if (log_)
        log_("\n" + std::string(i18n::Message(message)) + "\n\n");
    skipped_ = true;
    return answer;
}

void ReleaseDiskLibrary(DiskLibraryLoader& loader)
{
    // Repeats DeInit while the loader answers kLibraryStillReferenced, then does the same with
    // Unload, so every counted load is unwound. Any other answer ends each loop.
    while (loader.DeInit() == kLibraryStillReferenced) {
    }
    while (loader.Unload() == kLibraryStillReferenced) {
    }
}

}  // namespace zorva::boot
