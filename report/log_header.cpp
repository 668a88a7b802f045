// report/log_header.cpp
#include "report/log_header.h"

#include <cstdarg>

#include "common/product.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "common/report_sink.h"

namespace zorva::report {
namespace {

using i18n::Message;

// Declared with the printf format attribute so the compiler checks each call's arguments against
// its format; the definition hands the argument list to FormatText.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    return text;
}

// Gives kLogRuleLength copies of the character plus a line end: Rule('=') is 77 '=' and "\n", 78
// characters in all.
std::string Rule(char c) { return std::string(kLogRuleLength, c) + "\n"; }

}  // namespace

// The version is printed twice: "v<major>.<minor as two digits><suffix>", then in parentheses the
// same version followed by the build month and day (two digits each) and the build number. For
// example, major 5 and minor 0 print as "5.00".
std::string ProgramVersionLine()
{
    return Printf("%s v%u.%02u%s (%u.%02u%s.%02u%02u%1u)", Message(i18n::kMsgProgramName), kVersionMajor,
                  kVersionMinor, kVersionSuffix, kVersionMajor, kVersionMinor, kVersionSuffix, kBuildMonth, kBuildDay,
                  kBuildNumber);
}

std::string FormatLogHeader(const LogHeaderFacts& facts)
{
    std::string text = Rule('=');
    text += ProgramVersionLine() + "\n";
    text += std::string(Message(i18n::kMsgCopyrightNotice)) + "\n";

    const LocalDateTime& t = facts.time;
    text += Message(i18n::kMsgLogGeneratedOn);
    text += Printf(" %04d-%02d-%02d, %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    // With both names present the user follows the computer with no space, " [PC][user]"; with
    // only the user name it is " [user]"; with neither, nothing is added after the time.
    if (facts.hasComputerName)
        text += " [" + facts.computerName + "]";
    if (facts.hasUserName)
        text += (facts.hasComputerName ? "[" : " [") + facts.userName + "]";
    text += "\n";

    text += Message(i18n::kMsgCommandLineLabel);
    text += " \"" + facts.programPath + "\"";
    // Each argument follows a single space exactly as stored and unquoted; only the program path
    // is put in quotes.
    for (const std::string& argument : facts.arguments)
        text += " " + argument;
    text += "\n";

    text += std::string(Message(i18n::kMsgOperatingSystemLabel)) + " " + facts.operatingSystem + "\n";
    text += Rule('=');
    return text;
}

std::string FormatStatisticsLines(const zorva::Statistics& s)
{
    struct Row {
        uint32_t message;
        uint32_t value;
    };
    // The order of this table is the order of the lines in every statistics block.
    const Row rows[] = {
        {i18n::kMsgStatScanned, s.Scanned},     {i18n::kMsgStatInfected, s.Infected},
        {i18n::kMsgStatModifications, s.Modifications}, {i18n::kMsgStatSuspicious, s.Suspicious},
        {i18n::kMsgStatAdware, s.Adware},       {i18n::kMsgStatDialers, s.Dialers},
        {i18n::kMsgStatJokes, s.Jokes},         {i18n::kMsgStatRiskware, s.Riskware},
        {i18n::kMsgStatHacktools, s.Hacktools}, {i18n::kMsgStatCured, s.Cured},
        {i18n::kMsgStatDeleted, s.Deleted},     {i18n::kMsgStatRenamed, s.Renamed},
        {i18n::kMsgStatMoved, s.Moved},         {i18n::kMsgStatIgnored, s.Ignored},
    };
    // Labels are joined, never used as formats: a translation may hold '%'.
    std::string text;
    // Each row gives "<label>: <n>\n"; values are cast to unsigned long to match %lu.
    for (const Row& row : rows)
        text += std::string(Message(row.message)) + Printf(": %lu\n", static_cast<unsigned long>(row.value));
    // The speed and the time come from ScanSpeedKb and FormatScanTime, so their rules of
    // computation live in the statistics code, not here.
    const std::string speed = Printf("%lu", static_cast<unsigned long>(zorva::ScanSpeedKb(s)));
    text += std::string(Message(i18n::kMsgScanSpeed)) + ": " + speed + " Kb/s\n";
    text += std::string(Message(i18n::kMsgScanTime)) + ": " + zorva::FormatScanTime(s.scanTime) + "\n";
    return text;
}

}  // namespace zorva::report
