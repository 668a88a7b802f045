// core/engine/engine_calls_win32.cpp
#include "core/engine/engine_calls_win32.h"

#include <windows.h>

#include <vector>

#include "core/engine/engine_dispatch.h"
#include "core/engine/engine_file_services_win32.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_service_logic.h"

namespace zorva::engine {
namespace {

// No engine (never loaded, or unloaded for a reload): every object fails.
bool HaveEngine()
{
    return EngineLoaded(TheEngine());
}

// The short name of a file its folder lists under the long name `path`; else `path`.
std::string ShortNameOf(const std::string& path)
{
    WIN32_FIND_DATAA entry{};
    HANDLE find = FindFirstFileA(path.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return path;
    FindClose(find);
    const size_t slash = path.find_last_of("\\/");
    const std::string longName = slash == std::string::npos ? path : path.substr(slash + 1);
    if (entry.cAlternateFileName[0] == '\0' || lstrcmpiA(entry.cFileName, longName.c_str()) != 0)
        return path;
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + entry.cAlternateFileName;
}

}  // namespace

int32_t Win32EngineCalls::ScanFile(int32_t cureAllowed, int32_t heuristic, const std::string& path, uint32_t size)
{
    if (!HaveEngine())
        return -1;
    return CallEngine(TheEngine().dispatch, engine::kCmdScanFile, cureAllowed, heuristic, path.c_str(), size);
}

int32_t Win32EngineCalls::ContainerType(const std::string& path)
{
    if (!HaveEngine())
        return 0;
    return CallEngine(TheEngine().dispatch, engine::kCmdContainerType, path.c_str());
}

int32_t Win32EngineCalls::OpenContainer(int32_t unpack)
{
    if (!HaveEngine())
        return 0x8000;
    return CallEngine(TheEngine().dispatch, engine::kCmdOpenContainer, unpack);
}

int32_t Win32EngineCalls::NextMember(uint8_t* memberRecord, int32_t bytesWanted)
{
    if (!HaveEngine())
        return 0x8000;
    return CallEngine(TheEngine().dispatch, engine::kCmdNextMember, memberRecord, bytesWanted);
}

int32_t Win32EngineCalls::ScanMember(uint8_t* memberRecord, int32_t heuristic)
{
    if (!HaveEngine())
        return -1;
    return CallEngine(TheEngine().dispatch, engine::kCmdScanMember, memberRecord, heuristic);
}

void Win32EngineCalls::CloseContainer(uint8_t* memberRecord)
{
    if (HaveEngine())
        CallEngine(TheEngine().dispatch, engine::kCmdCloseContainer, memberRecord);
}

int32_t Win32EngineCalls::FetchDetection(char* name)
{
    if (!HaveEngine())
        return 0;
    return CallEngine(TheEngine().dispatch, engine::kCmdDetection, name);
}

bool Win32EngineCalls::TakeServiceDetection(ServiceDetection* detection)
{
    engine::KeptDetection kept;
    if (!engine::TakeKeptDetection(&kept))
        return false;
    detection->object = kept.object;
    detection->name = kept.name;
    detection->kind = kept.kind;
    detection->flags = kept.flags;
    return true;
}

uint64_t Win32EngineCalls::OpenCurrentObject(const std::string& path, std::string* name)
{
    uint32_t error = 0;
    *name = engine::OpenCurrentObject(path, &error) || error == ERROR_ACCESS_DENIED ? path : ShortNameOf(path);
    // The file opened above stays registered; any other name is registered
    // for the engine to open itself.
    return engine::RegisterCurrentObject(*name, 0);
}

void Win32EngineCalls::CloseCurrentObject(uint64_t registration)
{
    engine::DropCurrentObject(registration);
}

void* Win32EngineCalls::CurrentObjectHandle(uint64_t registration)
{
    return engine::CurrentObjectHandle(registration);
}

std::string Win32EngineCalls::MemberNameToAnsi(const std::string& oemName)
{
    if (oemName.empty())
        return oemName;
    std::vector<char> ansi(oemName.size() + 1, '\0');
    OemToCharBuffA(oemName.c_str(), ansi.data(), static_cast<DWORD>(oemName.size()));
    return std::string(ansi.data(), oemName.size());
}

}  // namespace zorva::engine
