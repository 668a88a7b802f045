// tests/core/engine/engine_service_logic_test.cpp
// The decisions inside the engine services: temporary names, progress
// values, the question entry, packed objects, kept detections, the driver-
// image test of a deletion, and the settings they answer from while a job runs.
#include "core/engine/engine_service_logic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "config/command_line/run_flags.h"
#include "config/job_settings.h"
#include "config/main_settings.h"
#include "config/process_settings.h"
#include "core/engine/engine_api.h"
#include "i18n/message_table.h"
#include "tests/support/recording_sink.h"

namespace zorva::engine {
namespace {

class ServiceLogic : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(i18n::InitMessageTable());
        config::ResetRunFlags();
        config::ResetProcessSettings();
        ResetServiceHooks();
        ResetProgressValue();
        SetMemoryProgressMode(false);
    }
    void TearDown() override
    {
        config::ResetRunFlags();
        config::ResetProcessSettings();
        ResetServiceHooks();
        ResetProgressValue();
        SetMemoryProgressMode(false);
    }
};

TEST(TemporaryNames, SkipExistingNamesAndWrapAfter99999)
{
    // The counter is written in five digits between "zrv" and ".tmp" inside the given folder.
    EXPECT_EQ(TemporaryName("C:\\T", 7), "C:\\T\\zrv00007.tmp");
    uint32_t counter = 99998;
    std::set<std::string> used = {"C:\\T\\zrv99998.tmp", "C:\\T\\zrv99999.tmp"};
    const auto exists = [&](const std::string& name) { return used.count(name) != 0; };
    // Names 99998 and 99999 exist, so the search wraps to 0, which is free. The counter ends one
    // past the returned name, at 1.
    EXPECT_EQ(FindTemporaryName("C:\\T", &counter, exists), "C:\\T\\zrv00000.tmp");
    EXPECT_EQ(counter, 1u);
}

TEST(TemporaryNames, FailAfter100000UsedNames)
{
    uint32_t counter = 42;
    uint32_t asked = 0;
    std::set<std::string> seen;
    const auto exists = [&](const std::string& name) {
        ++asked;
        seen.insert(name);
        return true;
    };
    // When all 100000 names exist, each is tried once and an empty string means failure. The
    // counter has gone all the way round, back to 42.
    EXPECT_EQ(FindTemporaryName("C:\\T", &counter, exists), "");
    EXPECT_EQ(asked, 100000u);
    EXPECT_EQ(seen.size(), 100000u) << "every name was tried once";
    EXPECT_EQ(counter, 42u) << "the counter went round once";
}

TEST(Progress, StepsByFiveOrByOneUpTo1000InMemoryMode)
{
    // In normal mode the value steps by 5 with no cap, so 1000 goes to 1005. In memory mode it
    // steps by 1 and goes back to 0 after 1000.
    EXPECT_EQ(NextProgressValue(0, false), 5u);
    EXPECT_EQ(NextProgressValue(995, false), 1000u);
    EXPECT_EQ(NextProgressValue(1000, false), 1005u);
    EXPECT_EQ(NextProgressValue(0, true), 1u);
    EXPECT_EQ(NextProgressValue(999, true), 1000u);
    EXPECT_EQ(NextProgressValue(1000, true), 0u);
}

TEST_F(ServiceLogic, ProgressTickShowsTheValueAndReturnsTheStopFlag)
{
    std::vector<uint32_t> shown;
    bool stop = false;
    ServiceHooks().showProgress = [&](uint32_t value) { shown.push_back(value); };
    ServiceHooks().stopRequested = [&] { return stop; };
    EXPECT_EQ(ProgressTick(), 0);
    EXPECT_EQ(ProgressTick(), 0);
    stop = true;
    SetMemoryProgressMode(true);
    EXPECT_NE(ProgressTick(), 0);
    // Two normal ticks show 5 and 10. After switching to memory mode the value steps by 1, from 10
    // to 11.
    EXPECT_EQ(shown, (std::vector<uint32_t>{5, 10, 11}));
}

