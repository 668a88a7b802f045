// tests/system/processes/module_threads_test.cpp
// The threads of a DLL are found by the module their start address lies in,
// in every process but the spared one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "system/processes/module_threads.h"

namespace zorva::processes {
namespace {

using ::testing::ElementsAre;

class RecordingControl : public ThreadControl {
public:
    bool Suspend(uint32_t threadId) override
    {
        suspended.push_back(threadId);
        return true;
    }
    void Resume(uint32_t) override {}
    std::vector<uint32_t> suspended;
};

// Two processes (10, the scanner, and 20) with threads started in the DLL,
// in the executable, in a module whose file cannot be read and at an address
// that cannot be read.
class FakeSystem : public ThreadQueries {
public:
    std::vector<ThreadOwner> Threads() override
    {
        return {{101, 10}, {102, 10}, {201, 20}, {202, 20}, {203, 20}, {204, 20}};
    }
    bool StartAddress(uint32_t threadId, uint32_t* address) override
    {
        const std::map<uint32_t, uint32_t> starts = {
            {101, 0x10001000}, {102, 0x00401000}, {201, 0x10001200}, {202, 0x00401000}, {203, 0x20001000}};
        const auto found = starts.find(threadId);
        if (found == starts.end())
            return false;
        *address = found->second;
        return true;
    }
    std::string ModuleFileAt(uint32_t processId, uint32_t address) override
    {
        if (address >> 28 == 1)
            return "C:\\Windows\\System32\\Evil.DLL";
        if (address >> 28 == 2)
            return "";
        return processId == 10 ? "C:\\Zorva\\zorva32w.exe" : "C:\\Windows\\explorer.exe";
    }
};

TEST(ModuleThreadsTest, SuspendsTheThreadsStartedInTheFilesModuleOutsideTheSparedProcess)
{
    FakeSystem system;
    RecordingControl control;
    SuspendedThreads suspended(control);
    EXPECT_EQ(SuspendModuleThreads("c:\\windows\\system32\\evil.dll", 10, system, &suspended), 1u);
    EXPECT_THAT(control.suspended, ElementsAre(201u));

    RecordingControl none;
    SuspendedThreads nothing(none);
    EXPECT_EQ(SuspendModuleThreads("", 10, system, &nothing), 0u) << "an unreadable module file is no match";
}

}  // namespace
}  // namespace zorva::processes
