// core/startup/app.cpp
// The start of a run and its end. Each step keeps its place in the order the
// program has always followed; the window, the settings, the command line and
// the jobs join their steps as they are built.
#include "core/startup/app.h"

#include <commctrl.h>
#include <shellapi.h>

#include <clocale>
#include <cstdio>
#include <vector>

#include "core/engine/engine_file_version_win32.h"
#include "core/engine/engine_object.h"
#include "core/engine/engine_services.h"
#include "core/engine/engine_versions.h"
#include "core/startup/exit_code.h"
#include "core/startup/internal_error.h"
#include "core/startup/platform_kind.h"
#include "core/startup/product.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "report/report_sink.h"

namespace zorva {
namespace {

using i18n::Message;

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ModuleFileName()
{
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> CommandLineArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i) {
        const int length = WideCharToMultiByte(CP_ACP, 0, words[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(length > 0 ? static_cast<size_t>(length) : 1u, '\0');
        WideCharToMultiByte(CP_ACP, 0, words[i], -1, text.data(), length, nullptr, nullptr);
        text.resize(text.empty() ? 0 : text.size() - 1);
        arguments.push_back(text);
    }
    LocalFree(words);
    return arguments;
}

}  // namespace

CZorva32wApp::CZorva32wApp() : images_(sectionAllocator_) {}

CZorva32wApp::~CZorva32wApp() = default;

bool CZorva32wApp::InitInstance()
{
    SetReportSink(&reportSink_);
    const bool continues = RunStartUp();
    CommonTail();
    return continues;
}

bool CZorva32wApp::RunStartUp()
{
    // 1. The engine image is mapped by the program itself; its sections get
    //    the protections their headers ask for.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // 3.
    std::setlocale(LC_ALL, "");
    // 5.
    if (!i18n::InitMessageTable()) {
        ZORVA_INTERNAL_ERROR(Message(i18n::kMsgCannotInitMessageTable), GetLastError());
        return false;
    }
    options_ = ParseSpineOptions(CommandLineArguments());
    reportSink_.SetPromptsOff(options_.noPrompts);
    // 7.
    if (!LocateProgram())
        return false;
    // 8.
    programFileName_ = kProgramFileName;
    updaterPath_ = location_.folder + kUpdaterFileName;
    updaterMissing_ = !Exists(updaterPath_);
    // 12.
    defaultLogPath_ = DefaultLogPath(programFileName_);
    reportSink_.SetLogPath(defaultLogPath_);
    // 17.
    enginePath_ = ResolveEnginePath(location_, "zorva32.dll", &IsFolder);
    // 18.
    if (!DeterminePlatform())
        return false;
    // 20.
    logicalDrives_ = GetLogicalDrives();
    if (logicalDrives_ == 0) {
        ZORVA_INTERNAL_ERROR(Message(i18n::kMsgSystemError), GetLastError());
        return false;
    }
    // 25, 26, 28.
    if (!LoadEngineStep() || !LoadDatabasesStep())
        return false;
    // 29.
    ReportMissingObjects();
    // Without a main window the run ends here.
    return false;
}

bool CZorva32wApp::LocateProgram()
{
    if (!SplitModulePath(ModuleFileName(), &location_)) {
        ZORVA_INTERNAL_ERROR(Message(i18n::kMsgInternalError), GetLastError());
        return false;
    }
    return true;
}

bool CZorva32wApp::DeterminePlatform()
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL known = GetVersionExA(&version);
#pragma GCC diagnostic pop
    if (!known) {
        ZORVA_INTERNAL_ERROR(Message(i18n::kMsgSystemError), GetLastError());
        return false;
    }
    platformKind_ = PlatformKindFor(version.dwPlatformId, version.dwMajorVersion);
    if (platformKind_ == 0) {
        Reports().ShowBox(Message(i18n::kMsgWindowsVersionRequired), BoxKind::kError);
        return false;
    }
    return true;
}

bool CZorva32wApp::LoadEngineStep()
{
    engine::EngineLoadOptions load;
    load.images = &images_;
    load.path = enginePath_;
    load.services = engine::EngineServiceTable();
    load.platformKind = platformKind_;
    const int32_t result = engine::LoadEngine(&engine::TheEngine(), load);
    if (result == engine::kLoadOk || result == engine::kLoadApiMismatch) {
        const engine::EngineLoadStatus status = engine::LastEngineLoad();
        engine::FileVersion file;
        engine::ReadFileVersion(enginePath_, &file);
        LogFormat("%s: %s (%s)\n", Message(i18n::kMsgEngineVersion),
                  engine::FormatHundredths(static_cast<uint32_t>(status.engineVersion)).c_str(),
                  engine::FormatFileVersion(file).c_str());
        const uint32_t api = static_cast<uint32_t>(status.apiVersion);
        LogFormat("%s: %u.%02u\n", Message(i18n::kMsgEngineApiVersion), api >> 16, api & 0xFFFF);
    }
    if (result == engine::kLoadOk)
        return true;
    const char* text = result == engine::kLoadInitDllFailed  ? Message(i18n::kMsgCannotInitializeEngine)
                       : result == engine::kLoadApiMismatch ? Message(i18n::kMsgEngineApiMismatch)
                                                            : Message(i18n::kMsgCannotLoadEngine);
    LogFormat("%s\n", text);
    Reports().ShowBox(text, BoxKind::kError);
    return false;
}

bool CZorva32wApp::LoadDatabasesStep()
{
    engine::DatabaseSearch search;
    const ProgramLocation location = location_;
    search.makeAbsolute = [location](const std::string& path) { return ResolveConfiguredPath(location, path); };
    engine::LoadDatabases(&engine::TheEngine(), search);
    const engine::DatabaseLoadStatus status = engine::LastDatabaseLoad();
    if (status.total == 0) {
        const char* text = Message(i18n::kMsgInvalidVirusDatabase);
        LogFormat("%s\n", text);
        if (!options_.noPrompts)
            Reports().ShowBox(text, BoxKind::kQuestion);
        return false;
    }
    if (!status.mainDatabaseFound) {
        Reports().ShowBox(Message(i18n::kMsgCannotLoadMainDatabase), BoxKind::kError);
        return false;
    }
    // 28. Kept for the status bar.
    recordTotal_ = engine::LoadedRecordTotal(engine::TheEngine().databases);
    databaseDateText_ = engine::FormatDatabaseDate(status.databaseCreationTime, status.databaseDate);
    return true;
}

void CZorva32wApp::ReportMissingObjects()
{
    for (const std::string& object : options_.objects) {
        if (Exists(object))
            continue;
        // The text may come from a language file: the name goes in by
        // substitution, never as a format.
        std::string line = Message(i18n::kMsgPathDoesNotExist);
        const size_t slot = line.find("%s");
        if (slot != std::string::npos)
            line.replace(slot, 2, object);
        Reports().LogText(line + "\n");
    }
}

void CZorva32wApp::CommonTail()
{
    // 31.
    GetLocalTime(&startTime_);
}

int CZorva32wApp::ExitInstance()
{
    // 5. Databases first: the engine still has to hear that they go.
    engine::EngineObject& engine = engine::TheEngine();
    if (engine::EngineLoaded(engine))
        engine::UnloadDatabases(&engine);
    engine::UnloadEngine(&engine);
    reportSink_.Close();
    // 8.
    i18n::ReleaseMessageTable();
    SetReportSink(nullptr);
    // 10.
    Sleep(100);
    return static_cast<int>(ExitCodeFromResultMask(runResultMask_));
}

}  // namespace zorva