TEST_F(ServiceLogic, ProgressTickKeepsTheStopFromTheEngineWhileTheRunningJobHasNS)
{
    ServiceHooks().stopRequested = [] { return true; };
    struct Case {
        bool jobNotStoppable;
        bool processNotStoppable;  // the live flag, changed after the job started
        int32_t tick;
    };
    // While a job runs, the job's notStoppable alone decides: true hides the stop, and the live
    // flag is ignored. Only the first case therefore gives 0.
    const Case cases[] = {{true, false, 0}, {false, true, 1}, {false, false, 1}};
    for (const Case& c : cases) {
        config::JobSettings job;
        job.notStoppable = c.jobNotStoppable;
        ServiceJobScope running(job);
        config::RunFlags().notStoppable = c.processNotStoppable;
        EXPECT_EQ(ProgressTick(), c.tick) << c.jobNotStoppable << c.processNotStoppable;
    }
    // NS is the scan job's: outside one the engine hears every stop.
    config::RunFlags().notStoppable = true;
    EXPECT_EQ(ProgressTick(), 1);
}

TEST_F(ServiceLogic, CureQuestionAnswersFromTheKindsActionSetting)
{
    struct Case {
        int32_t kind;
        int config::ZorvaMainSettings::*setting;
    };
    const std::vector<Case> cases = {
        {kKindInfected, &config::ZorvaMainSettings::InfectedFiles},
        {kKindModification, &config::ZorvaMainSettings::IncurableFiles},
        {kKindSuspicious, &config::ZorvaMainSettings::SuspiciousFiles},
        {kKindAdware, &config::ZorvaMainSettings::ActionAdware},
        {kKindDialer, &config::ZorvaMainSettings::ActionDialers},
        {kKindJoke, &config::ZorvaMainSettings::ActionJokes},
        {kKindRiskware, &config::ZorvaMainSettings::ActionRiskware},
        {kKindHacktool, &config::ZorvaMainSettings::ActionHacktools},
    };
    int32_t kind = 0;
    // The hook writes into the name buffer the service passes in, and returns the kind.
    ServiceHooks().fetchDetection = [&](char* name) {
        name[0] = 'V';
        return kind;
    };
    // The answer is 1 only when the setting for the fetched kind says cure. Delete gives 0 for
    // every kind.
    for (const Case& c : cases) {
        kind = c.kind;
        config::CurrentScanSettings().*c.setting = config::kActionCure;
        EXPECT_EQ(AnswerQuestion(kAskCure), 1) << c.kind;
        config::CurrentScanSettings().*c.setting = config::kActionDelete;
        EXPECT_EQ(AnswerQuestion(kAskCure), 0) << c.kind;
    }
    config::CurrentScanSettings().InfectedFiles = config::kActionCure;
    // Kinds outside the table answer 0, even though InfectedFiles is set to cure.
    for (int32_t other : {0, 3, 10, -1}) {
        kind = other;
        EXPECT_EQ(AnswerQuestion(kAskCure), 0) << other;
    }
}

TEST_F(ServiceLogic, BootQuestionsAskYesNoAndSetTheActionInEffect)
{
    std::vector<std::string> asked;
    bool answer = false;
    ServiceHooks().prompt = [&](const PromptBox& box) {
        asked.push_back(box.text);
        return answer ? kAnswerYes : kAnswerNo;
    };
    // A No answer leaves report as the action in effect, and a Yes sets cure. The prompt texts are
    // checked at the end.
    EXPECT_EQ(AnswerQuestion(kAskBootNoOriginal), 0);
    EXPECT_EQ(QuestionActionInEffect(), config::kActionReport);
    answer = true;
    EXPECT_EQ(AnswerQuestion(kAskBootImproper), 1);
    EXPECT_EQ(QuestionActionInEffect(), config::kActionCure);
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "Virus did not save original Boot Sector.\nWrite standard Boot Sector?",
                         "Boot sector may be cured improperly.\nContinue curing?"}));
}

TEST_F(ServiceLogic, WithoutPromptsTheBootQuestionsAnswerYes)
{
    config::RunFlags().doNotAsk = true;
    SetQuestionActionInEffect(config::kActionReport);
    // With doNotAsk set, no prompt is shown and the answer is yes. An action previously set to
    // report becomes cure.
    EXPECT_EQ(AnswerQuestion(kAskBootNoOriginal), 1);
    EXPECT_EQ(QuestionActionInEffect(), config::kActionCure);
}

