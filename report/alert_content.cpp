// report/alert_content.cpp
#include "report/alert_content.h"

#include <cstdio>

#include "common/product.h"
#include "common/result_flags.h"
#include "config/main_settings.h"

namespace zorva::report {
namespace {

constexpr int kInvalid = -1;
constexpr int32_t kDatabaseSkipped = -2;  // any other negative count is a failed database
// This bit is masked off before the kind is mapped to a Type word.
constexpr int kKindIgnoredBit = 0x1000;
constexpr int kKindInfected = 1;

// clang-format off
// Load engine's results, in order of their codes.
constexpr const char* kLoadResultWords[] = {
    "loaded", "memory allocation error", "read error", "invalid engine data",
    "invalid engine format", "init error", "version mismatch",
};

struct KindWord {
    int kind;
    const char* word;
};
// A kind with no entry here gives an empty Type value.
constexpr KindWord kTypeWords[] = {
    {1, "infected"}, {2, "modification"}, {4, "suspicious"}, {5, "adware"},
    {6, "dialer"},   {7, "joke"},         {8, "riskware"},   {9, "hacktool"},
};

struct ActionWord {
    int action;
    const char* word;
};
// Any action not listed is written as "report".
constexpr ActionWord kActionWords[] = {
    {config::kActionCure, "cure"},     {config::kActionDelete, "delete"}, {config::kActionRename, "rename"},
    {config::kActionMove, "move"},     {kAlertActionLock, "lock"},        {kAlertActionShutdown, "shutdown"},
    {config::kActionIgnore, "ignore"},
};

// What became of the object, tested in this order after "error" and the cure.
struct ResultWord {
    uint32_t bit;
    const char* word;
};
// The first set bit in this order decides the word: a result with both the deleted and moved bits
// gives "deleted".
constexpr ResultWord kResultWords[] = {
    {kResultDeleted, "deleted"}, {kResultRenamed, "renamed"}, {kResultMoved, "moved"},
    {kResultLocked, "locked"},   {kResultShutdown, "shutdown"}, {kResultIgnored, "ignored"},
};
// clang-format on

std::string Opening(const char* section)
{
    // For example, Opening("Alert") gives "[Alert]", a newline, then "Application=" followed by
    // the component name and a newline.
    return std::string("[") + section + "]\n" + "Application=" + kComponentName + "\n";
}

std::string Format(const char* format, unsigned first, unsigned second)
{
    char text[64];
    // The result is cut to 63 characters if it is longer.
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

const char* LoadResultWord(int32_t result)
{
    const int32_t count = static_cast<int32_t>(sizeof kLoadResultWords / sizeof kLoadResultWords[0]);
    // The result code is an index into the list, so 2 gives "read error"; negative or larger codes
    // give "unknown error".
    return result >= 0 && result < count ? kLoadResultWords[result] : "unknown error";
}

bool Has(int32_t flags, uint32_t bit)
{
    // A value of -1 means no result, and then no bit counts as set.
    return flags != -1 && (static_cast<uint32_t>(flags) & bit) != 0;
}

std::string TypeWord(const DetectionRecord& record)
{
    // With the ignored bit masked off, an ignored detection gets the same Type word as a reported
    // one.
    const int kind = record.detectionKind & ~kKindIgnoredBit;
    if (record.objectKind == kAlertObjectActivity)
        return kind != 0 ? "virus activity" : "behaviour blocker";
    // An infected object that could not be cured is reported as "incurable" instead of "infected".
    if (kind == kKindInfected && Has(record.resultFlags, kResultCannotCure))
        return "incurable";
    for (const KindWord& entry : kTypeWords)
        if (entry.kind == kind)
            return entry.word;
    return std::string();
}

const char* ActionWordOf(int action)
{
    for (const ActionWord& entry : kActionWords)
        if (entry.action == action)
            return entry.word;
    return "report";
}

const char* ActionResultWord(const DetectionRecord& record)
{
    // The -1 value is tested first and gives "error".
    if (record.resultFlags == -1)
        return "error";
    if (Has(record.resultFlags, kResultCured))
        return record.objectKind == kAlertObjectMemory ? "eradicated" : "cured";
    for (const ResultWord& entry : kResultWords)
        if (Has(record.resultFlags, entry.bit))
            return entry.word;
    return "reported";
}

bool Rejected(const DetectionRecord& record)
{
    // The record is refused when any kind or the action is -1, or when the object or virus name is
    // empty.
    if (record.objectKind == kInvalid || record.detectionKind == kInvalid || record.action == kInvalid)
        return true;
    if (record.objectName.empty() || record.virusName.empty())
        return true;
    const bool fileOrBoot = record.objectKind == kAlertObjectFile || record.objectKind == kAlertObjectBoot;
    // A file or boot detection needs a kind in its low four bits: a kind of 0x1000 alone is
    // refused.
    return fileOrBoot && (record.detectionKind & 0xF) == 0;
}

const char* ObjectPrefix(int objectKind)
{
    // The prefix is joined to the object name with no separator, so a boot object reads "<boot>"
    // followed by its name.
    switch (objectKind) {
    case kAlertObjectBoot:
        return "<boot>";
    case kAlertObjectMemory:
        return "<memory>";
    default:
        return "";
    }
}

std::string Line(const char* key, const std::string& value)
{
    return std::string(key) + "=" + value + "\n";
}

std::string Line(const char* key, uint64_t value)
{
    return Line(key, std::to_string(value));
}

}  // namespace

std::string VersionAlertText(const VersionAlertData& data)
{
    std::string text = Opening("Version");
    // Two numbers are formatted as major and two-digit minor: 3 and 5 give "3.05".
    text += "Version=" + Format("%u.%02u", kVersionMajor, kVersionMinor) + kVersionSuffix + "\n";
    const uint32_t engineVersion = static_cast<uint32_t>(data.engineVersion);
    // The engine version is read as a number in hundredths: 1234 gives "12.34".
    text += "EngineVersion=" + Format("%u.%02u", engineVersion / 100, engineVersion % 100) + "\n";
    text += "Engine=" + data.enginePath + ", " + LoadResultWord(data.loadResult) + "\n";
    uint64_t total = 0;
    int number = 1;
    for (const VersionAlertDatabase& database : data.databases) {
        // Databases are numbered from 1 in list order, and each line ends with its count,
        // "skipped" or "failed".
        text += "VirusBase" + std::to_string(number++) + "=" + database.fileName + ", ";
        if (database.recordCount == kDatabaseSkipped) {
            text += "skipped\n";
        } else if (database.recordCount < 0) {
            text += "failed\n";
        } else {
            text += std::to_string(database.recordCount) + "\n";
            // Only databases with a nonnegative count add to the total.
            total += static_cast<uint32_t>(database.recordCount);
        }
    }
    // The total is written as a 32-bit value.
    text += Line("TotalVirusRecords", static_cast<uint32_t>(total));
    text += "LastBase=";
    // LastBase names the first database in the list; with no databases the line is left empty
    // after "=".
    if (!data.databases.empty()) {
        const VersionAlertDatabase& first = data.databases.front();
        const LocalDateTime& d = first.date;
        char date[64];
        // The date follows the file name in parentheses as year-month-day, hours:minutes, each
        // field zero-padded.
        std::snprintf(date, sizeof date, " (%04u-%02u-%02u, %02u:%02u)", unsigned(d.year), unsigned(d.month),
                      unsigned(d.day), unsigned(d.hour), unsigned(d.minute));
        text += first.fileName + date;
    }
    text += "\n";
    return text;
}

bool DetectionAlertText(const DetectionRecord& record, uint64_t now, std::string* text)
{
    // A refused record returns false and leaves `*text` as it was.
    if (Rejected(record))
        return false;
    std::string out = Opening("Alert");
    out += Line("Time", now);
    out += Line("Object", ObjectPrefix(record.objectKind) + record.objectName);
    out += Line("Type", TypeWord(record));
    out += Line("Infector", record.virusName);
    out += Line("Action", ActionWordOf(record.action));
    out += Line("ActionResult", ActionResultWord(record));
    *text = out;
    return true;
}

std::string StatisticsAlertText(const zorva::Statistics& statistics, uint64_t now)
{
    std::string text = Opening("Statistics");
    text += Line("Time", now);
    text += Line("Scanned", statistics.Scanned);
    text += Line("InfectedFound", statistics.Infected);
    text += Line("ModificationsFound", statistics.Modifications);
    text += Line("SuspiciousFound", statistics.Suspicious);
    text += Line("AdwareFound", statistics.Adware);
    text += Line("DialersFound", statistics.Dialers);
    text += Line("JokesFound", statistics.Jokes);
    text += Line("RiskwareFound", statistics.Riskware);
    text += Line("HacktoolsFound", statistics.Hacktools);
    text += Line("Cured", statistics.Cured);
    text += Line("Deleted", statistics.Deleted);
    text += Line("Renamed", statistics.Renamed);
    text += Line("Moved", statistics.Moved);
    text += Line("Ignored", statistics.Ignored);
    // The speed is followed by the unit " Kb/s".
    text += Line("ScanSpeed", std::to_string(ScanSpeedKb(statistics)) + " Kb/s");
    // The scan time is written as FormatScanTime returns it.
    text += Line("ScanTime", FormatScanTime(statistics.scanTime));
    return text;
}

}  // namespace zorva::report
