// core/engine/engine_object_win32.cpp
// Load engine, Unload engine, Unload databases and Load databases: the calls
// into the mapped engine, under the engine lock.
#include "core/engine/engine_object.h"

#include <windows.h>

#include <mutex>
#include <new>

#include "core/engine/engine_dispatch.h"
#include "core/engine/engine_internal_error.h"
#include "core/engine/engine_lock.h"
#include "core/engine/pe_lib.h"
#include "core/engine/version_alert.h"
#include "core/engine/virbase_load.h"
#include "core/engine/virbase_search_win32.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva::engine {
namespace {

// How often UnloadEngine checks again while a loaded engine is marked busy.
constexpr DWORD kBusyPollMilliseconds = 100;

// Guards only the two status records below, so LastEngineLoad and LastDatabaseLoad read them
// without the engine lock. LoadDatabases takes this mutex while it holds the engine lock.
std::mutex g_statusLock;
EngineLoadStatus g_lastEngineLoad;
DatabaseLoadStatus g_lastDatabaseLoad;

// ZORVA_InitDll receives the platform kind by address and may keep the
// pointer, so it lives as long as the process.
int32_t g_platformKind = kPlatformWinNT;

// Gives LoadDatabaseList the engine's database commands by forwarding each to the dispatch
// captured at construction.
class DispatchCommands final : public DatabaseCommands {
public:
    explicit DispatchCommands(uint32_t dispatch) : dispatch_(dispatch) {}
    int32_t LoadDatabase(const char* path) override { return CallEngine(dispatch_, kCmdLoadDatabase, path); }
    int32_t EndLoading() override { return CallEngine(dispatch_, kCmdEndLoading); }

private:
    uint32_t dispatch_;
};

// Destroys the entries, then the list itself, and clears the pointer, so a second call does
// nothing.
void FreeDatabases(EngineObject* engine)
{
    if (engine->databases != nullptr) {
        DestroyDatabaseList(engine->databases);
        delete engine->databases;
        engine->databases = nullptr;
    }
}

// Forgets the engine and removes its image (if any) from PE_Lib. The caller
// holds the engine lock.
void ClearEngine(EngineObject* engine)
{
    // The image is unloaded only when the PE_Lib that mapped it is known; busy is reset last so
    // the next load starts unblocked.
    if (engine->image != 0 && engine->images != nullptr)
        engine->images->Unload(engine->image);
    FreeDatabases(engine);
    engine->image = 0;
    engine->dispatch = 0;
    engine->engineVersion = 0;
    engine->apiVersion = 0;
    engine->images = nullptr;
    engine->busy = 0;
}

// Records the image and its PE_Lib as soon as mapping succeeds, so every later failure still
// leaves them for ClearEngine to release. Returns the first failure as an EngineLoadResult, else
// kLoadOk.
int32_t MapAndInitialise(EngineObject* engine, const EngineLoadOptions& options)
{
    uint32_t id = 0;
    LoaderError error = options.images->Load(options.path, &id);
    if (error != LoaderError::kNone)
        return LoadResultFromLoaderError(error);
    engine->image = id;
    engine->images = options.images;

    uint32_t initDll = 0;
    const PE_File* file = options.images->Find(id);
    if (file == nullptr || !file->exports.Find(kInitDllName, &initDll))
        return kLoadInitDllNotFound;

    // Copied into the process-lifetime variable before the call, because the engine receives its
    // address and may keep it.
    g_platformKind = options.platformKind;
    const int32_t dispatch = CallInitDll(initDll, options.services, &g_platformKind);
    // Stored even when it is -1 or 0; EngineLoaded then stays false, so no command is sent through
    // it.
    engine->dispatch = static_cast<uint32_t>(dispatch);
    // 0 is no entry point either: calling it would crash the program.
    if (dispatch == -1 || dispatch == 0)
        return kLoadInitDllFailed;

    engine->engineVersion = CallEngine(engine->dispatch, kCmdVersion);
    engine->apiVersion = CallEngine(engine->dispatch, kCmdApiVersion);
    // Only the high 16 bits of the API version must match: 0x00020003 has major 2.
    if ((static_cast<uint32_t>(engine->apiVersion) >> 16) != kApiVersionMajor)
        return kLoadApiMismatch;
    return kLoadOk;
}

}  // namespace

