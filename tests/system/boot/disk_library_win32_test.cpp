// tests/system/boot/disk_library_win32_test.cpp
// Our disk library zorvllio.dll as the program reaches it under Wine: carried
// as a resource of this test, written into a private folder and loaded by
// its full path, serving disk images named by ZORVLLIO_IMAGES (Wine's raw
// disk reads fail), and refused when it is some other library.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "system/boot/disk_library_file_win32.h"
#include "system/boot/disk_library_loader.h"
#include "system/boot/disk_library_win32.h"
#include "tests/system/boot/memory_disk.h"

namespace {

using namespace zorva::boot;

// Makes a folder under the system temporary path and returns its path. GetTempPathA's answer ends
// in a backslash, so name is appended directly. CreateDirectoryA's result is not checked, so a
// folder that is already there is simply reused.
std::string TestFolder(const std::string& name)
{
    char temporary[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temporary);
    const std::string folder = std::string(temporary) + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Writes the given sectors at the start, then one zero byte at length - 1, which extends the file
// to length bytes with zeros in between. written counts kSectorLength for each sector given. If
// length is not above written, the file holds just those sectors.
void WriteImage(const std::string& path, uint64_t length, const std::vector<std::vector<uint8_t>>& firstSectors)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::vector<uint8_t>& sector : firstSectors)
        out.write(reinterpret_cast<const char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
    const uint64_t written = firstSectors.size() * kSectorLength;
    if (length > written) {
        out.seekp(static_cast<std::streamoff>(length - 1));
        out.put('\0');
    }
}

// Reads one sector of an image file by seeking to block * kSectorLength.
std::vector<uint8_t> ReadImageSector(const std::string& path, uint64_t block)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(block * kSectorLength));
    std::vector<uint8_t> sector(kSectorLength);
    in.read(reinterpret_cast<char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
    return sector;
}

// Each test extracts the real library through Win32DiskLibraryFiles and builds a hard disk image
// and a floppy image. The hard disk's MBR holds "HDMBR" and one partition at block 63.
// ZORVLLIO_IMAGES maps fd0 and hd0 to the two images, and TearDown undoes all of it.
class DiskLibraryWin32Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        record_ = ExtractDiskLibrary(files_);
        ASSERT_TRUE(record_.extracted);
        folder_ = TestFolder("zorva-llio-test");
        hardDisk_ = folder_ + "\\disk.img";
        floppy_ = folder_ + "\\floppy.img";
        // 16 MiB holds 32768 sectors, so block 32768 is the first one past the end.
        WriteImage(hardDisk_, 16ull * 1024 * 1024,
                   {boot_test::MasterBootRecord({boot_test::Partition(0x80, 0x07, 63)}, "HDMBR")});
        // 1474560 bytes make 2880 sectors, which at 2 heads and 18 sectors per track are the 80
        // cylinders the geometry check expects.
        WriteImage(floppy_, 1474560, {boot_test::SectorWith("FLOPPY")});
        SetImages("fd0=" + floppy_ + ";hd0=" + hardDisk_);
    }
    void TearDown() override
    {
        // Clearing the variable keeps one test's image map from reaching the next test.
        SetEnvironmentVariableA("ZORVLLIO_IMAGES", nullptr);
        RemoveExtractedDiskLibrary(record_, files_);
        DeleteFileA(hardDisk_.c_str());
        DeleteFileA(floppy_.c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    static void SetImages(const std::string& map) { SetEnvironmentVariableA("ZORVLLIO_IMAGES", map.c_str()); }

    Win32DiskLibraryFiles files_;
    Win32DiskLibraryPlatform platform_;
    DiskLibraryRecord record_;
    std::string folder_;
    std::string hardDisk_;
    std::string floppy_;
};

TEST_F(DiskLibraryWin32Test, TheExtractedLibraryLoadsByItsFullPathAndServesTheImages)
{
    const DWORD attributes = GetFileAttributesA((record_.folder + record_.fileName).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(record_.folder.find("\\zrvllio-"), std::string::npos) << record_.folder;
    // Twelve characters are the eight random characters plus ".dll".
    EXPECT_EQ(record_.fileName.size(), 12u) << record_.fileName;

    DiskLibraryLoader loader(platform_, record_.fileName);
    ASSERT_EQ(loader.LoadAndInit(record_.folder, 0), kLibraryDone);
    // Library drive 0 is the floppy and drive 1 the hard disk, since floppies come first.
    EXPECT_EQ(loader.GetFloppyDevCount(), 1);
    EXPECT_EQ(loader.GetHardDevCount(), 1);

    uint8_t info[kDriveInfoRecordLength] = {};
    // The record's first 32 bits hold its own length, little-endian, set before the call.
    zorva::StoreLe32(info, kDriveInfoRecordLength);
    ASSERT_EQ(loader.GetPhysDriveInfo(1, info), 0);
    EXPECT_EQ(zorva::LoadLe32(info + kDriveInfoHeadsOffset), 255u);
    EXPECT_EQ(zorva::LoadLe32(info + kDriveInfoSectorsPerTrackOffset), 63u);
    // info is reused, and the floppy call overwrites each field read after it.
    ASSERT_EQ(loader.GetPhysDriveInfo(0, info), 0);
    EXPECT_EQ(zorva::LoadLe32(info + kDriveInfoCylindersOffset), 80u);
    EXPECT_EQ(zorva::LoadLe32(info + kDriveInfoHeadsOffset), 2u);
    EXPECT_EQ(zorva::LoadLe32(info + kDriveInfoSectorsPerTrackOffset), 18u);

    std::vector<uint8_t> buffer(kLibrarySectorBuffer);
    uint32_t handle = 0;
    ASSERT_EQ(loader.OpenPhysDrive(1, kOpenDriveDirect, &handle), 0);
    ASSERT_EQ(loader.ReadPhysSector(handle, kAddressByChs, 0, 0, 1, 1, buffer.data(), kLibrarySectorBuffer), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 5), "HDMBR");
    // The partition at block 63 is cylinder 0, head 1, sector 1 under 255/63.
    const std::vector<uint8_t> written = boot_test::SectorWith("WRITTEN");
    ASSERT_EQ(loader.WritePhysSector(handle, kAddressByChs, 0, 1, 1, 1, written.data()), 0);
    ASSERT_EQ(loader.ReadPhysSector(handle, kAddressByBlock, 63, 0, 0, 1, buffer.data(), kLibrarySectorBuffer), 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + kSectorLength), written);
    // Off the disk: a CHS sector beyond the track, a block beyond the end.
    EXPECT_NE(loader.ReadPhysSector(handle, kAddressByChs, 0, 0, 64, 1, buffer.data(), kLibrarySectorBuffer), 0);
    EXPECT_NE(loader.ReadPhysSector(handle, kAddressByBlock, 32768, 0, 0, 1, buffer.data(), kLibrarySectorBuffer), 0);
    EXPECT_EQ(loader.ClosePhysDrive(handle), 0);

    ASSERT_EQ(loader.OpenPhysDrive(0, kOpenDriveDirect, &handle), 0);
    ASSERT_EQ(loader.ReadPhysSector(handle, kAddressByChs, 0, 0, 1, 1, buffer.data(), kLibrarySectorBuffer), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 6), "FLOPPY");
    EXPECT_EQ(loader.ClosePhysDrive(handle), 0);

    EXPECT_EQ(loader.DeInit(), kLibraryDone);
    EXPECT_EQ(loader.Unload(), kLibraryDone);
    // After DeInit and Unload, the write is found at block 63 of the image file, so it reached the
    // file itself.
    EXPECT_EQ(ReadImageSector(hardDisk_, 63), written);
}

