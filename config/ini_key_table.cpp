// config/ini_key_table.cpp
// The rows of the key table with their readers and writers. Readers change a
// setting only when they accept the line.
#include "config/ini_key_table.h"

#include <cstdint>
#include <cstring>

#include "config/ini_list_format.h"
#include "config/ini_values.h"
#include "config/process_settings.h"
#include "config/settings_paths.h"
#include "config/settings_platform.h"

namespace zorva::config {
namespace {

using PS = ProcessSettings;
using MS = ZorvaMainSettings;

constexpr int kAnyCount = 255;  // token bound of the list keys
constexpr uint32_t kBytesPerKilobyte = 1024;
// This is the largest kilobyte count whose byte value still fits in 32 bits: 4294967295 / 1024
// rounds down to 4194303, and 4194303 * 1024 = 4294966272, while one more would reach 2^32.
constexpr int kMaxKilobytesHeldInBytes = static_cast<int>(UINT32_MAX / kBytesPerKilobyte);

// These are the targets of every reader and writer here. Null means the process-wide objects, and
// IniRecord and IniSettings resolve that on each call.
ZorvaMainSettings* g_record = nullptr;
ProcessSettings* g_settings = nullptr;

enum ListKey { kListFilesTypes, kListUserMasks, kListExcludePaths, kListExcludeFiles, kListVirusBase, kListCount };
// There is one mark per list key, and MarkIniListsForReading sets them all. The first line of a
// key in a pass clears its list and later lines append, so repeated lines add up in file order and
// a key absent from the file leaves its list as it was.
bool g_listFresh[kListCount] = {};

// The value of a line cut to the length of a text buffer; empty when the line has none.
std::string Value(const IniTokens& tokens, size_t maxLength = kMaxPathLength)
{
    // A line with fewer than two tokens holds only its key. The first value token is cut to
    // maxLength characters, and any further tokens are dropped.
    if (tokens.size() < 2)
        return std::string();
    return tokens[1].substr(0, maxLength);
}

bool HasValue(const IniTokens& tokens)
{
    return tokens.size() >= 2;
}

std::string WithoutLeadingBlanks(const char* text)
{
    // Only leading spaces and tabs are skipped; trailing blanks stay inside the quotes.
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

void AppendQuoted(std::string& line, const char* text)
{
    // An empty or blank-only text still writes the two quotes.
    line += '"';
    line += WithoutLeadingBlanks(text);
    line += '"';
}

void Suppress(std::string& line)
{
    // A writer empties the line handed to it to leave its key out of the file, so rows with
    // Suppress as writer are read but never written back.
    line.clear();
}

// ---- values of the process-wide settings ------------------------------------

template <int PS::*Field>
bool ReadBool(const IniTokens& tokens)
{
    // The line is refused when it has no value or when ParseBool does not take the word.
    return HasValue(tokens) && ParseBool(tokens[1], &(IniSettings().*Field));
}

template <int PS::*Field>
void WriteBool(std::string& line)
{
    line += BoolWord(IniSettings().*Field);
}

template <int PS::*Field>
bool ReadForcedOn(const IniTokens&)
{
    // Whatever the line says, the setting becomes 1; in the table these rows pair with Suppress,
    // so the key is read but never written.
    IniSettings().*Field = 1;
    return true;
}

template <size_t N, char (PS::*Field)[N]>
bool ReadText(const IniTokens& tokens)
{
    if (HasValue(tokens))  // a line without value leaves the setting as it is
        SetText(IniSettings().*Field, Value(tokens, N - 1));
    return true;
}

template <size_t N, char (PS::*Field)[N]>
void WriteText(std::string& line)
{
    AppendQuoted(line, IniSettings().*Field);
}

// Update settings: left out while the updater's registry values hold them.
template <size_t N, char (PS::*Field)[N]>
void WriteUpdateText(std::string& line)
{
    // A field that holds kObsoleteParameter is left out of the file; any other value is written
    // quoted.
    if (std::strcmp(IniSettings().*Field, kObsoleteParameter) == 0)
        Suppress(line);
    else
        AppendQuoted(line, IniSettings().*Field);
}

// A positive number, optionally with a lower bound.
template <int PS::*Field, int Minimum>
bool ReadPositive(const IniTokens& tokens)
{
    int value;
    // A missing value, a non-number or a number below Minimum refuses the line and keeps the
    // setting; with Minimum 1, a value of 0 is refused.
    if (!HasValue(tokens) || !ParseNumber(tokens[1], &value) || value < Minimum)
        return false;
    IniSettings().*Field = value;
    return true;
}

template <int PS::*Field>
void WriteNumber(std::string& line)
{
    line += std::to_string(IniSettings().*Field);
}

template <int PS::*Field>
void WriteNumberWhenSet(std::string& line)
{
    // A setting left at 0 writes no line.
    if (IniSettings().*Field == 0)
        Suppress(line);
    else
        line += std::to_string(IniSettings().*Field);
}

// Kilobytes in the file, bytes in the setting; 0 is "not set".
template <uint32_t PS::*Field, int Minimum>
bool ReadKilobytes(const IniTokens& tokens)
{
    int value;
    // The upper check keeps the product below 2^32. For example 2048 becomes 2097152 bytes, while
    // 4194304 is refused instead of wrapping to 0.
    if (!HasValue(tokens) || !ParseNumber(tokens[1], &value) || value < Minimum || value > kMaxKilobytesHeldInBytes)
        return false;
    IniSettings().*Field = static_cast<uint32_t>(value) * kBytesPerKilobyte;
    return true;
}

template <uint32_t PS::*Field>
void WriteKilobytesWhenSet(std::string& line)
{
    // Bytes are written back as whole kilobytes, rounding down, so 1536 bytes writes 1. Values
    // read from the file are multiples of 1024 and come back unchanged.
    if (IniSettings().*Field == 0)
        Suppress(line);
    else
        line += std::to_string(IniSettings().*Field / kBytesPerKilobyte);
}

// Accepts the line without touching any setting.
bool AcceptIgnored(const IniTokens&)
{
    return true;
}

// ---- values of the scan settings record -------------------------------------

template <int MS::*Field>
bool ReadRecordBool(const IniTokens& tokens)
{
    // Same rules as ReadBool, but on the scan settings record that IniRecord resolves.
    return HasValue(tokens) && ParseBool(tokens[1], &(IniRecord().*Field));
}

template <int MS::*Field>
void WriteRecordBool(std::string& line)
{
    line += BoolWord(IniRecord().*Field);
}

template <int MS::*Field>
bool ReadRecordForcedOn(const IniTokens&)
{
    IniRecord().*Field = 1;
    return true;
}

template <int MS::*Field, bool CureAllowed, bool IgnoreAllowed>
bool ReadAction(const IniTokens& tokens)
{
    // CureAllowed and IgnoreAllowed go to ParseAction as they are. In the table only InfectedFiles
    // allows cure, and only the adware, dialer, joke, riskware and hacktool actions allow ignore.
    return HasValue(tokens) && ParseAction(tokens[1], CureAllowed, IgnoreAllowed, &(IniRecord().*Field));
}

template <int MS::*Field>
void WriteAction(std::string& line)
{
    line += ActionWord(IniRecord().*Field);
}

// ---- lists --------------------------------------------------------------------

// Clears the list on its key's first line of a reading pass.
bool TakeFreshMark(ListKey key)
{
    // Returns the mark and clears it, so only the first call per key after MarkIniListsForReading
    // returns true.
    bool fresh = g_listFresh[key];
    g_listFresh[key] = false;
    return fresh;
}

// Every trailing separator goes, not only the last: "C:\\dir\\\\" names the
// same folder, and a value that lost only one would lose the next one at the
// next save and read, changing the file on every round.
std::string WithoutTrailingSeparators(std::string value)
{
    // A value made only of separators becomes empty.
    while (!value.empty() && (value.back() == '\\' || value.back() == '/'))
        value.pop_back();
    return value;
}

bool ReadFilesTypes(const IniTokens& tokens)
{
    zvWildStringList& list = IniRecord().FilesTypes;
    // The first line of the key clears the list even when it carries no values, so a first line
    // with only the key leaves the list empty.
    if (TakeFreshMark(kListFilesTypes))
        list.Clear();
    // Token 0 is the key, and each later token becomes one entry, cut to kMaxPathLength.
    for (size_t i = 1; i < tokens.size(); ++i)
        list.AppendString(tokens[i].substr(0, kMaxPathLength).c_str());
    return true;
}

bool ReadUserMasks(const IniTokens& tokens)
{
    zvWildStringList& list = IniRecord().UserMasks;
    if (TakeFreshMark(kListUserMasks))
        list.Clear();
    for (size_t i = 1; i < tokens.size(); ++i)
        list.AppendString(tokens[i].substr(0, kMaxPathLength).c_str());
    return true;
}

bool ReadExcludePaths(const IniTokens& tokens)
{
    ZorvaMainSettings& record = IniRecord();
    // Both lists are cleared and filled together, so each index of ExcludePathsExpanded holds the
    // expansion of the entry at the same index of ExcludePaths.
    if (TakeFreshMark(kListExcludePaths)) {
        record.ExcludePaths.Clear();
        record.ExcludePathsExpanded.Clear();
    }
    for (size_t i = 1; i < tokens.size(); ++i) {
        // Cut first: a cut can end in a separator too.
        std::string written = WithoutTrailingSeparators(tokens[i].substr(0, kMaxPathLength));
        record.ExcludePaths.AppendString(written.c_str());
        // The expanded text is cut again, since expanding references can make it longer than the
        // written value.
        record.ExcludePathsExpanded.AppendString(ExpandEnvRefs(written).substr(0, kMaxPathLength).c_str());
    }
    return true;
}

bool ReadExcludeFiles(const IniTokens& tokens)
{
    // Every token is checked before the list is touched. A token with a slash or backslash refuses
    // the whole line, and both the list and its fresh mark stay as they were, so the next accepted
    // line still clears the list.
    for (size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i].find_first_of("\\/") != std::string::npos)
            return false;
    }
    zvStringList& list = IniRecord().ExcludeFiles;
    if (TakeFreshMark(kListExcludeFiles))
        list.Clear();
    for (size_t i = 1; i < tokens.size(); ++i)
        list.AppendString(tokens[i].substr(0, kMaxPathLength).c_str());
    return true;
}

bool ReadVirusBase(const IniTokens& tokens)
{
    // The virus base paths go to the process-wide lists, not to the record, and unlike
    // ExcludePaths they keep their trailing separators.
    if (TakeFreshMark(kListVirusBase)) {
        VirusBaseList().Clear();
        VirusBaseExpandedList().Clear();
    }
    for (size_t i = 1; i < tokens.size(); ++i) {
        std::string written = tokens[i].substr(0, kMaxPathLength);
        VirusBaseList().AppendString(written.c_str());
        VirusBaseExpandedList().AppendString(ExpandEnvRefs(written).substr(0, kMaxPathLength).c_str());
    }
    return true;
}

// FilesTypes is the only list written without quotes.
void WriteFilesTypes(std::string& line) { AppendUnquotedList(line, IniRecord().FilesTypes); }
void WriteUserMasks(std::string& line) { AppendQuotedList(line, IniRecord().UserMasks); }
void WriteExcludePaths(std::string& line) { AppendQuotedList(line, IniRecord().ExcludePaths); }
void WriteExcludeFiles(std::string& line) { AppendQuotedList(line, IniRecord().ExcludeFiles); }
void WriteVirusBase(std::string& line) { AppendQuotedList(line, VirusBaseList()); }

// ---- keys with rules of their own ---------------------------------------------

bool ReadScanFiles(const IniTokens& tokens)
{
    static const char* const kWords[] = {"All", "ByFormat", "ByType", "ByMasks"};
    static const int kValues[] = {kScanAllFiles, kScanAllFiles, kScanByFileType, kScanByUserMasks};
    // FindWord gives the index into kWords, or a negative value when no word matches, and kValues
    // holds the setting for that index. So ByFormat reads as kScanAllFiles and is written back as
    // All.
    int index = HasValue(tokens) ? FindWord(tokens[1], kWords, 4) : -1;
    if (index < 0)
        return false;
    IniRecord().ScanFiles = kValues[index];
    return true;
}

void WriteScanFiles(std::string& line)
{
    int selection = IniRecord().ScanFiles;
    // Any selection other than kScanByFileType or kScanByUserMasks is written as All.
    line += selection == kScanByFileType ? "ByType" : selection == kScanByUserMasks ? "ByMasks" : "All";
}

bool ReadScanPriority(const IniTokens& tokens)
{
    int value;
    // Only 1 through 50 are taken; 0 or 51 refuses the line and keeps the priority.
    if (!HasValue(tokens) || !ParseNumber(tokens[1], &value) || value < 1 || value > 50)
        return false;
    IniRecord().ScanPriority = value;
    return true;
}

void WriteScanPriority(std::string& line)
{
    line += std::to_string(IniRecord().ScanPriority);
}

// The index of a word is the stored mode, and the writer indexes back into this array, so the
// order of the words fixes the stored values.
const char* const kRebootWords[] = {"NoReboot", "Prompt", "NoPrompt"};

bool ReadRebootMode(const IniTokens& tokens)
{
    int index = HasValue(tokens) ? FindWord(tokens[1], kRebootWords, 3) : -1;
    // Unlike most readers, a refused value still resets the mode to kRebootPrompt, and
    // held.RebootMode is not set by that line.
    if (index < 0) {
        IniSettings().RebootMode = kRebootPrompt;
        return false;
    }
    IniSettings().RebootMode = index;
    IniSettings().held.RebootMode = true;
    return true;
}

void WriteRebootMode(std::string& line)
{
    // In agent mode the key is written only when a file line supplied it; outside agent mode it is
    // always written.
    if (RunState().agentMode && !IniSettings().held.RebootMode) {
        Suppress(line);
        return;
    }
    int mode = IniSettings().RebootMode;
    // A mode outside 0..2 is written as Prompt.
    line += (mode >= 0 && mode < 3) ? kRebootWords[mode] : "Prompt";
}

bool ReadRenameFilesTo(const IniTokens& tokens)
{
    // A value that IsValidRenameMask does not take refuses the line and keeps the old mask.
    if (!HasValue(tokens) || !IsValidRenameMask(tokens[1]))
        return false;
    SetText(IniSettings().RenameFilesTo, tokens[1]);
    return true;
}

void WriteRenameFilesTo(std::string& line)
{
    line += IniSettings().RenameFilesTo;
}

bool ReadMoveFilesTo(const IniTokens& tokens)
{
    // Unlike ReadText, a line without value clears the folder, in both its written and its
    // expanded form.
    std::string written = Value(tokens);  // empty is allowed
    SetText(IniSettings().MoveFilesTo, written);
    SetText(IniSettings().MoveFilesToExpanded, ExpandEnvRefs(written));
    return true;
}

bool ReadLogFileName(const IniTokens& tokens)
{
    std::string name = Value(tokens);
    if (!name.empty())  // an empty value keeps the current name
        SetText(IniSettings().LogFileName, name);
    return true;
}

const char* const kLogFormatWords[] = {"ANSI", "OEM", "None"};

bool ReadLogFormat(const IniTokens& tokens)
{
    int index = HasValue(tokens) ? FindWord(tokens[1], kLogFormatWords, 3) : -1;
    if (index < 0)
        return false;
    // Only ANSI stores kLogAnsi; OEM and None both store kLogOem, which the writer gives back as
    // OEM.
    IniSettings().LogFormat = index == 0 ? kLogAnsi : kLogOem;
    return true;
}

void WriteLogFormat(std::string& line)
{
    line += IniSettings().LogFormat == kLogOem ? "OEM" : "ANSI";
}

bool ReadLngFileName(const IniTokens& tokens)
{
    // A line without value clears the name.
    SetText(IniSettings().LngFileName, Value(tokens));
    return true;
}

bool ReadTempPath(const IniTokens& tokens)
{
    std::string written = Value(tokens);
    SetText(IniSettings().TempPath, written);
    // The setting is marked held even when empty, so the key is written back as it was read.
    IniSettings().held.TempPath = true;
    if (written.empty())
        return true;
    // Environment references are expanded first, then a relative folder is made absolute against
    // the program folder. The run state changes only when EnsureDirectory succeeds, and an empty
    // value leaves it alone.
    std::string folder = MakeAbsoluteToProgram(ExpandEnvRefs(written));
    if (EnsureDirectory(folder)) {
        while (folder.size() > 3 && folder.back() == '\\')
            folder.pop_back();
        RunState().temporaryFolder = folder;
    }
    return true;
}

void WriteTempPath(std::string& line)
{
    if (IniSettings().held.TempPath)
        AppendQuoted(line, IniSettings().TempPath);
    else
        Suppress(line);
}

bool ReadProgressBar(const IniTokens& tokens)
{
    // A value of any other length is ignored, but the line is still accepted.
    if (HasValue(tokens) && tokens[1].size() == kProgressBarLength)
        SetText(IniSettings().ProgressBar, tokens[1]);
    return true;
}

bool ReadProgressBarColor(const IniTokens& tokens)
{
    int value;
    // A non-number refuses the line, while a number outside 1..128 is accepted and leaves the
    // colour unchanged.
    if (!HasValue(tokens) || !ParseNumber(tokens[1], &value))
        return false;
    if (value >= 1 && value <= 128)
        IniSettings().ProgressBarColor = value;
    return true;
}

bool ReadEnginePath(const IniTokens& tokens)
{
    std::string written = Value(tokens);
    // The path is kept in both forms and marked held even when empty, so WriteEnginePath writes
    // the key back; a key absent from the file is not written.
    SetText(IniSettings().EnginePath, written);
    SetText(IniSettings().EnginePathExpanded, ExpandEnvRefs(written));
    IniSettings().held.EnginePath = true;
    return true;
}

void WriteEnginePath(std::string& line)
{
    if (IniSettings().held.EnginePath)
        AppendQuoted(line, IniSettings().EnginePath);
    else
        Suppress(line);
}

bool ReadAlertPath(const IniTokens& tokens)
{
    // As with EnginePath, the held mark decides whether the key is written, and a line without
    // value clears the path.
    SetText(IniSettings().AlertPath, Value(tokens));
    IniSettings().held.AlertPath = true;
    return true;
}

void WriteAlertPath(std::string& line)
{
    if (IniSettings().held.AlertPath)
        AppendQuoted(line, IniSettings().AlertPath);
    else
        Suppress(line);
}

bool ReadShowTrayIcon(const IniTokens& tokens)
{
    // held is set only after the value parses, so a refused line leaves the setting unheld and it
    // is not written back.
    if (!ReadBool<&PS::ShowTrayIcon>(tokens))
        return false;
    IniSettings().held.ShowTrayIcon = true;
    return true;
}

void WriteShowTrayIcon(std::string& line)
{
    if (IniSettings().held.ShowTrayIcon)
        WriteBool<&PS::ShowTrayIcon>(line);
    else
        Suppress(line);
}

const char* const kProxyModeWords[] = {"Direct", "IEProxy", "UserProxy"};

bool ReadProxyMode(const IniTokens& tokens)
{
    int index = HasValue(tokens) ? FindWord(tokens[1], kProxyModeWords, 3) : -1;
    if (index < 0)
        return false;
    // A valid word also clears ProxyModeObsolete, so the mode is written back from then on; while
    // that flag is set the key is left out.
    IniSettings().ProxyMode = index;
    IniSettings().ProxyModeObsolete = false;
    return true;
}

void WriteProxyMode(std::string& line)
{
    int mode = IniSettings().ProxyMode;
    if (IniSettings().ProxyModeObsolete)
        Suppress(line);
    else
        line += (mode >= 0 && mode < 3) ? kProxyModeWords[mode] : "IEProxy";
}

const char* const kUpdateRebootWords[] = {"prompt", "noprompt", "force", "disable"};

bool ReadUpdateRebootMode(const IniTokens& tokens)
{
    int index = HasValue(tokens) ? FindWord(tokens[1], kUpdateRebootWords, 4) : -1;
    if (index < 0)
        return false;
    // The index into kUpdateRebootWords is the stored mode, and a mode outside 0..3 is written as
    // prompt.
    IniSettings().UpdateRebootMode = index;
    return true;
}

void WriteUpdateRebootMode(std::string& line)
{
    int mode = IniSettings().UpdateRebootMode;
    line += (mode >= 0 && mode < 4) ? kUpdateRebootWords[mode] : "prompt";
}

bool ReadNextCheck(const IniTokens& tokens)
{
    // The line is accepted only when ParseCheckDate takes the value.
    return HasValue(tokens) && ParseCheckDate(tokens[1], &IniSettings().NextCheck);
}

void WriteNextCheck(std::string& line)
{
    // The date is written only while nextCheckInForce is set and a date is stored; otherwise the
    // key is left out.
    if (RunState().nextCheckInForce && IniSettings().NextCheck.IsSet())
        line += FormatCheckDate(IniSettings().NextCheck);
    else
        Suppress(line);
}

// #key turns the member name into the key's text, so each key matches its field's name. ZV_PATH
// passes its minimum as the fourth field, and ZV_IGNORED rows accept any line and are never
// written.
#define ZV_BOOL(key) {#key, ReadBool<&PS::key>, WriteBool<&PS::key>, 2, 2}
#define ZV_RECORD_BOOL(key) {#key, ReadRecordBool<&MS::key>, WriteRecordBool<&MS::key>, 2, 2}
#define ZV_ACTION(key, cure, ignore) {#key, ReadAction<&MS::key, cure, ignore>, WriteAction<&MS::key>, 2, 2}
#define ZV_PATH(key, minimum) {#key, ReadText<kTextBufferSize, &PS::key>, WriteText<kTextBufferSize, &PS::key>, minimum, 2}
#define ZV_IGNORED(key) {#key, AcceptIgnored, Suppress, 2, 2}

}  // namespace

