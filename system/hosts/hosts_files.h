// system/hosts/hosts_files.h
// The file operations the HOSTS check and restore need, behind one seam: the
// Win32 form is hosts_files_win32.h, tests put a file system of their own in
// its place to reach every failure.
// Platform-independent.
#pragma once

#include <cstddef>
#include <string>

namespace zorva::hosts {

class HostsFiles {
public:
    virtual ~HostsFiles() = default;
    // At most `limit` bytes from the start of the file into `*text`; false
    // when it does not exist or cannot be opened for reading.
    virtual bool ReadHead(const std::string& path, size_t limit, std::string* text) = 0;
    // A file or folder of that name exists.
    virtual bool Exists(const std::string& path) = 0;
    virtual bool FolderExists(const std::string& path) = 0;
    // Creates one folder whose parent exists.
    virtual bool CreateFolder(const std::string& path) = 0;
    // The file carries the read-only attribute.
    virtual bool IsReadOnly(const std::string& path) = 0;
    // The program's file copy to a target that must not exist yet; it logs
    // its own failures.
    virtual bool CopyToNewFile(const std::string& source, const std::string& target) = 0;
    // Both files can be read and have the same length and the same bytes.
    virtual bool SameContent(const std::string& first, const std::string& second) = 0;
    // Creates a file that must not exist yet with exactly `bytes`.
    virtual bool WriteNewFile(const std::string& path, const std::string& bytes) = 0;
    // Puts `replacement` in the place of `target` in one step: afterwards
    // either `target` has the replacement's content or both are as before.
    virtual bool Replace(const std::string& replacement, const std::string& target) = 0;
    virtual bool Delete(const std::string& path) = 0;
    // Appends `text` at the end of the file, creating it when missing.
    virtual bool AppendText(const std::string& path, const std::string& text) = 0;
};

}  // namespace zorva::hosts
