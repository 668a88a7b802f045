// tests/components/containers/engine_fixture.cpp
#include "components/containers/engine_fixture.h"

#include <cstring>
#include <vector>

#include "components/engine/engine_containers.h"
#include "components/engine/engine_core.h"
#include "core/engine/engine_api.h"
#include "tests/components/engine/vdb_test_util.h"

namespace containers_test {

namespace {

namespace api = zorva::engine;

// The end-of-members bit is stripped from every value folded into a summary, so a finished walk's
// end marker never reaches a parent's result word.
constexpr int32_t kEndBits = api::kResNoMoreMembers;

// The program's merge of a container's summary into its own result.
int32_t Merge(int32_t result, int32_t summary)
{
    // When a container's result is exactly the container bit, its members' summary replaces it.
    // Otherwise the summary's bits are OR-ed in without the password bit, so a member's password
    // flag never shows on a container that has bits of its own.
    return result == api::kResContainer ? summary : result | (summary & ~api::kResPassword);
}

// Recursive walk: selects the container by path, opens it, scans each member, and descends into
// any member that answers with the container bit. It records every member's final word under its
// full name and returns the OR of those words and any open or end bits, minus the end bit.
int32_t WalkMembers(const std::string& path, ProgramScan* scan)
{
    // One record buffer is reused for every member and is also handed to CloseContainer.
    std::vector<uint8_t> record(api::kMemberRecordSize);
    int32_t summary = 0;
    zeng::ContainerType(path.c_str());
    // 0 means opened. -1 adds nothing. Any other value contributes its bits, and the loop below
    // never runs.
    int32_t step = zeng::OpenContainer(1);
    if (step != 0 && step != -1)
        summary |= step & ~kEndBits;
    while (step == 0) {
        // Cleared each time so a shorter name never carries bytes left over from the previous
        // member.
        std::fill(record.begin(), record.end(), 0);
        step = zeng::NextMember(record.data(), static_cast<int32_t>(api::kMemberDataWanted));
        // Any nonzero answer ends the walk. A normal end, or damage bits beside it, adds those
        // bits; -1 adds none.
        if (step != 0) {
            if (step != -1)
                summary |= step & ~kEndBits;
            break;
        }
        const char* name = reinterpret_cast<const char*>(record.data() + api::kMemberNameOffset);
        // strnlen keeps an unterminated name inside its field. The full name joins with '/', for
        // example "C:\\x\\release.tgz/release.tar".
        const std::string fullName = path + "/" + std::string(name, strnlen(name, api::kMemberNameCapacity));
        int32_t member = zeng::ScanMember(record.data(), 1);
        if (member != -1 && (member & api::kResContainer) != 0)
            member = Merge(member, WalkMembers(fullName, scan));
        // A repeated full name overwrites the earlier entry.
        scan->members[fullName] = member;
        if (member != -1)
            summary |= member & ~kEndBits;
    }
    // Reached on every exit from the loop, including an error from NextMember.
    zeng::CloseContainer(record.data());
    return summary;
}

}  // namespace

void ContainersEngine::SetUp()
{
    zeng::StartEngine(&zeng::CurrentHost());
    // The database files are put into the host's in-memory store before the load commands, which
    // read them by name.
    host.files["zorva.vdb"] = engine_test::ReadBuiltFile("bin/zorva.vdb");
    host.files["zorva-addon1.vdb"] = engine_test::ReadBuiltFile("bin/zorva-addon1.vdb");
    ASSERT_FALSE(host.files["zorva.vdb"].empty()) << "the build compiles bin/zorva.vdb";
    // Each load must answer a positive value, and ending the load must answer 0; a failed ASSERT
    // here stops the test before its body runs.
    ASSERT_GT(zeng::LoadDatabaseCommand("zorva.vdb"), 0);
    ASSERT_GT(zeng::LoadDatabaseCommand("zorva-addon1.vdb"), 0);
    ASSERT_EQ(zeng::EndLoadingCommand(), 0);
}

void ContainersEngine::TearDown()
{
    // Shutdown comes first so the counters checked next include everything the engine frees when
    // it stops.
    zeng::ShutdownCommand();
    EXPECT_EQ(host.liveAllocations, 0) << "the engine released everything it took";
    EXPECT_EQ(host.openFiles, 0) << "every file the engine opened is closed";
}

std::pair<int32_t, std::string> ContainersEngine::Detection()
{
    // Pre-filled with 'x' so stale stack bytes cannot pass as a name.
    char buffer[api::kDetectionNameBuffer];
    std::memset(buffer, 'x', sizeof(buffer));
    const int32_t kind = zeng::DetectionCommand(buffer);
    return {kind, buffer};
}

ProgramScan ScanAsTheProgramDoes(const std::string& path)
{
    ProgramScan scan;
    scan.result = zeng::ScanFileCommand(0, 1, path.c_str());
    // The member walk runs only for a result other than -1 that has the container bit; its members
    // land in scan.members as it goes.
    if (scan.result != -1 && (scan.result & api::kResContainer) != 0)
        scan.result = Merge(scan.result, WalkMembers(path, &scan));
    return scan;
}

}  // namespace containers_test