TEST_F(ServiceLogic, TheOtherQuestionKinds)
{
    // Kind 1 always answers 0 and kind 4 always answers 1. The e-mail kind follows
    // CheckEMailFiles, and unknown kinds such as 6 or -7 answer 0.
    EXPECT_EQ(AnswerQuestion(1), 0);
    EXPECT_EQ(AnswerQuestion(4), 1);
    config::CurrentScanSettings().CheckEMailFiles = 1;
    EXPECT_EQ(AnswerQuestion(kAskEmailFiles), 1);
    config::CurrentScanSettings().CheckEMailFiles = 0;
    EXPECT_EQ(AnswerQuestion(kAskEmailFiles), 0);
    EXPECT_EQ(AnswerQuestion(6), 0);
    EXPECT_EQ(AnswerQuestion(-7), 0);
}

TEST_F(ServiceLogic, PackedObjectsAreUnpackedLoggedAndCountedOnlyWhenCheckPackedFilesIsOn)
{
    test::RecordingSink sink;
    config::Settings().LogPacked = 1;
    config::CurrentScanSettings().CheckPackedFiles = 1;
    // Each found object returns 1, is counted, and is logged as "<object> packed by <name>" or
    // "immunized by", depending on the kind.
    EXPECT_EQ(PackedObjectFound("UPX", kPackedBy, "C:\\a.exe"), 1);
    EXPECT_EQ(PackedObjectFound("Guard", kImmunizedBy, "C:\\b.exe"), 1);
    EXPECT_EQ(PackedObjectFound(nullptr, kPackedBy, nullptr), 1) << "null names are taken as empty";
    EXPECT_EQ(PackedObjectsCounted(), 3u);
    EXPECT_NE(sink.log.find("C:\\a.exe packed by UPX\n"), std::string::npos) << sink.log;
    EXPECT_NE(sink.log.find("C:\\b.exe immunized by Guard\n"), std::string::npos) << sink.log;
    config::CurrentScanSettings().CheckPackedFiles = 0;
    // With the check off the result is 0 and the count stays at 3.
    EXPECT_EQ(PackedObjectFound("UPX", kPackedBy, "C:\\c.exe"), 0);
    EXPECT_EQ(PackedObjectsCounted(), 3u);
}

TEST_F(ServiceLogic, WhileAJobRunsTheServicesAnswerFromItsSettings)
{
    test::RecordingSink sink;
    ServiceHooks().fetchDetection = [](char*) { return static_cast<int32_t>(kKindInfected); };
    config::CurrentScanSettings().InfectedFiles = config::kActionDelete;
    config::CurrentScanSettings().CheckEMailFiles = 0;
    config::CurrentScanSettings().CheckPackedFiles = 0;
    config::Settings().LogPacked = 0;
    const std::string processFolder = config::RunState().temporaryFolder;
    config::RunState().temporaryFolder = "C:\\Process";
    config::JobSettings job;
    job.scan.InfectedFiles = config::kActionCure;
    job.scan.CheckEMailFiles = 1;
    job.scan.CheckPackedFiles = 1;
    job.logPacked = true;
    job.promptsOff = true;
    job.temporaryFolder = "C:\\Job";
    {
        // While the scope lives, the services answer from the job's values as they were when the
        // scope began, including its temporary folder.
        const ServiceJobScope running(job);
        EXPECT_EQ(AnswerQuestion(kAskCure), 1);
        EXPECT_EQ(AnswerQuestion(kAskEmailFiles), 1);
        EXPECT_EQ(PackedObjectFound("UPX", kPackedBy, "C:\\a.exe"), 1);
        EXPECT_EQ(ServiceHooks().temporaryFolder(), "C:\\Job");
        // The process's settings change meanwhile; the job's stay.
        config::CurrentScanSettings().CheckEMailFiles = 1;
        job.scan.CheckEMailFiles = 0;
        EXPECT_EQ(AnswerQuestion(kAskEmailFiles), 1);
    }
    // Only the in-job object was logged: the job's logPacked was on and the process's LogPacked
    // was off.
    EXPECT_EQ(sink.log, "C:\\a.exe packed by UPX\n");
    config::CurrentScanSettings().CheckEMailFiles = 0;
    EXPECT_EQ(AnswerQuestion(kAskCure), 0) << "outside a job, the process's settings";
    EXPECT_EQ(AnswerQuestion(kAskEmailFiles), 0);
    EXPECT_EQ(PackedObjectFound("UPX", kPackedBy, "C:\\b.exe"), 0);
    EXPECT_EQ(ServiceHooks().temporaryFolder(), "C:\\Process");
    // The process temporary folder is restored, since it is not reset by the fixture's TearDown.
    config::RunState().temporaryFolder = processFolder;
}

