// tests/components/containers/engine_limits_test.cpp
// Hostile and real-shaped objects that reach the engine's limits, scanned as
// the program scans them: whatever the engine leaves unexamined shows as
// 0x10000 in the object's final result word (and in the member's where one
// member was cut), never as a read error, an unpack error or a damaged
// archive; and within the limits nothing is left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/containers/archive_builders.h"
#include "components/containers/engine_fixture.h"
#include "components/engine/engine_containers.h"
#include "components/engine/engine_core.h"
#include "components/engine/formats/container_limits.h"
#include "core/engine/engine_api.h"

namespace containers_test {
namespace {

namespace api = zorva::engine;

constexpr int32_t kDamageBits =
    api::kResReadError | api::kResUnpackError | api::kResCrcError | api::kResBadArchiveHeader;
const char kEicarName[] = "EICAR-Test-File";

Bytes Eicar()
{
    return ToBytes(EicarText());
}

// EICAR in `levels` ZIP archives, one inside the other (1: a ZIP holding EICAR).
Bytes NestedZips(int levels)
{
    Bytes data = BuildZip({{"eicar.com", Eicar(), 8}});
    for (int i = 1; i < levels; ++i)
        data = BuildZip({{"level" + std::to_string(i) + ".zip", data, 8}});
    return data;
}

// EICAR in `times` .tar.gz files, each inside the next one's TAR.
Bytes NestedTarGz(int times)
{
    Bytes data = BuildGzip(BuildTar({{"eicar.com", Eicar()}}), "level0.tar");
    for (int i = 1; i < times; ++i)
        data = BuildGzip(BuildTar({{"level" + std::to_string(i - 1) + ".tar.gz", data}}),
                         "level" + std::to_string(i) + ".tar");
    return data;
}

class EngineLimits : public ContainersEngine {
protected:
    void TearDown() override
    {
        zeng::SetDecodingLimits(0, 0);
        ContainersEngine::TearDown();
    }

