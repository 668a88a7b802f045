// ui/about_rows.h
// The texts of the About window: its version line and the rows of its
// component list (engine, scanner, the databases' total and each database).
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::ui {

struct AboutDatabase {
    std::string fileName;
    uint32_t version = 0;  // hundredths
    std::string date;      // as the database list writes it
    int32_t records = 0;   // -1 failed, -2 skipped
};

// What the About window reports, as the start-up found it.
struct AboutFacts {
    bool engineLoaded = false;
    std::string engineVersion;  // the engine file's version; empty when unreadable
    std::string engineDate;
    std::string programDate;               // the build date, "%04u-%02u-%02u"
    std::vector<AboutDatabase> databases;  // in load order
};

struct AboutRow {
    std::string name;
    std::string version;
    std::string date;
    std::string records;
    std::string status;
};

// "Version 5.00.9.11160": message "Version", then major, minor, release
// suffix, build month, day and sequence digit.
std::string AboutVersionLine();
std::vector<AboutRow> AboutRows(const AboutFacts& facts);

}  // namespace zorva::ui
