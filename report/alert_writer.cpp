// report/alert_writer.cpp
#include "report/alert_writer.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <utility>

#include "config/process_settings.h"
#include "config/settings_paths.h"
#include "report/alert_limits.h"

namespace zorva::report {
namespace {

using Builder = bool (*)(const AlertData& data, uint64_t now, std::string* content);

// The version text carries no time, so `now` is unused. A variant holding another type gives
// false, and WriteAlert then returns -1.
bool BuildVersion(const AlertData& data, uint64_t, std::string* content)
{
    const VersionAlertData* version = std::get_if<VersionAlertData>(&data);
    if (version == nullptr)
        return false;
    *content = VersionAlertText(*version);
    return true;
}

// False both for the wrong alternative and for a record that DetectionAlertText rejects; `content`
// is left as it was in either case.
bool BuildDetection(const AlertData& data, uint64_t now, std::string* content)
{
    const DetectionRecord* record = std::get_if<DetectionRecord>(&data);
    return record != nullptr && DetectionAlertText(*record, now, content);
}

bool BuildStatistics(const AlertData& data, uint64_t now, std::string* content)
{
    const zorva::Statistics* statistics = std::get_if<zorva::Statistics>(&data);
    if (statistics == nullptr)
        return false;
    *content = StatisticsAlertText(*statistics, now);
    return true;
}

struct AlertKindRow {
    int kind;
    const char* prefix;
    Builder build;
};

// Maps each alert kind to its file-name prefix and its builder. WriteAlert scans this table, and
// an unknown kind finds no row.
constexpr AlertKindRow kAlertKinds[] = {
    {kAlertVersion, "ver", BuildVersion},
    {kAlertDetection, "alr", BuildDetection},
    {kAlertStatistics, "sta", BuildStatistics},
};

// Keeps the low 20 bits. For example, 0x12345678 becomes 0x45678, which prints as "45678".
constexpr uint32_t kNameDigitsMask = 0xFFFFF;  // five hexadecimal digits

// The process-wide writer. It is not owned and stays null until SetProcessAlerts installs one.
std::atomic<AlertWriter*> g_processAlerts{nullptr};

uint32_t SeedFromSystem()
{
    std::random_device device;
    return device() ^ static_cast<uint32_t>(std::time(nullptr));
}

}  // namespace

// When a random source is supplied, the generator is seeded with 0 and never used, so the system
// seeding is skipped.
AlertWriter::AlertWriter(AlertFileSystem& files, Sources sources)
    : files_(files), sources_(std::move(sources)), generator_(sources_.random ? 0u : SeedFromSystem())
{
}

void AlertWriter::SetProgramFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(lock_);
    programFolder_ = folder;
}

// The settings callback is read outside the lock; only the program folder is read under it.
// Trailing backslashes are stripped but one character is always kept, so "D:\alerts\\" becomes
// "D:\alerts" and "\" stays "\".
std::string AlertWriter::AlertFolder() const
{
    const std::string alertPath = sources_.alertPath ? sources_.alertPath() : std::string();
    if (alertPath.empty())
        return std::string();
    std::string folder;
    {
        std::lock_guard<std::mutex> guard(lock_);
        folder = config::MakeAbsolutePath(alertPath, programFolder_);
    }
    while (folder.size() > 1 && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

// The steps run in this order so that an empty path, an unknown kind or rejected data returns -1
// before any folder is created on disk.
int AlertWriter::WriteAlert(int kind, const AlertData& data)
{
    const std::string folder = AlertFolder();
    if (folder.empty())
        return -1;
    const AlertKindRow* row = nullptr;
    for (const AlertKindRow& candidate : kAlertKinds)
        if (candidate.kind == kind)
            row = &candidate;
    if (row == nullptr)
        return -1;
    const uint64_t now = sources_.now ? sources_.now() : static_cast<uint64_t>(std::time(nullptr));
    std::string content;
    if (!row->build(data, now, &content))
        return -1;
    if (!files_.EnsureFolder(folder))
        return -1;
    return Publish(folder, row->prefix, content) ? 0 : -1;
}

std::string AlertWriter::RandomDigits()
{
    uint32_t bits;
    // A supplied source is called without the lock. The shared generator is advanced under the
    // lock because several threads write alerts.
    if (sources_.random) {
        bits = sources_.random();
    } else {
        std::lock_guard<std::mutex> guard(lock_);
        bits = generator_();
    }
    char digits[8];
    // The 8-byte buffer holds the five digits and the terminating null.
    std::snprintf(digits, sizeof digits, "%05x", static_cast<unsigned>(bits & kNameDigitsMask));
    return digits;
}

bool AlertWriter::Publish(const std::string& folder, const char* prefix, const std::string& content)
{
    std::string temporary;
    // Only kNameTaken draws another name. kFailed ends the alert at once, since CreateNew has
    // already removed its own file.
    for (int i = 0; i < kAlertNameTries && temporary.empty(); ++i) {
        const std::string candidate = folder + "\\~" + prefix + RandomDigits() + ".tmp";
        const AlertFileStep step = files_.CreateNew(candidate, content);
        if (step == AlertFileStep::kFailed)
            return false;
        if (step == AlertFileStep::kDone)
            temporary = candidate;
    }
    if (temporary.empty())
        return false;
    // Each try draws fresh digits, so the final name is independent of the temporary one. On every
    // failure the temporary file is removed below, so no ".tmp" file is left behind.
    for (int i = 0; i < kAlertNameTries; ++i) {
        const AlertFileStep step = files_.RenameNew(temporary, folder + "\\" + prefix + RandomDigits() + ".alr");
        if (step == AlertFileStep::kDone)
            return true;
        if (step == AlertFileStep::kFailed)
            break;
    }
    files_.Remove(temporary);
    return false;
}

std::string ProcessAlertPath()
{
    return config::Settings().AlertPath;
}

AlertWriter* ProcessAlerts()
{
    return g_processAlerts.load();
}

void SetProcessAlerts(AlertWriter* writer)
{
    g_processAlerts.store(writer);
}

}  // namespace zorva::report
