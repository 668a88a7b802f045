// core/engine/engine_object.h
// The engine object and the operations that load and unload the engine and
// its virus databases. Each operation runs under the engine lock. The
// operations are Win32 (engine_object_win32.cpp): they call into the mapped
// engine; the record and the helpers here are platform-independent.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/engine/engine_api.h"
#include "core/engine/loader_error.h"
#include "core/engine/virbase.h"

namespace zorva::engine {

class PE_Lib;

constexpr uint32_t kNoDispatch = 0xFFFFFFFFu;  // ZORVA_InitDll answered -1

struct EngineObject {
    uint32_t image = 0;            // PE_Lib identifier of the mapped engine, 0 when none
    uint32_t dispatch = 0;         // EngineDispatch; 0 or kNoDispatch when none
    std::atomic<uint8_t> busy{0};  // set while the engine is being shut down
    int32_t engineVersion = 0;     // command 8
    int32_t apiVersion = 0;        // command 17
    DatabaseList* databases = nullptr;
    PE_Lib* images = nullptr;      // the PE_Lib that holds `image`
};

// The one engine object of the process.
EngineObject& TheEngine();

// Loaded when both the image and the dispatch are neither 0 nor -1.
inline bool EngineLoaded(const EngineObject& engine)
{
    return engine.image != 0 && engine.image != kNoDispatch && engine.dispatch != 0 &&
           engine.dispatch != kNoDispatch;
}

struct EngineLoadOptions {
    PE_Lib* images = nullptr;               // the program's PE_Lib
    std::string path;                       // the engine path, already resolved
    const ServiceEntry* services = nullptr; // the service table (59 entries)
    int32_t platformKind = kPlatformWinNT;  // handed to ZORVA_InitDll by address
};

// Load engine: unloads any loaded engine, maps and initialises the one at
// `options.path`, asks commands 8 and 17. Returns an EngineLoadResult. On any
// result other than 0 the version alert is written and everything mapped is
// unloaded again.
int32_t LoadEngine(EngineObject* engine, const EngineLoadOptions& options);

// Unload engine: 1 when an engine was unloaded, 0 when none was loaded.
int UnloadEngine(EngineObject* engine);

// Unload databases: frees the database list and sends command 2; true when
// the engine accepted it.
bool UnloadDatabases(EngineObject* engine);

// Where Load databases looks: the `VirusBase` entries (folders or file
// masks) and the program's path resolution rule.
struct DatabaseSearch {
    std::vector<std::string> masks{"*.vdb"};
    std::function<std::string(const std::string&)> makeAbsolute;  // identity when empty
};

// Load databases: finds, orders and loads every database; returns the total
// record count (0 = nothing usable).
uint32_t LoadDatabases(EngineObject* engine, const DatabaseSearch& search);

// What the last Load engine remembered (kept after the engine is unloaded).
struct EngineLoadStatus {
    int32_t result = kLoadOther;
    int32_t engineVersion = 0;
    int32_t apiVersion = 0;
};
EngineLoadStatus LastEngineLoad();

// What the last Load databases remembered: the main-database flag (cleared
// at its start) and the date of the first database in the list.
struct DatabaseLoadStatus {
    uint32_t total = 0;
    bool mainDatabaseFound = false;
    uint16_t databaseDate = 0;          // packed date of the head entry
    uint32_t databaseCreationTime = 0;  // its creation time, 0 when absent
};
DatabaseLoadStatus LastDatabaseLoad();

// Sum of the record counts of the databases that loaded (count above zero).
uint32_t LoadedRecordTotal(const DatabaseList* databases);

}  // namespace zorva::engine
