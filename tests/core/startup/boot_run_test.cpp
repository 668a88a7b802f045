// tests/core/startup/boot_run_test.cpp
// Headless runs of the built program with TestBootSectors on. Wine reads no
// raw disk sectors, so our disk library (carried in the program) serves disk
// images the test builds, named by ZORVLLIO_IMAGES: a hard disk with an MBR
// and two partitions, and a 1.44 MB floppy. Drive A: of the prefix is made a
// removable drive for the test, so that scanning it scans the floppy's boot
// sector. What the log says of each boot object, and the images' bytes after
// a cure.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scan_run_fixture.h"
#include "support/boot_images.h"

namespace {

using boot_images::Bytes;

// Wine's mount manager: a drive letter for a Unix folder, of a given kind.
// (The layout of Wine's own request, which it answers for every drive.)
#pragma pack(push, 8)
struct WineUnixDrive {
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};
#pragma pack(pop)
constexpr DWORD kDefineUnixDrive = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

// Makes A: a removable drive over `unixFolder` for its lifetime.
class RemovableDriveA {
public:
    // Remembers whether A: was made, so the destructor undoes only a drive this object created.
    explicit RemovableDriveA(const std::string& unixFolder) { defined_ = Define(unixFolder); }
    ~RemovableDriveA()
    {
        if (defined_)
            Define(std::string());
    }
    bool Defined() const { return defined_; }

private:
    static bool Define(const std::string& unixFolder)
    {
        HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (manager == INVALID_HANDLE_VALUE)
            return false;
        // Header, folder text and one more byte; the zero-filled vector supplies the folder's
        // terminating NUL.
        std::vector<unsigned char> request(sizeof(WineUnixDrive) + unixFolder.size() + 1, 0);
        WineUnixDrive* drive = reinterpret_cast<WineUnixDrive*>(request.data());
        drive->size = static_cast<ULONG>(request.size());
        // Wine's request names the drive by its lowercase letter.
        drive->letter = L'a';
        if (!unixFolder.empty()) {
            drive->type = DRIVE_REMOVABLE;
            drive->mountPointOffset = sizeof(WineUnixDrive);
            std::memcpy(request.data() + sizeof(WineUnixDrive), unixFolder.c_str(), unixFolder.size());
        }
        DWORD returned = 0;
        const BOOL done =
            DeviceIoControl(manager, kDefineUnixDrive, request.data(), drive->size, nullptr, 0, &returned, nullptr);
        CloseHandle(manager);
        return done != FALSE;
    }
    bool defined_ = false;
};

// Converts in two calls, first for the size including the terminator, then to fill the string;
// returns empty when not running under Wine or when there is no Unix name.
std::string UnixPathOf(const std::string& windowsPath)
{
    const int count = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), count);
    using ToUnix = char*(CDECL*)(const WCHAR*);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr)
        return std::string();
    char* unix = toUnix(wide.c_str());
    if (unix == nullptr)
        return std::string();
    std::string path = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    // Truncates, so each test's image replaces the whole file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from parsing as a function declaration.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class BootRun : public zorva::test::ScanRun {
protected:
    void SetUp() override
    {
        ScanRun::SetUp();
        hardDisk = root + "\\hd0.img";
        floppy = root + "\\fd0.img";
        floppyDrive = root + "\\floppy-drive";
        ASSERT_TRUE(CreateDirectoryA(floppyDrive.c_str(), nullptr));
        zorva::test::WriteAll(floppyDrive + "\\readme.txt", "a file on the floppy");
        Put("clean.txt", engine_samples::FromText("nothing here"));
        // The child program inherits this process's environment and so receives the image map; the
        // images themselves are written by each test.
        SetImages("fd0=" + floppy + ";hd0=" + hardDisk);
    }
    void TearDown() override
    {
        // Cleared so later tests in this process do not inherit the images.
        SetEnvironmentVariableA("ZORVLLIO_IMAGES", nullptr);
        ScanRun::TearDown();
    }
    static void SetImages(const std::string& map) { SetEnvironmentVariableA("ZORVLLIO_IMAGES", map.c_str()); }

    void Settings(const std::string& lines)
    {
        // LogScanned = 1 makes clean objects log "- OK", which BootLines and the LogHas checks
        // depend on.
        zorva::test::WriteAll(program + "\\zorva32.ini", "[Windows]\r\nLogScanned = 1\r\n" + lines);
    }

    // Scans the tree and drive A: with the boot sectors.
    DWORD ScanWithBootSectors()
    {
        // A: exists only while this object lives, so the drive is removed as soon as Run returns;
        // if it could not be made, the run still happens.
        RemovableDriveA driveA(UnixPathOf(floppyDrive));
        EXPECT_TRUE(driveA.Defined()) << "Wine's mount manager made no drive A:";
        return Run("/GO /QU /ST /TM- /TS- /TB \"" + tree + "\" A:\\");
    }

    // The log's lines about boot objects.
    std::vector<std::string> BootLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : zorva::test::LogLines(log)) {
            for (const char* object : {"Master Boot Record", "Boot Sector", "Virus did not save", "disk access"}) {
                // Lines stay in log order, and the break adds a line only once even when it holds
                // two of the phrases.
                if (line.find(object) != std::string::npos) {
                    lines.push_back(line);
                    break;
                }
            }
        }
        return lines;
    }

    std::string hardDisk;
    std::string floppy;
    std::string floppyDrive;
};