    ProgramScan Scan(const std::string& label, const Bytes& file)
    {
        const std::string path = "C:\\s\\" + label;
        host.files[path] = file;
        ProgramScan scan = ScanAsTheProgramDoes(path);
        host.files.erase(path);
        return scan;
    }
};

// The object's final result word apart from 0x1000 (which a nested
// container's result carries into its parent's summary).
int32_t Outcome(const ProgramScan& scan)
{
    return scan.result & ~api::kResContainer;
}

TEST_F(EngineLimits, NestingBeyondTheLimitSaysItWasNotFullyExamined)
{
    struct Case {
        const char* label;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"EICAR one ZIP level deeper than the engine opens", NestedZips(zeng::limits::kMaxNestingDepth + 1)},
        {"tar.gz nested one level deeper than the engine opens", NestedTarGz(zeng::limits::kMaxNestingDepth / 2 + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Outcome(Scan(c.label, c.file)), static_cast<int32_t>(api::kResNoMemory));
    }
}

// The byte limits lowered for the test: the same paths as with the real
// limits (256 MiB a member, 1 GiB an object), without decoding a gigabyte.
TEST_F(EngineLimits, DecodingLimitsCutMembersAndSaySo)
{
    const uint64_t streamed = zeng::limits::kMemberBufferBytes + (1u << 20);  // beyond what is kept in memory
    const uint64_t small = 256 * 1024;
    Bytes bigTar = BuildTar({
        {"small.txt", TextBytes(1000, 1)},
        {"big.bin", TextBytes(static_cast<uint32_t>(small), 2)},  // reaches past the cut
        {"eicar.com", Eicar()},
    });
    Bytes bigZip = BuildZip({{"big.bin", TextBytes(static_cast<uint32_t>(small), 3), 0}, {"eicar.com", Eicar(), 0}});
    const Bytes zerosThenEicar = BuildGzipOfZerosThen(2ull << 30, Eicar());
    struct Case {
        const char* label;
        Bytes file;
        uint64_t memberLimit;
        uint64_t objectLimit;  // 0: the real one
    };
    const std::vector<Case> cases = {
        {"EICAR after 2 GiB of zeros in a GZIP", zerosThenEicar, streamed, 0},
        // Measured to the member limit, then the object's budget ends the scan of it.
        {"EICAR after 2 GiB of zeros, the budget ends the scan", zerosThenEicar, streamed, streamed * 3 / 2},
        {"a TAR in a GZIP cut inside a member", BuildGzip(bigTar, "big.tar"), small, 0},
        {"a ZIP in a GZIP cut before its directory", BuildGzip(bigZip, "big.zip"), small, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        zeng::SetDecodingLimits(c.memberLimit, c.objectLimit);
        const ProgramScan scan = Scan(c.label, c.file);
        EXPECT_EQ(Outcome(scan), static_cast<int32_t>(api::kResNoMemory));
        ASSERT_FALSE(scan.members.empty());
        for (const auto& member : scan.members)
            EXPECT_EQ(member.second & kDamageBits, 0) << member.first;
    }
}

// Up to the limits, everything is examined and nothing says otherwise.
TEST_F(EngineLimits, ObjectsWithinTheLimitsAreExaminedWhole)
{
    struct Case {
        const char* label;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"EICAR 9 ZIP levels deep", NestedZips(9)},
        {"EICAR as deep as the engine opens ZIPs", NestedZips(zeng::limits::kMaxNestingDepth)},
        {"tar.gz nested 8 times", NestedTarGz(8)},
        {"a GZIP of 6 MiB of zeros, then EICAR", BuildGzipOfZerosThen(6ull << 20, Eicar())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ProgramScan scan = Scan(c.label, c.file);
        EXPECT_EQ(scan.result, static_cast<int32_t>(api::kResDetected1));
        EXPECT_EQ(Detection(), std::make_pair(1, std::string(kEicarName)));
    }
}

// A member whose headers claim 4 GiB (or more) for a few bytes is decoded
// like any other: EICAR in a ZIP of under 200 bytes is found, and the size
// that does not match the data is reported, not a limit.
TEST_F(EngineLimits, ClaimedHugeSizesHideNothing)
{
    struct Case {
        const char* label;
        uint64_t claim;
        bool zip64;
    };
    const std::vector<Case> cases = {
        {"0xFFFFFFFF bytes", 0xFFFFFFFFu, false},
        {"4 GiB in ZIP64 fields", 1ull << 32, true},
        {"1 TiB in ZIP64 fields", 1ull << 40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ZipEntrySpec entry("eicar.com", Eicar(), 8);
        entry.declaredSize = c.claim;
        ZipOptions options;
        options.zip64 = c.zip64;
        const Bytes file = BuildZip({entry}, options);
        if (!c.zip64)
            EXPECT_LT(file.size(), 200u);
        const ProgramScan scan = Scan(c.label, file);
        EXPECT_EQ(scan.result, static_cast<int32_t>(api::kResDetected1 | api::kResCrcError));
        EXPECT_EQ(Detection(), std::make_pair(1, std::string(kEicarName)));
    }
}

// The program's file service gives no size from 2 GiB up: such a file is
// scanned, and opened as a container, up to 2 GiB and says it was cut.
TEST_F(EngineLimits, FilesFrom2GiBUpAreScannedUpTo2GiB)
{
    const uint64_t huge = 3ull << 30;
    host.files["C:\\s\\huge.com"] = Eicar();
    host.oversized["C:\\s\\huge.com"] = huge;
    EXPECT_EQ(zeng::ScanFileCommand(0, 1, "C:\\s\\huge.com"),
              static_cast<int32_t>(api::kResDetected1 | api::kResNoMemory));

    // A ZIP whose directory lies beyond 2 GiB cannot be opened: a limit, not damage.
    host.files["C:\\s\\huge.zip"] = BuildZip({{"readme.txt", TextBytes(100, 4), 8}});
    host.oversized["C:\\s\\huge.zip"] = huge;
    EXPECT_EQ(ScanAsTheProgramDoes("C:\\s\\huge.zip").result,
              static_cast<int32_t>(api::kResContainer | api::kResNoMemory));

    // A file the service cannot size that is not that large is unreadable.
    host.files["C:\\s\\odd.com"] = Eicar();
    host.oversized["C:\\s\\odd.com"] = 100;
    EXPECT_EQ(zeng::ScanFileCommand(0, 1, "C:\\s\\odd.com"), static_cast<int32_t>(api::kResReadError));
}

}  // namespace
}  // namespace containers_test
