// tests/components/engine/engine_commands_test.cpp
// The engine's commands over an in-memory host, with the shipped databases
// (bin/zorva.vdb, bin/zorva-addon1.vdb): detection of every kind, what is
// reported to the program while scanning, curing and its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "components/engine/engine_core.h"
#include "core/engine/engine_api.h"
#include "tests/components/engine/engine_samples.h"
#include "tests/components/engine/memory_host.h"
#include "tests/components/engine/vdb_test_util.h"

namespace {

namespace api = zorva::engine;
using engine_samples::Bytes;
using engine_test::MemoryHost;

class EngineCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        zeng::StartEngine(&host_.host());
        host_.files["zorva.vdb"] = engine_test::ReadBuiltFile("bin/zorva.vdb");
        host_.files["zorva-addon1.vdb"] = engine_test::ReadBuiltFile("bin/zorva-addon1.vdb");
        ASSERT_FALSE(host_.files["zorva.vdb"].empty()) << "the build compiles bin/zorva.vdb";
        // The loads return 11 and 1, the record counts of the main and add-on databases.
        ASSERT_EQ(zeng::LoadDatabaseCommand("zorva.vdb"), 11);
        ASSERT_EQ(zeng::LoadDatabaseCommand("zorva-addon1.vdb"), 1);
        ASSERT_EQ(zeng::EndLoadingCommand(), 0);
    }
    void TearDown() override
    {
        zeng::ShutdownCommand();
        // Checked after shutdown, so files the engine held open until then count too.
        EXPECT_EQ(host_.openHandles, 0) << "every file the engine opened is closed";
    }

    int32_t Scan(const std::string& name, int32_t cureAllowed = 0, int32_t heuristic = 1)
    {
        // Cleared so each check sees the calls of one scan only; by default a scan runs with cure
        // not allowed and the heuristic on.
        host_.calls.clear();
        return zeng::ScanFileCommand(cureAllowed, heuristic, name.c_str());
    }

    std::pair<int32_t, std::string> Detection()
    {
        char buffer[api::kDetectionNameBuffer];
        // Filled with 'x', so only a name the command wrote, with its terminating zero, can match;
        // the clean case expects an empty name to be written.
        std::memset(buffer, 'x', sizeof(buffer));
        const int32_t kind = zeng::DetectionCommand(buffer);
        return {kind, buffer};
    }

    int QuestionsAsked() const
    {
        int asked = 0;
        for (const auto& call : host_.calls)
            asked += call.service == "question" ? 1 : 0;
        return asked;
    }

    MemoryHost host_;
};

TEST_F(EngineCommands, EveryKindIsDetectedAndNamed)
{
    for (const auto& sample : engine_samples::KindSamples()) {
        host_.files[sample.label] = sample.content;
        // Cleared for each sample, so the comparison sees only the names asked for during this
        // scan.
        host_.namesSeenInsideDetection.clear();
        EXPECT_EQ(Scan(sample.label), sample.detectionBit) << sample.label;
        EXPECT_EQ(Detection(), std::make_pair(sample.kind, std::string(sample.name))) << sample.label;
        // A detection makes exactly one host call, the report, carrying the file name, the
        // detection bit and the signature name.
        ASSERT_EQ(host_.calls.size(), 1u) << sample.label;
        EXPECT_EQ(host_.calls[0].service, "detection");
        EXPECT_EQ(host_.calls[0].first, sample.label);
        EXPECT_EQ(host_.calls[0].value, sample.detectionBit);
        EXPECT_EQ(host_.calls[0].second, sample.name);
        // The program asks command 18 from inside the detection service.
        EXPECT_EQ(host_.namesSeenInsideDetection, std::vector<std::string>{sample.name});
    }
}

TEST_F(EngineCommands, CleanFileAndCommand18WithoutDetection)
{
    host_.files["clean"] = engine_samples::Filler(200000, 8);
    // 200000 bytes of filler with cure allowed produce no host call at all; DetectionCommand then
    // answers kind 0 with an empty name.
    EXPECT_EQ(Scan("clean", 1), 0);
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_EQ(Detection(), std::make_pair(0, std::string()));
    host_.files["empty"] = {};
    // An empty file is clean, not a read error.
    EXPECT_EQ(Scan("empty", 1), 0);
}

TEST_F(EngineCommands, SuspiciousNeedsTheHeuristic)
{
    // Concatenating an empty second part leaves the marker text alone in the file.
    host_.files["s"] = engine_samples::Concat(engine_samples::FromText("ZRV-SUSPICIOUS-E-HEUR"), {});
    EXPECT_EQ(Scan("s", 0, 0), 0);
    EXPECT_EQ(Scan("s", 0, 1), api::kResDetected4);
}

