// core/engine/virbase_load.h
// The platform-independent half of Load databases: reading the headers of
// the files found, ordering them, and handing them to the engine one by one
// with the log lines of each. The search for the files and the calls into
// the mapped engine are the caller's (engine_object_win32.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/virbase.h"

namespace zorva::engine {

// The two engine commands database loading needs.
class DatabaseCommands {
public:
    virtual ~DatabaseCommands() = default;
    // Command 0: record count; 0 empty, -1 failed, -2 skipped.
    virtual int32_t LoadDatabase(const char* path) = 0;
    // Command 1: -1 = failure.
    virtual int32_t EndLoading() = 0;
};

// Reads each file's header and inserts every file that has one into `list`
// in rank order; other files are skipped silently. Sets `*mainDatabaseFound`
// when a header has the main flag and add-on number 0. On out of memory
// reports "Memory allocation error", empties the list and returns false.
bool BuildDatabaseList(const std::vector<std::string>& files, DatabaseList* list, bool* mainDatabaseFound);

// Sends command 0 for each entry from the head and logs the outcome, then
// command 1; logs the total and writes the version alert unless command 1
// failed. Each entry's record count becomes the engine's answer. Returns the
// total record count (0 when command 1 failed).
uint32_t LoadDatabaseList(DatabaseList* list, DatabaseCommands& engine);

}  // namespace zorva::engine
