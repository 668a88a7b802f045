// core/engine/engine_calls_win32.cpp
#include "core/engine/engine_calls_win32.h"

#include <windows.h>

#include <vector>

#include "core/engine/engine_dispatch.h"
#include "core/engine/engine_file_services_win32.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_service_logic.h"
#include "util/verbatim_path.h"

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

// The short form of the verbatim path `verbatim`, without the verbatim
// prefix; empty when there is none that the ANSI calls can take.
std::string ShortPathOf(const std::string& verbatim)
{
    const int count = MultiByteToWideChar(CP_ACP, 0, verbatim.c_str(), -1, nullptr, 0);
    if (count <= 0)
        return std::string();
    std::vector<wchar_t> wide(static_cast<size_t>(count));
    MultiByteToWideChar(CP_ACP, 0, verbatim.c_str(), -1, wide.data(), count);
    std::vector<wchar_t> shortWide(verbatim.size() + MAX_PATH);
    const DWORD length = GetShortPathNameW(wide.data(), shortWide.data(), static_cast<DWORD>(shortWide.size()));
    if (length == 0 || length >= shortWide.size())
        return std::string();
    char shortPath[MAX_PATH];
    BOOL lacking = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, shortWide.data(), static_cast<int>(length),
                                          shortPath, MAX_PATH - 1, "?", &lacking);
    if (bytes <= 0 || lacking)
        return std::string();
    std::string shortName(shortPath, static_cast<size_t>(bytes));
    if (shortName.compare(0, 8, "\\\\?\\UNC\\") == 0)
        shortName.replace(0, 8, "\\\\");
    else if (shortName.compare(0, 4, "\\\\?\\") == 0)
        shortName.erase(0, 4);
    return HasTrimmedComponent(shortName) ? std::string() : shortName;
}

// The name that reaches exactly the file `path` names. The engine takes
// ANSI names and hands them back to the file services, which pass them to the
// platform; a name ending in a dot or a blank would be trimmed there and
// reach its twin. Such a path goes to the engine in its verbatim form when
// that stays within the ANSI calls' limit, else as its short path; failing
// both, in the verbatim form, which then fails to open rather than open the
// twin. The 9x family has no such names.
std::string ExactEngineName(const std::string& path)
{
    if ((GetVersion() & 0x80000000u) != 0 || !HasTrimmedComponent(path))
        return path;
    const std::string verbatim = VerbatimPath(path);
    if (verbatim.empty() || verbatim.size() < MAX_PATH)
        return verbatim.empty() ? path : verbatim;
    const std::string shortPath = ShortPathOf(verbatim);
    return shortPath.empty() ? verbatim : shortPath;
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

int32_t Win32EngineCalls::ScanBootObject(int32_t cureAllowed, int32_t heuristic, const BootObjectCall& object,
                                         uint8_t* sector)
{
    if (!HaveEngine())
        return -1;
    BootObjectRecord record{};
    record.length = sizeof(record);
    record.kind = object.kind;
    record.head = object.head;
    record.cylinder = object.cylinder;
    record.sector = object.sector;
    record.partitionType = object.partitionType;
    record.bootIndicator = object.bootIndicator;
    record.name = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object.name.c_str()));
    return CallEngine(TheEngine().dispatch, engine::kCmdScanBoot, cureAllowed, heuristic, object.disk, &record, sector);
}

bool Win32EngineCalls::TakeBootQuestion(int32_t* kind, bool* yes)
{
    engine::BootQuestionAnswer answer;
    if (!engine::TakeBootQuestionAnswer(&answer))
        return false;
    *kind = answer.kind;
    *yes = answer.yes;
    return true;
}

uint64_t Win32EngineCalls::OpenCurrentObject(const std::string& path, std::string* name)
{
    const std::string exact = ExactEngineName(path);
    uint32_t error = 0;
    *name = engine::OpenCurrentObject(exact, &error) || error == ERROR_ACCESS_DENIED ? exact : ShortNameOf(exact);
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
