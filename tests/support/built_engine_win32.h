// tests/support/built_engine_win32.h
// The built reference engine and its databases, mapped into the test's own
// process as the program maps them, with the program's service table.
#pragma once

#include "core/engine/engine_object.h"
#include "core/engine/engine_services.h"
#include "tests/support/build_paths.h"

namespace zorva::test {

// True when the engine was mapped and at least one database loaded.
inline bool LoadBuiltEngine(engine::PE_Lib* images)
{
    engine::EngineLoadOptions options;
    options.images = images;
    options.path = BuildTreePath("bin/zorva32.dll");
    options.services = engine::EngineServiceTable();
    options.platformKind = engine::kPlatformWinNT;
    if (engine::LoadEngine(&engine::TheEngine(), options) != 0)
        return false;
    engine::DatabaseSearch search;
    search.masks = {BuildTreePath("bin/*.vdb")};
    return engine::LoadDatabases(&engine::TheEngine(), search) > 0;
}

}  // namespace zorva::test
