// system/boot/disk_library_file.cpp
#include "system/boot/disk_library_file.h"

namespace zorva::boot {

// Each character first picks a class with equal chance, then a character within it: Random(3)
// giving 1 and Random(26) giving 4 yields 'E'. The modulo keeps the index in range whatever Random
// answers.
std::string RandomName(DiskLibraryFiles& files)
{
    static const char* const kClasses[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"};
    static const uint32_t kClassLengths[] = {10, 26, 26};
    std::string name;
    for (size_t i = 0; i < kRandomNameLength; ++i) {
        const uint32_t which = files.Random(3) % 3;
        name += kClasses[which][files.Random(kClassLengths[which]) % kClassLengths[which]];
    }
    return name;
}

DiskLibraryRecord ExtractDiskLibrary(DiskLibraryFiles& files)
{
    DiskLibraryRecord record;
    std::vector<uint8_t> bytes;
    const std::string temporary = files.TemporaryFolder();
    if (temporary.empty() || !files.LibraryBytes(&bytes) || bytes.empty())
        return record;
    std::string folder;
    // Each try uses a fresh random name; CreatePrivateFolder fails on a taken name, so an existing
    // folder is never reused.
    for (int i = 0; i < kExtractNameTries && folder.empty(); ++i) {
        const std::string candidate = temporary + kLibraryFolderPrefix + RandomName(files);
        if (files.CreatePrivateFolder(candidate))
            folder = candidate + "\\";
    }
    // The default record, with an empty file name, makes the loader report that it cannot load.
    if (folder.empty())
        return record;
    for (int i = 0; i < kExtractNameTries; ++i) {
        const std::string name = RandomName(files) + ".dll";
        if (files.CreateNewFile(folder + name, bytes)) {
            record.folder = folder;
            record.fileName = name;
            record.extracted = true;
            return record;
        }
    }
    // No file could be made: the empty folder is removed, named without its final backslash.
    files.RemoveFolder(folder.substr(0, folder.size() - 1));
    return record;
}

DiskLibraryRecord InstalledDiskLibrary()
{
    DiskLibraryRecord record;
    record.fileName = kDiskLibraryFileName;
    return record;
}

void RemoveExtractedDiskLibrary(const DiskLibraryRecord& record, DiskLibraryFiles& files)
{
    if (!record.extracted)
        return;
    // The file goes first, since the folder can be removed only once it is empty.
    files.RemoveFile(record.folder + record.fileName);
    files.RemoveFolder(record.folder.substr(0, record.folder.size() - 1));
}

}  // namespace zorva::boot
