// tests/engine/engine_file_services_test.cpp
// The file entries of the service table, called the way the engine calls
// them: cdecl, context word first, every argument a 32-bit word.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "core/engine/engine_services.h"

namespace zorva::engine {
namespace {

using Service1 = int32_t(ZORVA_CDECL*)(int32_t, uint32_t);
using Service2 = int32_t(ZORVA_CDECL*)(int32_t, uint32_t, uint32_t);
using Service3 = int32_t(ZORVA_CDECL*)(int32_t, uint32_t, uint32_t, uint32_t);

// The services take every argument as a 32-bit word, so a pointer is passed as its low 32 bits.
uint32_t Word(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

class FileServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        // The process id in the file name keeps concurrent test processes from sharing one file;
        // TearDown deletes it.
        path = std::string(temp) + "zorva_file_services_" + std::to_string(GetCurrentProcessId()) + ".bin";
    }
    void TearDown() override { DeleteFileA(path.c_str()); }

    template <typename Service>
    Service At(int index) const
    {
        // Each table entry holds its function as an integer; it is cast to the pointer type whose
        // number of arguments the caller chose.
        return reinterpret_cast<Service>(static_cast<uintptr_t>(table[index].function));
    }
    // The overload is picked by the number of arguments, and each call passes 0 as the context
    // word.
    int32_t Call(int index, uint32_t a) const { return At<Service1>(index)(0, a); }
    int32_t Call(int index, uint32_t a, uint32_t b) const { return At<Service2>(index)(0, a, b); }
    int32_t Call(int index, uint32_t a, uint32_t b, uint32_t c) const { return At<Service3>(index)(0, a, b, c); }

    const ServiceEntry* table = EngineServiceTable();
    std::string path;
};

TEST_F(FileServices, CreateWriteSeekReadAndSizeWorkOnOneFileObject)
{
    // The service returns a file number, with -1 meaning failure, and that number is then passed
    // to every later call.
    const int32_t file = Call(kSvcCreateFile, Word(path.c_str()));
    ASSERT_NE(file, -1);
    const char text[] = "0123456789";
    EXPECT_EQ(Call(kSvcWrite, file, Word(text), 10), 10);
    EXPECT_EQ(Call(kSvcFileSize, file), 10);
    EXPECT_EQ(Call(kSvcSeekSet, file, 4), 4);
    char buffer[8] = {};
    // Reading 8 bytes at position 4 of a 10-byte file returns the 6 bytes that remain.
    EXPECT_EQ(Call(kSvcRead, file, Word(buffer), 8), 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    // Seek results are the new position: 10 - 3 = 7, and then 7 - 2 = 5.
    EXPECT_EQ(Call(kSvcSeekFromEnd, file, static_cast<uint32_t>(-3)), 7);
    EXPECT_EQ(Call(kSvcSeekCurrent, file, static_cast<uint32_t>(-2)), 5);
    EXPECT_EQ(Call(kSvcSeekStart, file), 0);
    EXPECT_EQ(Call(kSvcSeekEnd, file), 10);
    // Setting the end of the file at 3 cuts the file to 3 bytes and returns 0.
    EXPECT_EQ(Call(kSvcSetEndOfFile, file, 3), 0);
    EXPECT_EQ(Call(kSvcFileSize, file), 3);
    EXPECT_EQ(Call(kSvcCloseFile, file), 0);
}

TEST_F(FileServices, OpenKeepsToItsThreeModesAndExistingFiles)
{
    EXPECT_EQ(Call(kSvcOpenFile, Word(path.c_str()), 0), -1) << "the file does not exist yet";
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    for (uint32_t mode : {0u, 1u, 2u}) {
        const int32_t file = Call(kSvcOpenFile, Word(path.c_str()), mode);
        ASSERT_NE(file, -1) << mode;
        EXPECT_EQ(Call(kSvcCloseFile, file), 0);
    }
    EXPECT_EQ(Call(kSvcOpenFile, Word(path.c_str()), 3), -1);
    EXPECT_EQ(Call(kSvcOpenFile, Word("\\\\.\\NUL"), 0), -1) << "devices are not files";
}

TEST_F(FileServices, TimesRoundTripAsDosDateAndTime)
{
    const int32_t file = Call(kSvcCreateFile, Word(path.c_str()));
    ASSERT_NE(file, -1);
    // DOS date layout: (2020 - 1980) << 9 = 20480, plus 3 << 5 = 96, plus 14, giving 20590.
    const uint32_t date = (2020u - 1980u) << 9 | 3u << 5 | 14u;  // 2020-03-14
    // DOS time stores seconds halved: 15 << 11 = 30720, plus 9 << 5 = 288, plus 13 (26 s), giving
    // 31021.
    const uint32_t time = 15u << 11 | 9u << 5 | 13u;             // 15:09:26
    EXPECT_EQ(Call(kSvcSetFileTime, file, date, time), 0);
    // The service writes 16-bit values; the engine hands it zeroed words.
    uint32_t readDate = 0;
    uint32_t readTime = 0;
    EXPECT_EQ(Call(kSvcGetFileTime, file, Word(&readDate), Word(&readTime)), 0);
    // The word was zeroed first, so its high half stays 0 and the whole word equals the date.
    EXPECT_EQ(readDate, date);
    EXPECT_EQ(readTime, time);
    EXPECT_EQ(Call(kSvcCloseFile, file), 0);
}

TEST_F(FileServices, AttributesAndRename)
{
    const int32_t file = Call(kSvcCreateFile, Word(path.c_str()));
    ASSERT_NE(file, -1);
    ASSERT_EQ(Call(kSvcCloseFile, file), 0);
    EXPECT_EQ(Call(kSvcSetAttributes, Word(path.c_str()), FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_NE(Call(kSvcGetAttributes, Word(path.c_str())) & FILE_ATTRIBUTE_READONLY, 0);
    // The read-only flag is cleared again because DeleteFileA fails on a read-only file.
    EXPECT_EQ(Call(kSvcSetAttributes, Word(path.c_str()), FILE_ATTRIBUTE_NORMAL), 0);
    const std::string renamed = path + ".renamed";
    EXPECT_EQ(Call(kSvcRename, Word(path.c_str()), Word(renamed.c_str())), 0);
    // After the rename the old name no longer exists, and asking for its attributes gives -1.
    EXPECT_EQ(Call(kSvcGetAttributes, Word(path.c_str())), -1);
    EXPECT_NE(Call(kSvcGetAttributes, Word(renamed.c_str())), -1);
    // TearDown deletes only the original path, so the renamed file is removed here.
    DeleteFileA(renamed.c_str());
}

}  // namespace
}  // namespace zorva::engine
