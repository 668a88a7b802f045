// system/boot/disk_library_file.h
// Where the disk library's file comes from. The program carries the library
// as a resource; at start it writes it under a random name into a folder of
// its own, which it creates new in the temporary folder so that only the
// user running the scanner can write there, and it loads that file by its
// full path. A name that is already taken (by a file or a folder) is never
// used: another name is chosen, so no file that the program did not write
// itself is ever loaded. At exit the file and its folder are deleted. On the
// Windows 9x family the library is zorvllio.dll in the program's folder and
// nothing is written.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::boot {

constexpr char kDiskLibraryFileName[] = "zorvllio.dll";
// The resource the program carries the library in.
constexpr char kDiskLibraryResourceType[] = "ZORVLLIO";
constexpr uint32_t kDiskLibraryResourceId = 246;
// Random names: 8 characters, each a digit, an upper-case or a lower-case
// letter with equal chance, then uniform within its class.
constexpr size_t kRandomNameLength = 8;
// Names tried for the folder and for the file before giving up; each try
// costs one create call that fails only when the name is taken.
constexpr int kExtractNameTries = 16;
constexpr char kLibraryFolderPrefix[] = "zrvllio-";

// The library's file: the folder (with its final backslash; empty for the
// program's folder), the file name, and whether the program wrote it.
struct DiskLibraryRecord {
    std::string folder;
    std::string fileName;
    bool extracted = false;
};

class DiskLibraryFiles {
public:
    virtual ~DiskLibraryFiles() = default;
    // The library's bytes from the program's resource; false when absent.
    virtual bool LibraryBytes(std::vector<uint8_t>* bytes) = 0;
    // The temporary folder with its final backslash; empty when unknown.
    virtual std::string TemporaryFolder() = 0;
    // Creates `path` as a new folder that only the current user (and the
    // system) may write; false when the name exists or it cannot be made.
    virtual bool CreatePrivateFolder(const std::string& path) = 0;
    // Creates `path` as a new file with `bytes`; false when the name exists or
    // the bytes cannot all be written (then nothing is left behind).
    virtual bool CreateNewFile(const std::string& path, const std::vector<uint8_t>& bytes) = 0;
    // Deletes a file (not a folder); true when it is gone.
    virtual bool RemoveFile(const std::string& path) = 0;
    virtual bool RemoveFolder(const std::string& path) = 0;
    // A random number below `bound`.
    virtual uint32_t Random(uint32_t bound) = 0;
};

std::string RandomName(DiskLibraryFiles& files);

// At start on the NT family: writes the library into a new private folder.
// The record names the file, extracted, on success; its file name is empty
// (nothing to load) when the library could not be written.
DiskLibraryRecord ExtractDiskLibrary(DiskLibraryFiles& files);
// On the 9x family: zorvllio.dll in the program's folder.
DiskLibraryRecord InstalledDiskLibrary();
// At exit: deletes what ExtractDiskLibrary wrote (nothing for a library it
// did not write).
void RemoveExtractedDiskLibrary(const DiskLibraryRecord& record, DiskLibraryFiles& files);

}  // namespace zorva::boot