TEST_F(EngineCommands, CureInPlaceGivesTheCleanFile)
{
    host_.files["a.exe"] = engine_samples::InfectedFileA();
    EXPECT_EQ(Scan("a.exe", 1), api::kResDetected1 | api::kResCured);
    // The cure is asked about once, then applied.
    EXPECT_EQ(QuestionsAsked(), 1);
    EXPECT_EQ(host_.files["a.exe"], engine_samples::CleanFileA());
    // The last-write time is kept.
    EXPECT_EQ(host_.timesSet["a.exe"], std::make_pair(host_.fileDate, host_.fileTime));
    // The program scans again after a cure: now clean.
    EXPECT_EQ(Scan("a.exe", 1), 0);

    host_.files["j.dat"] = engine_samples::InfectedFileJ();  // from the add-on database
    EXPECT_EQ(Scan("j.dat", 1), api::kResDetected1 | api::kResCured);
    EXPECT_EQ(host_.files["j.dat"], engine_samples::CleanFileJ());
}

TEST_F(EngineCommands, NoCureWithoutPermission)
{
    const Bytes infected = engine_samples::InfectedFileA();
    host_.files["a.exe"] = infected;
    host_.cureAnswer = 0;
    // With cureAnswer 0 the user declines, leaving only the detection bit.
    EXPECT_EQ(Scan("a.exe", 1), api::kResDetected1);  // the user said no
    EXPECT_EQ(QuestionsAsked(), 1);
    EXPECT_EQ(Scan("a.exe", 0), api::kResDetected1);  // cure not allowed: not even asked
    // With cure not allowed, no question is asked at all.
    EXPECT_EQ(QuestionsAsked(), 0);
    EXPECT_EQ(host_.files["a.exe"], infected);
}

TEST_F(EngineCommands, IncurableIsReportedWithoutAsking)
{
    host_.files["eicar.com"] = engine_samples::EicarFile();
    EXPECT_EQ(Scan("eicar.com", 1), api::kResDetected1 | api::kResCannotCure);
    // EICAR has no recipe, so it is reported incurable without a question.
    EXPECT_EQ(QuestionsAsked(), 0);
    EXPECT_EQ(host_.files["eicar.com"], engine_samples::EicarFile());
}

TEST_F(EngineCommands, CureThatCannotBeWrittenInPlace)
{
    const Bytes infected = engine_samples::InfectedFileA();
    host_.files["locked.exe"] = infected;
    host_.unwritable.push_back("locked.exe");
    // The write open fails for this file, so the cure is reported as not writable and the content
    // stays.
    EXPECT_EQ(Scan("locked.exe", 1), api::kResDetected1 | api::kResCureNotWritable);
    EXPECT_EQ(host_.files["locked.exe"], infected);
}

// Whatever the platform lets the write open do, the read-only attribute
// keeps the cure from being written in place.
TEST_F(EngineCommands, ReadOnlyFileIsNotCuredInPlace)
{
    const Bytes infected = engine_samples::InfectedFileA();
    host_.files["readonly.exe"] = infected;
    host_.readOnly.push_back("readonly.exe");
    EXPECT_EQ(Scan("readonly.exe", 1), api::kResDetected1 | api::kResCureNotWritable);
    EXPECT_EQ(host_.files["readonly.exe"], infected);
}

TEST_F(EngineCommands, DeletingRecipe)
{
    // 99 filler bytes come first, so the marker is not at the start of the file.
    host_.files["c.exe"] =
        engine_samples::Concat(engine_samples::Filler(99, 1), engine_samples::FromText("ZRV-TEST-DELETE-C"));
    EXPECT_EQ(Scan("c.exe", 1), api::kResDetected1 | api::kResDeleted);
    EXPECT_EQ(host_.files.count("c.exe"), 0u);

    host_.files["c2.exe"] = engine_samples::FromText("ZRV-TEST-DELETE-C");
    // A failed delete is reported as not writable, the same as a failed write.
    host_.deleteFails = true;
    EXPECT_EQ(Scan("c2.exe", 1), api::kResDetected1 | api::kResCureNotWritable);
    EXPECT_EQ(host_.files.count("c2.exe"), 1u);

    host_.cureAnswer = 0;
    // Declining a delete leaves only the detection bit.
    EXPECT_EQ(Scan("c2.exe", 1), api::kResDetected1);
}

