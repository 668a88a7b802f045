// core/scan/scan_thread.h
// ScanThread: the walk over the scan objects. It takes the objects one by one
// from the job's object list, dispatches "all drives", drives and paths, walks
// folders in two passes (files first, then subfolders), skips cycled and
// over-long paths and excluded objects, schedules the boot sectors and keeps
// the pre-count and the objects-done counter. What happens to a file it finds
// is the business of ZorvaScanThread's hooks.
// Platform-independent.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/prompt.h"
#include "common/scan_object_list.h"
#include "core/scan/scan_boot.h"
#include "core/scan/scan_progress.h"
#include "core/scan/scan_thread_base.h"

namespace zorva::scan {

class ScanThread : public ScanThreadBase {
public:
    // `boot` may be null (no boot-sector scanning); `prompt` may be empty
    // (every question is answered No).
    ScanThread(const config::JobSettings& job, ScanFileSystem* files, ScanBootSectors* boot, PromptRoutine prompt);
    ~ScanThread() override;

    // The job procedure: begin, every object until the stop flag, end.
    void Run(const std::vector<std::string>& objects);

    virtual bool FirstObject(std::string* object);
    virtual bool NextObject(std::string* object);
    // False when the object could not be walked: the job ends.
    virtual bool DispatchObject(const std::string& object);
    virtual bool ScanPath(const std::string& path);
    virtual bool ScanDrive(char letter, bool explicitly);
    virtual bool WalkFolder(const std::string& folder);
    // A folder that could not be listed: logged with "- read error"; the job goes on.
    virtual void FolderNotWalked(const std::string& folder);
    virtual void ObjectBegin(const std::string& object);
    virtual void ObjectExcluded(const std::string& path);
    virtual void ObjectEnd(const std::string& object);
    virtual void HookBeforeDrive(char /*letter*/) {}
    virtual void HookAfterDrive(char /*letter*/) {}
    // Boot sectors due for the drive of an object (0 = A).
    virtual void ScanDriveBootSectors(int drive);
    // The boot records of every hard disk, once per job.
    virtual void ScanDiskBootSectors();
    // Reading, naming and scanning single boot records is the boot-sector
    // module's (behind ScanBootSectors); these are its entry points in the family.
    virtual void ScanBootRecord(const std::string& name) { (void)name; }
    virtual int32_t EngineScanBootRecord(const std::string& name) { (void)name; return 0; }

    bool StopFlag() const { return stopFlag_; }
    bool Running() const { return running_; }
    const ScanProgress& Progress() const { return progress_; }
    // The job's own objects: the snapshot Run was given, taken from the head.
    ScanObjectList& Objects() { return objects_; }

    // Files the objects denote (the pre-count).
    uint32_t CountFiles(const std::vector<std::string>& objects);

    // A folder that is a junction whose target leads back to itself or to
    // the target of a junction above it.
    bool IsCycledPath(const std::string& folder);

protected:
    // Checks the stop request; sets the stop flag when it is set.
    bool ShouldStop();
    // The objects-done counter and the bar.
    virtual void AdvanceProgress();
    // A new pre-count: the counter starts again.
    virtual void BeginProgress(uint32_t counted);
    // Reads the drive table from the platform.
    void RefreshDriveTable();
    bool DriveKindEnabled(int kind) const;
    bool Excluded(const std::string& path, bool isFile);
    uint32_t CountPath(const std::string& object);

    ScanBootSectors* boot_;
    PromptRoutine prompt_;
    ScanObjectList objects_;
    std::string topObject_;
    std::string currentDirectory_;
    std::array<bool, 128> bootScanned_{};
    bool hardDisksScanned_ = false;
    bool stopFlag_ = false;
    bool running_ = false;
    ScanProgress progress_;
    uint32_t doneAtObjectBegin_ = 0;
    int savedScanFiles_ = 0;

private:
    bool ScanByShortName(const std::string& path);
    void LogPathSkipped(uint32_t message, const std::string& path);
    bool JunctionTarget(const std::string& folder, std::string* target);
};

// Path helpers of the walk.
std::string JoinPath(const std::string& folder, const std::string& name);
// Everything before the last component ("C:\" for "C:\x", "\\s\h\" for "\\s\h\x").
std::string FolderOf(const std::string& path);
// The index where the last component starts; past the server and share of a UNC path.
size_t LastComponentStart(const std::string& path);
bool HasWildcard(const std::string& text);

}  // namespace zorva::scan
