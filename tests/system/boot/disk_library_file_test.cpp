// tests/system/boot/disk_library_file_test.cpp
// Where the disk library's file comes from: written new into a private
// folder of its own under a random name, never a name that was there
// already, and removed at exit.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "system/boot/disk_library_file.h"

namespace {

using zorva::boot::DiskLibraryRecord;

// Folders and files in memory; random numbers from a script (then 0s).
class MemoryLibraryFiles : public zorva::boot::DiskLibraryFiles {
public:
    // A path counts as taken if it is in either folders or files. Both create calls refuse a taken
    // path, which is how a name already there is detected.
    std::set<std::string> folders;
    std::map<std::string, std::vector<uint8_t>> files;
    // The library's bytes; an empty vector makes LibraryBytes report failure.
    std::vector<uint8_t> resource = {'M', 'Z', 1, 2, 3};
    std::string temporary = "C:\\Temp\\";
    // Scripted answers for Random, used front first; once they run out, Random answers 0.
    std::deque<uint32_t> randoms;
    bool writesFail = false;

    bool LibraryBytes(std::vector<uint8_t>* bytes) override
    {
        *bytes = resource;
        return !resource.empty();
    }
    std::string TemporaryFolder() override { return temporary; }
    bool CreatePrivateFolder(const std::string& path) override
    {
        if (folders.count(path) != 0 || files.count(path) != 0)
            return false;
        folders.insert(path);
        return true;
    }
    bool CreateNewFile(const std::string& path, const std::vector<uint8_t>& bytes) override
    {
        if (files.count(path) != 0 || folders.count(path) != 0 || writesFail)
            return false;
        files[path] = bytes;
        return true;
    }
    bool RemoveFile(const std::string& path) override { return files.erase(path) != 0; }
    bool RemoveFolder(const std::string& path) override { return folders.erase(path) != 0; }
    // Each scripted value is reduced modulo bound, so a script can give small indexes directly.
    uint32_t Random(uint32_t bound) override
    {
        if (randoms.empty())
            return 0;
        const uint32_t value = randoms.front();
        randoms.pop_front();
        return value % bound;
    }
};

// The random numbers that spell `name` (class, then index within it).
std::deque<uint32_t> Spelling(const std::string& name)
{
    // Each character becomes two numbers. For example, "a9" spells 2,0 then 0,9. Anything that is
    // not a digit or a capital is taken as lowercase.
    std::deque<uint32_t> numbers;
    for (const char c : name) {
        if (c >= '0' && c <= '9')
            numbers.insert(numbers.end(), {0, static_cast<uint32_t>(c - '0')});
        else if (c >= 'A' && c <= 'Z')
            numbers.insert(numbers.end(), {1, static_cast<uint32_t>(c - 'A')});
        else
            numbers.insert(numbers.end(), {2, static_cast<uint32_t>(c - 'a')});
    }
    return numbers;
}

// The eight characters use sixteen scripted numbers.
TEST(DiskLibraryFileTest, RandomNamesAreEightDigitsAndLettersOfBothCases)
{
    MemoryLibraryFiles files;
    files.randoms = Spelling("a9Zk0Qm3");
    EXPECT_EQ(zorva::boot::RandomName(files), "a9Zk0Qm3");
}

// The first name drawn becomes the folder, after a "zrvllio-" prefix, and the second becomes the
// file, with ".dll" added. record.folder keeps a trailing backslash, while the created folder's
// path has none.
TEST(DiskLibraryFileTest, TheLibraryIsWrittenIntoANewFolderOfItsOwn)
{
    MemoryLibraryFiles files;
    files.randoms = Spelling("Folder01");
    const std::deque<uint32_t> name = Spelling("Lib00001");
    files.randoms.insert(files.randoms.end(), name.begin(), name.end());
    const DiskLibraryRecord record = zorva::boot::ExtractDiskLibrary(files);
    EXPECT_TRUE(record.extracted);
    EXPECT_EQ(record.folder, "C:\\Temp\\zrvllio-Folder01\\");
    EXPECT_EQ(record.fileName, "Lib00001.dll");
    EXPECT_EQ(files.folders, std::set<std::string>{"C:\\Temp\\zrvllio-Folder01"});
    EXPECT_EQ(files.files.at("C:\\Temp\\zrvllio-Folder01\\Lib00001.dll"), files.resource);
}

TEST(DiskLibraryFileTest, ANameThatIsTakenIsNeverUsed)
{
    MemoryLibraryFiles files;
    // Someone made the first folder name and, inside the second, the first file name.
    files.folders.insert("C:\\Temp\\zrvllio-Taken000");
    files.folders.insert("C:\\Temp\\zrvllio-Second00");
    const std::vector<uint8_t> planted = {'e', 'v', 'i', 'l'};
    files.files["C:\\Temp\\zrvllio-Second00\\Planted0.dll"] = planted;
    // Dropping the folder entry lets "Second00" be created anew while the planted file inside it
    // stays, so the clash comes at the file name.
    files.folders.erase("C:\\Temp\\zrvllio-Second00");
    // Names are drawn in this order: "Taken000" fails as a folder, "Second00" succeeds, "Planted0"
    // fails as a file, and "Fresh000" is written.
    for (const char* name : {"Taken000", "Second00", "Planted0", "Fresh000"}) {
        const std::deque<uint32_t> spelled = Spelling(name);
        files.randoms.insert(files.randoms.end(), spelled.begin(), spelled.end());
    }
    const DiskLibraryRecord record = zorva::boot::ExtractDiskLibrary(files);
    ASSERT_TRUE(record.extracted);
    EXPECT_EQ(record.folder, "C:\\Temp\\zrvllio-Second00\\");
    EXPECT_EQ(record.fileName, "Fresh000.dll");
    // The planted file keeps its bytes, so a taken file name is passed over, not overwritten.
    EXPECT_EQ(files.files.at("C:\\Temp\\zrvllio-Second00\\Planted0.dll"), planted);
    EXPECT_EQ(files.files.at(record.folder + record.fileName), files.resource);
}

TEST(DiskLibraryFileTest, WhenNothingCanBeWrittenThereIsNoLibraryToLoad)
{
    MemoryLibraryFiles files;
    // Every file write fails, so extraction gives up with no file name and leaves no folder
    // behind. With no library bytes, no folder is left either.
    files.writesFail = true;
    const DiskLibraryRecord record = zorva::boot::ExtractDiskLibrary(files);
    EXPECT_FALSE(record.extracted);
    EXPECT_TRUE(record.fileName.empty());
    EXPECT_TRUE(files.folders.empty()) << "the folder made for it is removed again";

    MemoryLibraryFiles noResource;
    noResource.resource.clear();
    EXPECT_TRUE(zorva::boot::ExtractDiskLibrary(noResource).fileName.empty());
    EXPECT_TRUE(noResource.folders.empty());
}

TEST(DiskLibraryFileTest, AtExitTheWrittenFileAndItsFolderAreRemoved)
{
    MemoryLibraryFiles files;
    // With no script, Random answers 0 every time, which spells "00000000" under the encoding
    // above.
    const DiskLibraryRecord record = zorva::boot::ExtractDiskLibrary(files);
    ASSERT_TRUE(record.extracted);
    files.files["C:\\Temp\\other.dll"] = {1};
    // Removal takes only the extracted file and its folder and leaves the unrelated other.dll.
    zorva::boot::RemoveExtractedDiskLibrary(record, files);
    EXPECT_TRUE(files.folders.empty());
    EXPECT_EQ(files.files.size(), 1u);
}

TEST(DiskLibraryFileTest, AnInstalledLibraryIsLeftAlone)
{
    MemoryLibraryFiles files;
    files.files["C:\\Program\\zorvllio.dll"] = {1};
    // An installed library has an empty folder and extracted false. RemoveExtractedDiskLibrary
    // therefore leaves the file at the program folder path in place.
    const DiskLibraryRecord record = zorva::boot::InstalledDiskLibrary();
    EXPECT_EQ(record.fileName, "zorvllio.dll");
    EXPECT_TRUE(record.folder.empty());
    EXPECT_FALSE(record.extracted);
    zorva::boot::RemoveExtractedDiskLibrary(record, files);
    EXPECT_EQ(files.files.size(), 1u);
}

}  // namespace