TEST_F(EngineCommands, FailuresOnTheObject)
{
    // A file that cannot be opened is a read error, not clean.
    EXPECT_EQ(Scan("missing.exe"), api::kResReadError);  // cannot be opened
    host_.files["big"] = engine_samples::Filler(600000, 2);
    // The host asks to stop after two ticks; the scan then returns kResultFailure rather than a
    // result bit. -1 turns this off again.
    host_.abortAfterTicks = 2;
    EXPECT_EQ(Scan("big"), api::kResultFailure);  // stopped by the user
    host_.abortAfterTicks = -1;
    // Failing reads on a file that does exist also give a read error.
    host_.readFails = true;
    EXPECT_EQ(Scan("big"), api::kResReadError);
}

TEST_F(EngineCommands, ReloadingDatabases)
{
    host_.files["eicar.com"] = engine_samples::EicarFile();
    EXPECT_EQ(zeng::UnloadDatabasesCommand(), 0);
    // After unloading, EICAR is not detected.
    EXPECT_EQ(Scan("eicar.com"), 0);  // nothing loaded
    EXPECT_EQ(zeng::LoadDatabaseCommand("zorva.vdb"), 11);
    // Scanning before command 1 compiles what is loaded.
    EXPECT_EQ(Scan("eicar.com"), api::kResDetected1);
    EXPECT_EQ(zeng::EndLoadingCommand(), 0);
    EXPECT_EQ(Scan("eicar.com"), api::kResDetected1);
    // A missing database file answers -1.
    EXPECT_EQ(zeng::LoadDatabaseCommand("no-such.vdb"), -1);
}

// A cure that would leave the file unchanged must not claim "cured": the
// program scans again while the engine says so, and would never stop.
TEST(EngineCureLoop, CureThatChangesNothingIsRefused)
{
    MemoryHost host;
    zeng::StartEngine(&host.host());
    // One signature: the pattern LOOP-MARKER, with a cure that writes "HEAD" at offset 0.
    host.files["loop.vdb"] = engine_test::CompileSource(R"(
signature Test.Loop
  kind infected
  pattern "LOOP-MARKER"
  cure restore 0 "HEAD"
end
)");
    ASSERT_EQ(zeng::LoadDatabaseCommand("loop.vdb"), 1);
    ASSERT_EQ(zeng::EndLoadingCommand(), 0);
    host.files["f"] = engine_samples::FromText("XXXX-LOOP-MARKER");
    EXPECT_EQ(zeng::ScanFileCommand(1, 0, "f"), api::kResDetected1 | api::kResCured);
    EXPECT_EQ(host.files["f"], engine_samples::FromText("HEAD-LOOP-MARKER"));
    // The first scan turned XXXX into HEAD. The marker still matches, but writing HEAD over HEAD
    // would change nothing, so the second scan reports cannot cure instead of another cured.
    EXPECT_EQ(zeng::ScanFileCommand(1, 0, "f"), api::kResDetected1 | api::kResCannotCure);
    zeng::ShutdownCommand();
}

TEST(EngineDatabases, CommandZeroAnswers)
{
    MemoryHost host;
    zeng::StartEngine(&host.host());
    const Bytes good = engine_test::CompileSource("signature A.B\n kind joke\n pattern \"ABC\"\nend\n");
    Bytes damaged = good;
    // Flipping one bit of the last byte is enough for the load to answer -1.
    damaged.back() ^= 1;
    Bytes newer = good;
    newer[96 + 4] = 9;
    host.files["good.vdb"] = good;
    host.files["damaged.vdb"] = damaged;
    host.files["newer.vdb"] = newer;
    host.files["empty.vdb"] = engine_test::CompileSource("");
    host.files["zero.vdb"] = {};
    host.files["noheader.vdb"] = engine_samples::Filler(1000, 3);
    EXPECT_EQ(zeng::LoadDatabaseCommand("good.vdb"), 1);
    EXPECT_EQ(zeng::LoadDatabaseCommand("damaged.vdb"), -1);
    // The changed byte gives -2, kept apart from the -1 that damage gives.
    EXPECT_EQ(zeng::LoadDatabaseCommand("newer.vdb"), -2);
    // A database with no signatures loads with 0 records; a zero-length file and headerless filler
    // both answer -1.
    EXPECT_EQ(zeng::LoadDatabaseCommand("empty.vdb"), 0);
    EXPECT_EQ(zeng::LoadDatabaseCommand("zero.vdb"), -1);
    EXPECT_EQ(zeng::LoadDatabaseCommand("noheader.vdb"), -1);
    // Every load, failed or not, closed its file.
    EXPECT_EQ(host.openHandles, 0);
    zeng::ShutdownCommand();
}

}  // namespace
