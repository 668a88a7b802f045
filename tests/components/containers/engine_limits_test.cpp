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
#include "core/engine/engine_api.h"

namespace containers_test {
namespace {

namespace api = zorva::engine;

const char kEicarName[] = "EICAR-Test-File";

Bytes Eicar()
{
    return ToBytes(EicarText());
}

class EngineLimits : public ContainersEngine {
protected:
    ProgramScan Scan(const std::string& label, const Bytes& file)
    {
        const std::string path = "C:\\s\\" + label;
        host.files[path] = file;
        ProgramScan scan = ScanAsTheProgramDoes(path);
        host.files.erase(path);
        return scan;
    }
};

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

}  // namespace
}  // namespace containers_test
