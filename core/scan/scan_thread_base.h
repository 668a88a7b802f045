// core/scan/scan_thread_base.h
// ScanThreadBase: the root of the scan worker family. It holds the job's own
// copy of the job's settings (taken when the job starts, so a settings page
// changing them mid-job cannot change the job), the job's serial number, the
// mask the current object ended in, and the file filters.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/path_rules.h"
#include "config/job_settings.h"
#include "core/scan/scan_file_system.h"
#include "util/lists/zv_string_list.h"

namespace zorva::scan {

class ScanThreadBase {
public:
    ScanThreadBase(const config::JobSettings& job, ScanFileSystem* files);

    virtual void JobBegin() {}
    virtual void JobEnd() {}
    // The job was asked to stop (ZorvaScanThread applies the NS option).
    virtual bool StopRequested() { return false; }
    virtual ~ScanThreadBase();
    // Bookkeeping around each object; nothing to do in this family.
    virtual void BookkeepingBegin() {}
    virtual void BookkeepingEnd() {}
    // True when the file should be scanned; `data` are its first bytes when
    // the caller has them (else they are read when the filter needs them).
    virtual bool FilterFile(const std::string& name, uint64_t size, const uint8_t* data, size_t length);
    // Hands one file (or stream) to the scan; returns its result word.
    virtual int32_t ScanFile(const std::string& name, uint64_t size)
    {
        (void)name, (void)size;
        return 0;
    }
    // The file, then each of its named streams.
    virtual int32_t ScanFileWithStreams(const std::string& name, uint64_t size);
    // `name` matches an element of `list` under the list's own equality.
    virtual bool MatchNameList(const std::string& name, zvStringList& list);

    uint64_t Serial() const { return serial_; }

protected:
    // Named streams of a file or folder, each handed to ScanFile.
    void ScanStreams(const std::string& path);
    // The named streams of a file or folder ("path:name" and their sizes);
    // an inconsistent list is logged as "path:???" and ends the list there.
    struct NamedStream {
        std::string object;
        uint64_t size;
    };
    std::vector<NamedStream> ListStreams(const std::string& path, bool asFile);

    // The job's settings; the object's own mask switches job_.scan.ScanFiles
    // for the length of that object.
    config::JobSettings job_;
    ScanFileSystem* files_;
    uint64_t serial_;
    bool maskFromObject_ = false;
    std::string objectMask_;  // the object's own mask (at most 260 characters)

private:
    bool RootSupportsStreams(const std::string& root);

    std::string cachedStreamRoot_[4];
    bool cachedStreamSupport_[4] = {};
    size_t nextCacheSlot_ = 0;
};

// Longest path the walk builds for a file.
constexpr size_t kMaxWalkPath = 4095;
// The stream list's buffer starts at this size and grows by it while too small.
constexpr size_t kStreamBufferStep = 16 * 1024;
// Past this the list is not worth having: a file with that many streams is
// hostile, and an ever-"too small" answer must not eat the memory.
constexpr size_t kStreamBufferLimit = 64 * kStreamBufferStep;

}  // namespace zorva::scan
