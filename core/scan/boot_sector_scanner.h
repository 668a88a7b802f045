// core/scan/boot_sector_scanner.h
// The boot-sector scan of a job: ScanBootSectors as the program implements
// it. The walk (system/boot) reads each boot object of a disk; this hands it
// to the engine (command 5, cure allowed when InfectedFiles is Cure), fetches
// the detection, counts, applies the boot-record action, and reports one
// ObjectOutcome per pass to every reporting channel, as the per-file scan
// does for a file. The disks come through BootDisks: the sector reads, the
// number of hard disks and whether boot objects are skipped for this run (the
// disk library could not be loaded).
// Platform-independent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/scan_counters.h"
#include "config/job_settings.h"
#include "core/actions/scan_actions.h"
#include "core/engine/engine_calls.h"
#include "core/scan/object_outcome.h"
#include "core/scan/scan_boot.h"
#include "system/boot/boot_object_walk.h"

namespace zorva::scan {

class BootDisks {
public:
    virtual ~BootDisks() = default;
    // The disk library could not be loaded for this run: no boot object is scanned.
    virtual bool Skipped() = 0;
    virtual int32_t HardDiskCount() = 0;
    virtual boot::BootSectorReader& Reader() = 0;
};

struct BootSectorScannerHooks {
    // The run's result mask (the process exit code).
    std::function<void(int32_t word)> addRunResult;
    std::function<void()> playAlertSound;
    // The scan's own log lines besides the objects' (the process's report sink when empty).
    std::function<void(const std::string& text)> log;
};

class BootSectorScanner final : public ScanBootSectors, private boot::BootObjectScanner {
public:
    BootSectorScanner(engine::EngineCalls& engine, actions::ScanActions& actions, ScanCounters& counters,
                      const config::JobSettings& job, BootDisks& disks, std::vector<OutcomeSink*> sinks);

    BootSectorScannerHooks& Hooks() { return hooks_; }

    // A removable drive (0 = A): its boot sector, as floppy `drive`.
    void ScanDriveBootSector(int drive) override;
    // Every hard disk's MBR and partition boot sectors.
    void ScanHardDiskBootRecords() override;

private:
    int32_t ScanBootObject(const boot::BootObject& object, uint8_t* sector) override;
    void Log(const std::string& text) const;

    engine::EngineCalls& engine_;
    actions::ScanActions& actions_;
    ScanCounters& counters_;
    const config::JobSettings& job_;
    BootDisks& disks_;
    std::vector<OutcomeSink*> sinks_;
    BootSectorScannerHooks hooks_;
};

}  // namespace zorva::scan
