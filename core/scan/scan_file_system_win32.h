// core/scan/scan_file_system_win32.h
// The walk's file system on Win32: folder listings (FindFirstFileW on the NT
// family, so that a character the ANSI code page lacks is known as such;
// FindFirstFileA on the 9x family), GetFullPathNameA, mount points read with
// FSCTL_GET_REPARSE_POINT, named streams from NtQueryInformationFile (looked
// up in ntdll at run time: the 9x family has none), volume facts, and the
// paging-file list of the start-up. On the NT family a path whose name ends in
// a dot or a blank is handed to the platform in its verbatim form, so the
// platform reaches that file and not the one without the dot or blank.
#pragma once

#include <memory>

#include "core/engine/current_object.h"
#include "core/engine/engine_calls.h"
#include "core/scan/scan_file_system.h"

namespace zorva::scan {

class Win32ScanFileSystem final : public ScanFileSystem {
public:
    // With the job's `engine`, a file about to be scanned is opened as the
    // engine's current object to list its streams, and the per-file scan
    // then reads through that open. Without one the list has an open of its own.
    explicit Win32ScanFileSystem(engine::EngineCalls* engine = nullptr) : engine_(engine) {}

    bool ListFolder(const std::string& pattern, const std::function<bool(const FolderEntry&)>& visit) override;
    bool GetAttributes(const std::string& path, uint32_t* attributes, uint64_t* size) override;
    std::string AbsolutePath(const std::string& path) override;
    std::string CurrentDirectory() override;
    bool JunctionSubstituteName(const std::string& folder, std::string* substitute) override;
    bool VolumeSupportsStreams(const std::string& root) override;
    StreamQuery QueryStreams(const std::string& path, bool asFile, std::vector<uint8_t>* buffer,
                             size_t* filled) override;
    void FileDone(const std::string& path) override;
    std::string StreamNameToAnsi(const std::u16string& name) override;
    bool ReadHead(const std::string& path, uint8_t* buffer, size_t length, size_t* read) override;
    uint32_t LogicalDrives() override;
    int DriveKind(const std::string& root) override;
    bool VolumeLabel(const std::string& root, std::string* label) override;
    bool IsPagingFile(const std::string& path) override;

private:
    engine::EngineCalls* engine_;
    std::unique_ptr<engine::CurrentObject> listed_;  // the file whose streams were listed, until FileDone
};

}  // namespace zorva::scan