// Runs three lock sections in turn instead of one, because UnloadEngine and ClearEngine take the
// engine lock themselves and the lock is not recursive.
int32_t LoadEngine(EngineObject* engine, const EngineLoadOptions& options)
{
    if (engine == nullptr)
        return kLoadNoEngineObject;
    if (options.images == nullptr || options.services == nullptr)
        return kLoadOther;
    // Called before the lock is taken; it takes and releases the lock itself.
    UnloadEngine(engine);

    int32_t result;
    {
        EngineLockGuard lock;
        result = MapAndInitialise(engine, options);
    }
    {
        // The status is recorded whatever the result, so a failed load's versions remain readable
        // after the engine is unloaded.
        std::lock_guard<std::mutex> status(g_statusLock);
        g_lastEngineLoad = {result, engine->engineVersion, engine->apiVersion};
    }
    RememberEngineForAlerts({options.path, result, engine->engineVersion});
    // On failure, UnloadEngine shuts down an engine that did initialise (an API mismatch), and
    // ClearEngine then releases the image of one whose initialisation failed; where both apply,
    // the second clear finds nothing left.
    if (result != kLoadOk) {
        WriteVersionAlert(nullptr);
        UnloadEngine(engine);
        // An engine whose initialisation failed never counted as loaded, but
        // its image is still mapped: release it too.
        EngineLockGuard lock;
        ClearEngine(engine);
    }
    return result;
}

// Holds the engine lock for its whole run, including the busy wait, so no load can begin in
// between.
int UnloadEngine(EngineObject* engine)
{
    if (engine == nullptr)
        return 0;
    EngineLockGuard lock;
    while (EngineLoaded(*engine) && engine->busy)
        Sleep(kBusyPollMilliseconds);
    if (!EngineLoaded(*engine))
        return 0;
    // Marked busy before the shutdown command is sent; ClearEngine clears it again.
    engine->busy = 1;
    CallEngine(engine->dispatch, kCmdShutdown);
    ClearEngine(engine);
    return 1;
}

bool UnloadDatabases(EngineObject* engine)
{
    if (engine == nullptr)
        return false;
    EngineLockGuard lock;
    // The list is freed even when no engine is loaded; only the command needs one, and -1 from it
    // means refused.
    FreeDatabases(engine);
    if (!EngineLoaded(*engine))
        return false;
    return CallEngine(engine->dispatch, kCmdUnloadDatabases) != -1;
}

// Clears the remembered status before anything else, so a call that fails at any point leaves a
// zeroed status.
uint32_t LoadDatabases(EngineObject* engine, const DatabaseSearch& search)
{
    {
        std::lock_guard<std::mutex> status(g_statusLock);
        g_lastDatabaseLoad = DatabaseLoadStatus{};
    }
    if (engine == nullptr)
        return 0;
    EngineLockGuard lock;
    if (!EngineLoaded(*engine)) {
        ReportEngineInternalError(i18n::Message(i18n::kMsgInternalError));
        return 0;
    }
    // The previous list goes before the search, so on a later failure the engine holds no list at
    // all.
    FreeDatabases(engine);

    const std::vector<std::string> files = FindDatabaseFiles(search.masks, search.makeAbsolute);
    DatabaseList* list = new (std::nothrow) DatabaseList;
    if (list == nullptr) {
        ReportEngineInternalError(i18n::Message(i18n::kMsgMemoryAllocationError));
        return 0;
    }
    bool mainDatabaseFound = false;
    // When the list cannot be built it is deleted here and never attached to the engine.
    if (!BuildDatabaseList(files, list, &mainDatabaseFound)) {
        delete list;
        return 0;
    }
    engine->databases = list;

    DispatchCommands commands(engine->dispatch);
    const uint32_t total = LoadDatabaseList(list, commands);

    // Written while the engine lock is still held. The date and creation time come from the head
    // of the list as built, whether or not that entry loaded.
    std::lock_guard<std::mutex> status(g_statusLock);
    g_lastDatabaseLoad.total = total;
    g_lastDatabaseLoad.mainDatabaseFound = mainDatabaseFound;
    if (list->head != nullptr) {
        g_lastDatabaseLoad.databaseDate = list->head->packedDate;
        g_lastDatabaseLoad.databaseCreationTime = list->head->creationTime;
    }
    return total;
}

EngineLoadStatus LastEngineLoad()
{
    std::lock_guard<std::mutex> status(g_statusLock);
    return g_lastEngineLoad;
}

DatabaseLoadStatus LastDatabaseLoad()
{
    std::lock_guard<std::mutex> status(g_statusLock);
    return g_lastDatabaseLoad;
}

}  // namespace zorva::engine