// Naming a folder as the image makes init answer kInitAccessDenied, and a missing image gives some
// other failure. Both leave nothing loaded, which lets the same loader be used twice.
TEST_F(DiskLibraryWin32Test, ImagesThatCannotBeOpenedMakeInitFail)
{
    DiskLibraryLoader loader(platform_, record_.fileName);
    // Access to a folder in place of an image is denied: the library says so.
    SetImages("hd0=" + folder_);
    EXPECT_EQ(loader.LoadAndInit(record_.folder, 0), kInitAccessDenied);
    EXPECT_FALSE(loader.Loaded());
    SetImages("hd0=" + folder_ + "\\missing.img");
    const int32_t missing = loader.LoadAndInit(record_.folder, 0);
    EXPECT_NE(missing, kLibraryDone);
    EXPECT_NE(missing, kInitAccessDenied);
    EXPECT_FALSE(loader.Loaded());
}

// The loader is fully unwound first so the library is no longer loaded when its file is deleted.
// record_ is then reset, so TearDown's removal has nothing to remove.
TEST_F(DiskLibraryWin32Test, AtExitTheFileAndItsFolderAreGone)
{
    {
        DiskLibraryLoader loader(platform_, record_.fileName);
        ASSERT_EQ(loader.LoadAndInit(record_.folder, 0), kLibraryDone);
        while (loader.DeInit() == kLibraryStillReferenced) {
        }
        while (loader.Unload() == kLibraryStillReferenced) {
        }
    }
    RemoveExtractedDiskLibrary(record_, files_);
    EXPECT_EQ(GetFileAttributesA((record_.folder + record_.fileName).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA(record_.folder.c_str()), INVALID_FILE_ATTRIBUTES);
    record_ = DiskLibraryRecord();
}

TEST_F(DiskLibraryWin32Test, AFileThatIsThereAlreadyIsNeverOverwritten)
{
    const std::string planted = folder_ + "\\planted.dll";
    // A length of 0 leaves the file as just the one sector.
    WriteImage(planted, 0, {boot_test::SectorWith("PLANTED")});
    EXPECT_FALSE(files_.CreateNewFile(planted, {'M', 'Z'}));
    EXPECT_EQ(ReadImageSector(planted, 0), boot_test::SectorWith("PLANTED"));
    // The test folder already exists, so a private folder cannot be created at that path.
    EXPECT_FALSE(files_.CreatePrivateFolder(folder_));
    DeleteFileA(planted.c_str());
}

// zorva32.dll loads but lacks the library's calls, and the other name has no file behind it; both
// answer kLibraryCannotLoad. ZORVA_BINARY_DIR must be set, and its forward slashes are turned into
// backslashes.
TEST_F(DiskLibraryWin32Test, ALibraryWithoutTheCallsIsRefused)
{
    // The engine is a DLL too, but not this one.
    const char* binary = std::getenv("ZORVA_BINARY_DIR");
    ASSERT_NE(binary, nullptr);
    std::string bin = std::string(binary) + "\\bin\\";
    for (char& c : bin)
        c = c == '/' ? '\\' : c;
    DiskLibraryLoader engine(platform_, "zorva32.dll");
    EXPECT_EQ(engine.LoadAndInit(bin, 0), kLibraryCannotLoad);
    DiskLibraryLoader missing(platform_, "no-such-library.dll");
    EXPECT_EQ(missing.LoadAndInit(record_.folder, 0), kLibraryCannotLoad);
}

}  // namespace