// The table ends with the all-null row where both lookups stop, and each lookup returns the first
// matching row in this order.
const IniKeyDescriptor kIniKeys[] = {
    {"FilesTypes", ReadFilesTypes, WriteFilesTypes, 0, kAnyCount},
    {"UserMasks", ReadUserMasks, WriteUserMasks, 0, kAnyCount},
    {"ScanFiles", ReadScanFiles, WriteScanFiles, 2, 2},
    ZV_RECORD_BOOL(HeuristicAnalysis),
    {"CheckPackedFiles", ReadRecordForcedOn<&MS::CheckPackedFiles>, Suppress, 2, 2},
    ZV_RECORD_BOOL(CheckArchives),
    ZV_RECORD_BOOL(CheckEMailFiles),
    ZV_ACTION(InfectedFiles, true, false),
    ZV_ACTION(SuspiciousFiles, false, false),
    ZV_ACTION(IncurableFiles, false, false),
    ZV_ACTION(ActionAdware, false, true),
    ZV_ACTION(ActionDialers, false, true),
    ZV_ACTION(ActionJokes, false, true),
    ZV_ACTION(ActionRiskware, false, true),
    ZV_ACTION(ActionHacktools, false, true),
    ZV_ACTION(ActionInfectedArchive, false, false),
    ZV_ACTION(ActionInfectedMail, false, false),
    ZV_ACTION(ActionInfectedContainer, false, false),
    {"RebootMode", ReadRebootMode, WriteRebootMode, 2, 2},
    ZV_BOOL(CheckHOSTSFile),
    {"RenameFilesTo", ReadRenameFilesTo, WriteRenameFilesTo, 2, 2},
    {"MoveFilesTo", ReadMoveFilesTo, WriteText<kTextBufferSize, &PS::MoveFilesTo>, 0, 2},
    {"ExcludePaths", ReadExcludePaths, WriteExcludePaths, 0, kAnyCount},
    {"ExcludeFiles", ReadExcludeFiles, WriteExcludeFiles, 0, kAnyCount},
    {"VirusBase", ReadVirusBase, WriteVirusBase, 0, kAnyCount},
    ZV_BOOL(LogToFile),
    ZV_BOOL(OverwriteLog),
    ZV_BOOL(LogScanned),
    ZV_BOOL(LogPacked),
    ZV_BOOL(LogArchived),
    {"LogFileName", ReadLogFileName, WriteText<kTextBufferSize, &PS::LogFileName>, 0, 2},
    {"LogFormat", ReadLogFormat, WriteLogFormat, 2, 2},
    {"LngFileName", ReadLngFileName, WriteText<kTextBufferSize, &PS::LngFileName>, 0, 2},
    {"TempPath", ReadTempPath, WriteTempPath, 2, 2},
    {"MaxFileSizeToExtract", ReadKilobytes<&PS::MaxFileSizeToExtract, 1>,
     WriteKilobytesWhenSet<&PS::MaxFileSizeToExtract>, 2, 2},
    ZV_BOOL(ShowProgressBar),
    {"ProgressBar", ReadProgressBar, Suppress, 2, 2},
    {"ProgressBarColor", ReadProgressBarColor, Suppress, 2, 2},
    {"ScanPriority", ReadScanPriority, WriteScanPriority, 2, 2},
    {"EnginePath", ReadEnginePath, WriteEnginePath, 2, 2},
    // The file's value is not read: TestMemory comes from the defaults, the
    // command line and the settings pages; it is still written.
    {"TestMemory", AcceptIgnored, WriteBool<&PS::TestMemory>, 2, 2},
    ZV_BOOL(TestStartup),
    ZV_BOOL(AutoSaveSettings),
    ZV_RECORD_BOOL(ScanSubDirectories),
    {"PromptFloppy", ReadForcedOn<&PS::PromptFloppy>, Suppress, 2, 2},
    {"TestBootSectors", ReadRecordForcedOn<&MS::TestBootSectors>, Suppress, 2, 2},
    ZV_RECORD_BOOL(PromptOnAction),
    ZV_IGNORED(PromptOnInfectedAction),
    ZV_IGNORED(PromptOnIncurableAction),
    ZV_IGNORED(PromptOnSuspiciousAction),
    ZV_IGNORED(PromptOnAdwareAction),
    ZV_IGNORED(PromptOnDialersAction),
    ZV_IGNORED(PromptOnJokesAction),
    ZV_IGNORED(PromptOnRiskwareAction),
    ZV_IGNORED(PromptOnHacktoolsAction),
    ZV_IGNORED(PromptOnInfectedArchiveAction),
    ZV_IGNORED(PromptOnInfectedMailAction),
    ZV_IGNORED(PromptOnInfectedContainerAction),
    ZV_BOOL(PlaySounds),
    ZV_BOOL(UseDiskForSwap),
    {"UseMaxMemory", ReadKilobytes<&PS::UseMaxMemory, 1024>, WriteKilobytesWhenSet<&PS::UseMaxMemory>, 2, 2},
    ZV_PATH(AlertWav, 2),
    ZV_PATH(CuredWav, 2),
    ZV_PATH(DeletedWav, 2),
    ZV_PATH(RenamedWav, 2),
    ZV_PATH(MovedWav, 2),
    ZV_PATH(FinishWav, 2),
    ZV_PATH(ErrorWav, 2),
    ZV_IGNORED(ShowFilesInScanTree),
    ZV_IGNORED(AutoUpdate),
    ZV_IGNORED(UpdateMode),
    ZV_IGNORED(DayOfWeek),
    ZV_IGNORED(DayOfMonth),
    {"UpdateURL", ReadText<kTextBufferSize, &PS::UpdateURL>, WriteUpdateText<kTextBufferSize, &PS::UpdateURL>, 2, 2},
    ZV_BOOL(UpdateAllFiles),
    ZV_BOOL(UpdateVirusBasesOnly),
    {"UserName", ReadText<kTextBufferSize, &PS::UserName>, WriteUpdateText<kTextBufferSize, &PS::UserName>, 1, 2},
    {"Password", ReadText<kTextBufferSize, &PS::Password>, WriteUpdateText<kTextBufferSize, &PS::Password>, 1, 2},
    {"ProxyMode", ReadProxyMode, WriteProxyMode, 2, 2},
    {"ProxyUserName", ReadText<kMaxProxyText + 1, &PS::ProxyUserName>,
     WriteUpdateText<kMaxProxyText + 1, &PS::ProxyUserName>, 1, 2},
    {"ProxyPassword", ReadText<kMaxProxyText + 1, &PS::ProxyPassword>,
     WriteUpdateText<kMaxProxyText + 1, &PS::ProxyPassword>, 1, 2},
    {"OnUpdateRun", ReadText<kTextBufferSize, &PS::OnUpdateRun>, WriteText<kTextBufferSize, &PS::OnUpdateRun>, 1, 2},
    {"UpdateRebootMode", ReadUpdateRebootMode, WriteUpdateRebootMode, 2, 2},
    ZV_IGNORED(InfectedEvent),
    ZV_BOOL(ScanFDD),
    ZV_BOOL(ScanHDD),
    ZV_BOOL(ScanCD),
    ZV_BOOL(ScanNet),
    ZV_BOOL(LimitLog),
    {"MaxLogSize", ReadPositive<&PS::MaxLogSize, 1>, WriteNumber<&PS::MaxLogSize>, 2, 2},
    ZV_BOOL(RestoreAccessDate),
    {"NextCheck", ReadNextCheck, WriteNextCheck, 2, 2},
    ZV_BOOL(WaitAfterScan),
    ZV_IGNORED(LogInfo),
    ZV_BOOL(LogStatistics),
    {"MaxCompressionRatio", ReadPositive<&PS::MaxCompressionRatio, 1>, WriteNumberWhenSet<&PS::MaxCompressionRatio>,
     2, 2},
    {"CompressionCheckThreshold", ReadPositive<&PS::CompressionCheckThreshold, 1>,
     WriteNumberWhenSet<&PS::CompressionCheckThreshold>, 2, 2},
    {"AlertPath", ReadAlertPath, WriteAlertPath, 2, 2},
    ZV_BOOL(EnableDeleteArchiveAction),
    ZV_BOOL(DisableHotReconfigure),
    {"ShowTrayIcon", ReadShowTrayIcon, WriteShowTrayIcon, 2, 2},
    {nullptr, nullptr, nullptr, 0, 0},
};

