// ui/about_rows.cpp
#include "ui/about_rows.h"

#include <cstdio>

#include "common/product.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::ui {
namespace {

using i18n::Message;

// Maps a record count to its status text. -1 means failed, -2 means skipped and 0 means empty. Any
// other value, including other negative ones, reads as loaded.
const char* DatabaseStatus(int32_t records)
{
    switch (records) {
    case -1:
        return Message(i18n::kMsgStatusFailed);
    case -2:
        return Message(i18n::kMsgStatusSkipped);
    case 0:
        return Message(i18n::kMsgStatusEmpty);
    default:
        return Message(i18n::kMsgStatusLoaded);
    }
}

}  // namespace

std::string AboutVersionLine()
{
    char line[160];
    // With month 11, day 16 and build number 0, the tail after the suffix reads ".11160". Minor 0
    // is padded to "00".
    std::snprintf(line, sizeof line, "%s %u.%02u%s.%02u%02u%01u", Message(i18n::kMsgVersion), kVersionMajor,
                  kVersionMinor, kVersionSuffix, kBuildMonth, kBuildDay, kBuildNumber);
    return line;
}

std::vector<AboutRow> AboutRows(const AboutFacts& facts)
{
    std::vector<AboutRow> rows;
    // The engine row's records cell is always empty. Its status uses the "OK" text when the engine
    // loaded and the failed text otherwise.
    rows.push_back({Message(i18n::kMsgRowEngine), facts.engineVersion, facts.engineDate, "",
                    facts.engineLoaded ? Message(i18n::kMsgButtonOk) : Message(i18n::kMsgStatusFailed)});
    char version[64];
    // The build number is padded to five digits, so build 7 appears as ".00007".
    std::snprintf(version, sizeof version, "%u.%02u%s.%05u", kVersionMajor, kVersionMinor, kVersionSuffix,
                  kBuildNumber);
    rows.push_back({Message(i18n::kMsgRowScanner), version, facts.programDate, "", Message(i18n::kMsgButtonOk)});

    uint64_t total = 0;
    for (const AboutDatabase& database : facts.databases) {
        // Only positive counts are added, so failed (-1) and skipped (-2) files do not reduce the
        // total. A 64-bit sum cannot overflow over many 32-bit counts.
        if (database.records > 0)
            total += static_cast<uint64_t>(database.records);
    }
    rows.push_back({Message(i18n::kMsgRowVirusDatabase), Message(i18n::kMsgRowTotal),
                    facts.databases.empty() ? "" : facts.databases.front().date, std::to_string(total),
                    total != 0 ? Message(i18n::kMsgButtonOk) : Message(i18n::kMsgStatusNotLoaded)});
    for (const AboutDatabase& database : facts.databases) {
        AboutRow row;
        // The four leading spaces indent each database under the total row.
        row.name = "    " + database.fileName;
        if (database.records > 0) {
            // The version is kept in hundredths, so 512 reads "5.12". Only databases with records
            // get a version.
            std::snprintf(version, sizeof version, "%u.%02u", database.version / 100, database.version % 100);
            row.version = version;
        }
        row.date = database.date;
        if (database.records >= 0)  // a failed or skipped file has no count to show
            row.records = std::to_string(database.records);
        row.status = DatabaseStatus(database.records);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace zorva::ui