// The images as they are clean: each keeps its original boot sector where
// the infection saved it, so the infected image differs only in sector 0.
Bytes CleanHardDisk()
{
    // The saved block holds a copy of the clean sector, so an infected image differs only in
    // sector 0.
    return boot_images::HardDiskImage(boot_images::TestDiskMasterBootRecord(),
                                      {{boot_images::kHardDiskSavedBlock, boot_images::TestDiskMasterBootRecord()}});
}

Bytes CleanFloppy()
{
    return boot_images::FloppyImage(boot_images::FloppyBootSector(),
                                    {{boot_images::kFloppySavedBlock, boot_images::FloppyBootSector()}});
}

Bytes InfectedHardDisk(bool keptOriginal)
{
    Bytes image = CleanHardDisk();
    const Bytes infected = boot_images::InfectedMasterBootRecord(keptOriginal);
    // Overwrites only the image's start, so the saved block and the rest of the image stay clean.
    std::memcpy(image.data(), infected.data(), infected.size());
    return image;
}

Bytes InfectedFloppy()
{
    Bytes image = CleanFloppy();
    const Bytes infected = boot_images::InfectedFloppyBootSector(true);
    std::memcpy(image.data(), infected.data(), infected.size());
    return image;
}

TEST_F(BootRun, TheBootObjectsAreLoggedByNameAndTheTestInfectionIsFound)
{
    Settings("InfectedFiles = Report\r\n");
    WriteBytes(hardDisk, InfectedHardDisk(true));
    WriteBytes(floppy, InfectedFloppy());
    const DWORD code = ScanWithBootSectors();
    // The MBR, then each partition's boot sector, then the floppy's, which is logged without a
    // drive name.
    EXPECT_EQ(BootLines(), (std::vector<std::string>{
                               "Master Boot Record HDD1 infected with Test.Boot.A", "DOS Boot Sector HDD1 - OK",
                               "Active OS/2 or WinNT Boot Sector HDD1 - OK", "Boot Sector infected with Test.Boot.A"}))
        << log;
    // Only bit 0 is checked; other bits of the code may be set.
    EXPECT_EQ(code & 0x1, 0x1u) << log;
    EXPECT_EQ(ReadBytes(hardDisk), InfectedHardDisk(true)) << "reported only";
    EXPECT_EQ(ReadBytes(floppy), InfectedFloppy());
    EXPECT_TRUE(LogHas(tree + "\\clean.txt - OK")) << "files are scanned as well";
}

TEST_F(BootRun, CureRestoresTheSavedOriginals)
{
    Settings("InfectedFiles = Cure\r\n");
    WriteBytes(hardDisk, InfectedHardDisk(true));
    WriteBytes(floppy, InfectedFloppy());
    ScanWithBootSectors();
    // After a cure the object is scanned again, so the MBR and the floppy each get a second "- OK"
    // line.
    EXPECT_EQ(BootLines(),
              (std::vector<std::string>{"Master Boot Record HDD1 infected with Test.Boot.A - cured",
                                        "Master Boot Record HDD1 - OK", "DOS Boot Sector HDD1 - OK",
                                        "Active OS/2 or WinNT Boot Sector HDD1 - OK",
                                        "Boot Sector infected with Test.Boot.A - cured", "Boot Sector - OK"}))
        << log;
    // == inside EXPECT_TRUE keeps a failure from printing the whole image.
    EXPECT_TRUE(ReadBytes(hardDisk) == CleanHardDisk()) << "the hard disk image is the clean one again";
    EXPECT_TRUE(ReadBytes(floppy) == CleanFloppy()) << "the floppy image is the clean one again";
    // Two cures: the MBR and the floppy's boot sector.
    EXPECT_TRUE(LogHas("Cured: 2")) << log;
}

TEST_F(BootRun, WithoutASavedOriginalTheStandardBootSectorIsWrittenAsTheDefaultAnswerSays)
{
    Settings("InfectedFiles = Cure\r\n");
    WriteBytes(hardDisk, InfectedHardDisk(false));
    // A clean floppy, so the MBR is the only cure.
    WriteBytes(floppy, CleanFloppy());
    ScanWithBootSectors();
    EXPECT_EQ(BootLines(), (std::vector<std::string>{
                               "Master Boot Record HDD1 infected with Test.Boot.A - standard Boot Sector written",
                               "Master Boot Record HDD1 - OK", "DOS Boot Sector HDD1 - OK",
                               "Active OS/2 or WinNT Boot Sector HDD1 - OK", "Boot Sector - OK"}))
        << log;
    const Bytes mbr = boot_images::SectorOf(ReadBytes(hardDisk), 0);
    const Bytes before = boot_images::InfectedMasterBootRecord(false);
    EXPECT_TRUE(std::equal(mbr.begin() + 0x1B8, mbr.end(), before.begin() + 0x1B8)) << "the partition table is kept";
    EXPECT_NE(mbr, before);
}

TEST_F(BootRun, DeniedDiskAccessIsLoggedAndTheFilesAreStillScanned)
{
    Settings("InfectedFiles = Report\r\n");
    // A folder in place of an image: the library is denied access to it.
    SetImages("hd0=" + root);
    Run("/GO /QU /ST /TM- /TS- /TB \"" + tree + "\"");
    EXPECT_EQ(BootLines(), std::vector<std::string>{"Low level disk access denied. Boot sectors not scanned."}) << log;
    // The message must stand alone, with a blank line before it and after it.
    EXPECT_TRUE(LogHas("\r\n\r\nLow level disk access denied. Boot sectors not scanned.\r\n\r\n")) << log;
    EXPECT_TRUE(LogHas(tree + "\\clean.txt - OK")) << log;
}

}  // namespace