#undef ZV_BOOL
#undef ZV_RECORD_BOOL
#undef ZV_ACTION
#undef ZV_PATH
#undef ZV_IGNORED

const IniKeyDescriptor* FindIniKey(std::string_view key)
{
    for (const IniKeyDescriptor* row = kIniKeys; row->name; ++row) {
        // Matches the whole name, ignoring case, in a linear walk of the table.
        if (EqualsIgnoreCase(key, row->name))
            return row;
    }
    return nullptr;
}

const IniKeyDescriptor* FindIniKeyByPrefix(std::string_view line)
{
    for (const IniKeyDescriptor* row = kIniKeys; row->name; ++row) {
        // Only the start of the line is compared with the row name, so the first row whose name
        // begins the line wins; what follows the name is not checked here.
        if (StartsWithIgnoreCase(line, row->name))
            return row;
    }
    return nullptr;
}

void SetIniRecord(ZorvaMainSettings* record)
{
    // Null brings IniRecord back to CurrentScanSettings().
    g_record = record;
}

ZorvaMainSettings& IniRecord()
{
    // This is resolved on every call, so a record set or cleared later takes effect at once.
    return g_record ? *g_record : CurrentScanSettings();
}

void SetIniSettings(ProcessSettings* settings)
{
    g_settings = settings;
}

ProcessSettings& IniSettings()
{
    // Like IniRecord, this falls back to Settings() whenever no settings object has been set.
    return g_settings ? *g_settings : Settings();
}

void MarkIniListsForReading()
{
    // Without this call before a reading pass, list lines append to the lists' current entries
    // instead of replacing them.
    for (bool& fresh : g_listFresh)
        fresh = true;
}

}  // namespace zorva::config