TEST_F(ServiceLogic, DetectionsWithBit4OrAnOriginNameAreKept)
{
    ServiceHooks().fetchDetection = [](char* name) {
        std::strcpy(name, "Not-A-Virus.Adware.X");
        return kKindAdware;
    };
    KeptDetection kept;
    // A detection is kept when its flags include 0x4 or when its object name marks an origin, such
    // as "C:\x.origin.exe". Only one kept detection is held, and taking it empties the slot. A
    // null object is not kept.
    DetectionFound("C:\\plain.exe", 0x1);
    EXPECT_FALSE(TakeKeptDetection(&kept));
    DetectionFound("C:\\a.exe", 0x4);
    ASSERT_TRUE(TakeKeptDetection(&kept));
    EXPECT_EQ(kept.object, "C:\\a.exe");
    EXPECT_EQ(kept.name, "Not-A-Virus.Adware.X");
    EXPECT_EQ(kept.kind, kKindAdware);
    EXPECT_EQ(kept.flags, 0x4);
    EXPECT_FALSE(TakeKeptDetection(&kept)) << "taken once";
    DetectionFound("C:\\x.origin.exe", 0x1);
    EXPECT_TRUE(TakeKeptDetection(&kept));
    DetectionFound(nullptr, 0x1);
    EXPECT_FALSE(TakeKeptDetection(&kept));
}

std::vector<uint8_t> DriverImage()
{
    // A minimal PE header. The offset at 0x3C points to "PE" at 0x80, and the machine field is
    // i386 (0x014C). The optional header size is 224, and the subsystem byte at offset 68 of the
    // optional header is 1 (native).
    std::vector<uint8_t> image(1024, 0);
    image[0] = 'M';
    image[1] = 'Z';
    image[0x3C] = 0x80;
    uint8_t* pe = &image[0x80];
    pe[0] = 'P';
    pe[1] = 'E';
    pe[4] = 0x4C;
    pe[5] = 0x01;
    pe[20] = 224;
    pe[24 + 68] = 1;
    return image;
}

TEST(DriverImageTest, AcceptsOnlyNativeI386ImagesWithTheStandardOptionalHeader)
{
    const std::vector<uint8_t> driver = DriverImage();
    EXPECT_TRUE(IsDriverImage(driver.data(), driver.size(), driver.size()));
    struct Change {
        size_t at;
        uint8_t value;
    };
    // Each change breaks exactly one requirement. They are the MZ and PE signatures, the machine,
    // the optional header size and the subsystem. The last two move the header offset to 0xF0,
    // where no signature exists, and to 0x4080, beyond the file.
    for (const Change& change :
         {Change{0, 'X'}, Change{0x80 + 2, 'x'}, Change{0x80 + 4, 0x64}, Change{0x80 + 20, 240},
          Change{0x80 + 24 + 68, 2}, Change{0x3C, 0xF0}, Change{0x3D, 0x40}}) {
        std::vector<uint8_t> other = driver;
        other[change.at] = change.value;
        EXPECT_FALSE(IsDriverImage(other.data(), other.size(), other.size())) << change.at;
    }
    // The second argument is how many bytes were read and the third is the file size. The PE
    // header must lie within both.
    EXPECT_FALSE(IsDriverImage(driver.data(), 0x40, driver.size())) << "header beyond what was read";
    EXPECT_FALSE(IsDriverImage(driver.data(), driver.size(), 0x80)) << "header offset outside the file";
    EXPECT_FALSE(IsDriverImage(nullptr, 0, 0));
}

TEST(ServicePaths, CompareWithoutRegardToCase)
{
    // Whole paths compare without regard to case, and a shorter name does not match.
    EXPECT_TRUE(SamePath("C:\\Dir\\A.EXE", "c:\\dir\\a.exe"));
    EXPECT_FALSE(SamePath("C:\\Dir\\A.EXE", "c:\\dir\\a.ex"));
    // A folder match is a case-insensitive check that the path lies under that folder. An empty
    // folder never matches.
    EXPECT_TRUE(PathContainsFolder("C:\\WINDOWS\\system32\\drivers\\x.sys", "c:\\windows"));
    EXPECT_FALSE(PathContainsFolder("C:\\Program Files\\x.sys", "c:\\windows"));
    EXPECT_FALSE(PathContainsFolder("C:\\x.sys", ""));
}

}  // namespace
}  // namespace zorva::engine
