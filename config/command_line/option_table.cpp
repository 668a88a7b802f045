// config/command_line/option_table.cpp
#include "config/command_line/option_table.h"

#include <cstring>

#include "config/command_line/list_files.h"
#include "config/settings_paths.h"
#include "i18n/message_table.h"
#include "common/text_case.h"

namespace zorva::config {
namespace {

// The text after an option's name of `nameLength` characters.
const char* Rest(const char* text, size_t nameLength)
{
    // This is pointer arithmetic only; the text is not checked.
    return text + nameLength;
}

// Decimal digits only, at least one, fitting 32 bits.
bool ParseDecimal(const char* text, uint32_t* value)
{
    // The function rejects an empty text and checks for overflow after each digit. Leading zeros
    // are accepted. Example: "4294967295" is accepted, while "4294967296" is rejected at its last
    // digit.
    if (*text == '\0')
        return false;
    uint64_t number = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(*text - '0');
        if (number > 0xFFFFFFFFu)
            return false;
    }
    *value = static_cast<uint32_t>(number);
    return true;
}

// The "±" form of a two-letter option: `X` sets Yes, `X-` sets No, anything
// else after the name is refused.
bool PlusMinus(const char* text, int* setting)
{
    // Examples: "OK" sets 1, "OK-" sets 0, and "OK+" or "OK--" are refused with the setting
    // unchanged.
    const char* rest = Rest(text, 2);
    if (rest[0] == '\0') {
        *setting = 1;
        return true;
    }
    if (rest[0] == '-' && rest[1] == '\0') {
        *setting = 0;
        return true;
    }
    return false;
}

// Letters of AR, ML and CN. `check` is the archive-kind switch that `-`
// turns off (null for CN, where `-` does nothing). An unknown letter stops
// the walk; the letters before it keep their effect.
bool ContainerLetters(const char* letters, int* check, int* action, int* logArchived)
{
    // Example: "AR-D" sets CheckArchives to 0 and the action to Delete. In "ARDX", the Delete
    // stays set and then X refuses the option. 'P' is accepted and does nothing.
    for (; *letters; ++letters) {
        switch (AsciiUpper(*letters)) {
        case '-':
            if (check)
                *check = 0;
            break;
        case 'D': *action = kActionDelete; break;
        case 'M': *action = kActionMove; break;
        case 'R': *action = kActionRename; break;
        case 'N': *logArchived = 0; break;
        case 'P': break;
        default: return false;
        }
    }
    return true;
}

// Letters of CU, SP and IC: each sets every target; the whole text is
// applied before an unknown letter refuses the option.
bool FileActionLetters(const char* letters, int* first, int* second)
{
    // Example: "CUDX" applies Delete to both targets, then X marks the option refused while the
    // walk goes on. "CU-" sets Report for both. 'P' is skipped.
    bool accepted = true;
    for (; *letters; ++letters) {
        int action = 0;
        switch (AsciiUpper(*letters)) {
        case '-': action = kActionReport; break;
        case 'D': action = kActionDelete; break;
        case 'M': action = kActionMove; break;
        case 'R': action = kActionRename; break;
        case 'P': continue;
        default: accepted = false; continue;
        }
        *first = action;
        if (second)
            *second = action;
    }
    return accepted;
}

// Letters of MW, ADW, DLS, JOK, RSK and HCK: the last action letter wins;
// as with CU the whole text is applied before an unknown letter refuses it.
bool MalwareLetters(const char* letters, int* action)
{
    // '-' and 'I' both select Ignore. Example: "MWDM" ends with Move.
    bool accepted = true;
    for (; *letters; ++letters) {
        switch (AsciiUpper(*letters)) {
        case '-':
        case 'I': *action = kActionIgnore; break;
        case 'D': *action = kActionDelete; break;
        case 'M': *action = kActionMove; break;
        case 'R': *action = kActionRename; break;
        case 'P': break;
        default: accepted = false; break;
        }
    }
    return accepted;
}

// DLS, JOK, RSK, HCK: report, then the letters.
bool MalwareKind(const char* text, int* action)
{
    *action = kActionReport;
    // Report is set first, so "DLS" alone leaves the dialer action at Report.
    return MalwareLetters(Rest(text, 3), action);
}

bool Accept(const char*, OptionContext&)
{
    return true;
}

// Here "INI:" counts as four characters, so the function checks the first character after the
// colon.
bool OptionIni(const char* text, OptionContext&)
{
    // The early pass set the path; here only an empty path is refused.
    return Rest(text, 4)[0] != '\0';
}

bool OptionLanguage(const char* text, OptionContext& c)
{
    // "LNG" and "LNG:" both clear the language file, "LNG:x.lng" sets it, and any other character
    // after the name is refused.
    const char* rest = Rest(text, 3);
    if (rest[0] == '\0') {
        c.settings->LngFileName[0] = '\0';
        return true;
    }
    if (rest[0] != ':')
        return false;
    SetText(c.settings->LngFileName, rest + 1);
    return true;
}

bool OptionDebug(const char* text, OptionContext& c)
{
    const char* rest = Rest(text, 3);
    // "DBG" alone selects every level, and "DBG:3" selects level 3. "DBG:" or "DBG:x" is refused.
    if (rest[0] == '\0') {
        c.flags->debugLevel = kDebugLevelAll;
        return true;
    }
    uint32_t level = 0;
    if (rest[0] != ':' || !ParseDecimal(rest + 1, &level))
        return false;
    c.flags->debugLevel = level;
    return true;
}

bool OptionReport(const char* text, OptionContext& c)
{
    const char* rest = Rest(text, 2);
    // RP always turns on file logging with overwrite. A leading '+' switches to appending. The
    // remaining text, if any, replaces LogFileName, so "RP+" appends to the current log file.
    c.settings->LogToFile = 1;
    c.settings->OverwriteLog = 1;
    if (rest[0] == '+') {
        c.settings->OverwriteLog = 0;
        ++rest;
    }
    if (rest[0] != '\0')
        SetText(c.settings->LogFileName, rest);
    return true;
}

bool OptionArchives(const char* text, OptionContext& c)
{
    // The defaults are set before the letters are walked, so the letters override them. Letters
    // applied before an unknown letter stay in effect even when the option is refused.
    c.scan->CheckArchives = 1;
    c.scan->ActionInfectedArchive = kActionReport;
    c.settings->LogArchived = 1;
    return ContainerLetters(Rest(text, 2), &c.scan->CheckArchives, &c.scan->ActionInfectedArchive,
                            &c.settings->LogArchived);
}

bool OptionMail(const char* text, OptionContext& c)
{
    c.scan->CheckEMailFiles = 1;
    c.scan->ActionInfectedMail = kActionReport;
    c.settings->LogArchived = 1;
    return ContainerLetters(Rest(text, 2), &c.scan->CheckEMailFiles, &c.scan->ActionInfectedMail,
                            &c.settings->LogArchived);
}

bool OptionContainers(const char* text, OptionContext& c)
{
    // CN has no on/off switch, so null is passed and its '-' changes nothing.
    c.scan->ActionInfectedContainer = kActionReport;
    c.settings->LogArchived = 1;
    return ContainerLetters(Rest(text, 2), nullptr, &c.scan->ActionInfectedContainer, &c.settings->LogArchived);
}

bool OptionPacked(const char*, OptionContext& c)
{
    // The text after the name is ignored, so "UP", "UPN" and "UPX" all behave alike. The option
    // enables packed-file checking and turns off logging of packed files.
    c.scan->CheckPackedFiles = 1;
    c.settings->LogPacked = 0;
    return true;
}

bool OptionPriority(const char* text, OptionContext& c)
{
    uint32_t priority = 0;
    // The row matches on "SC", so the colon form is checked here. "SCP:10" sets priority 10, while
    // "SCP:0", "SCP:51" and "SC" are refused.
    if (!StartsWithIgnoreCase(text, "SCP:") || !ParseDecimal(Rest(text, 4), &priority))
        return false;
    if (priority < 1 || priority > 50)
        return false;
    c.scan->ScanPriority = static_cast<int>(priority);
    return true;
}

bool OptionCure(const char* text, OptionContext& c)
{
    const char* letters = Rest(text, 2);
    // CU alone sets cure, and it raises an incurable action of Report to Delete. With letters,
    // FileActionLetters overwrites both targets, replacing cure; for example, "CUD" sets both to
    // Delete.
    c.scan->InfectedFiles = kActionCure;
    if (letters[0] == '\0') {
        if (c.scan->IncurableFiles == kActionReport)
            c.scan->IncurableFiles = kActionDelete;
        return true;
    }
    return FileActionLetters(letters, &c.scan->InfectedFiles, &c.scan->IncurableFiles);
}

bool OptionSuspicious(const char* text, OptionContext& c)
{
    return FileActionLetters(Rest(text, 2), &c.scan->SuspiciousFiles, nullptr);
}

bool OptionIncurable(const char* text, OptionContext& c)
{
    return FileActionLetters(Rest(text, 2), &c.scan->IncurableFiles, nullptr);
}

bool OptionMalware(const char* text, OptionContext& c)
{
    int action = kActionReport;
    // All five actions get the parsed result even when the text is refused.
    const bool accepted = MalwareLetters(Rest(text, 2), &action);
    c.scan->ActionAdware = action;
    c.scan->ActionDialers = action;
    c.scan->ActionJokes = action;
    c.scan->ActionRiskware = action;
    c.scan->ActionHacktools = action;
    return accepted;
}

bool OptionListFile(const char* text, OptionContext& c)
{
    const char* name = Rest(text, 1);
    // "@+list.txt" keeps the file after reading; "@list.txt" deletes it.
    const bool keep = name[0] == '+';
    if (keep)
        ++name;
    if (name[0] == '\0')
        return false;
    // The name is resolved against the program folder.
    const std::string path = MakeAbsoluteToProgram(name);
    // A list that cannot be read is refused, so that the run does not end
    // as if the objects had been scanned and found clean.
    if (!ReadObjectListFile(*c.system, path, keep, *c.scan, c.addScanObject)) {
        // An unreadable list is both flagged here and rejected by the caller.
        c.flags->listFileUnreadable = true;
        return false;
    }
    c.flags->listFile = path;
    c.flags->listFileKept = keep;
    return true;
}

bool OptionInterval(const char* text, OptionContext& c)
{
    const char* rest = Rest(text, 2);
    uint32_t days = 1;
    // "DA" alone means 1 day and "DA:7" means 7. "DA:0", "DA:" and "DAx" are refused. The row's
    // maximum of 10 characters caps the number of digits.
    if (rest[0] != '\0' && (rest[0] != ':' || !ParseDecimal(rest + 1, &days) || days == 0))
        return false;
    c.flags->scanIntervalDays = days;
    c.runState->nextCheckInForce = true;
    return true;
}

bool OptionPipe(const char* text, OptionContext& c)
{
    const char* rest = Rest(text, 4);
    if (rest[0] != ':' || rest[1] == '\0')
        return false;
    // The given name is appended to kPipeNamePrefix.
    c.flags->pipeName = std::string(kPipeNamePrefix) + (rest + 1);
    return true;
}

bool OptionObjectFile(const char* text, OptionContext& c)
{
    const char* rest = Rest(text, 3);
    // "CDO" without a name is accepted but sets nothing, so no object file is taken.
    if (rest[0] == ':' && rest[1] != '\0')
        c.flags->objectFileName = rest + 1;
    return true;
}

bool OptionCopy(const char* text, OptionContext& c)
{
    const char* rest = Rest(text, 4);
    // "Copy" without a name is accepted. A path that does not exist, or that is a folder, is
    // silently ignored.
    if (rest[0] != ':' || rest[1] == '\0')
        return true;
    const std::string path = rest + 1;
    if (c.system->Exists(path) && !c.system->IsFolder(path))
        c.flags->copyListFile = path;
    return true;
}

// The rows, in matching order. Bounds count the option's characters
// without its slash.
#define ZV_SET(expression) [](const char*, OptionContext& c) { expression; return true; }
// ZV_PLUS_MINUS names its field relative to the option context, as in settings->LogScanned. ZV_SET
// runs its statement and then accepts the option.
#define ZV_PLUS_MINUS(field) [](const char* t, OptionContext& c) { return PlusMinus(t, &c.field); }

}  // namespace

// Each row holds the minimum length, the maximum length, the name and the handler. The first row
// that matches wins. Rows whose minimum is shorter than the name match on its prefix, so "AR",
// "ARD" and "AR-N" all reach OptionArchives. The "ST" row has a minimum of 5, which is longer than
// its name, so only the exact text "ST" matches it. The all-zero row ends the table.
const CommandLineOption kCommandLineOptions[] = {
    {4, 255, "INI:", OptionIni},
    {3, 255, "LNG", OptionLanguage},
    {3, 255, "DBG", OptionDebug},
    {3, 3, "OLD", Accept},
    {2, 2, "NI", Accept},
    {2, 2, "DS", Accept},
    {2, 2, "CH", Accept},
    {2, 255, "RP", OptionReport},
    {2, 2, "NR", ZV_SET(c.settings->LogToFile = 0)},
    {2, 2, "AL", ZV_SET(c.scan->ScanFiles = kScanAllFiles)},
    {2, 2, "EX", ZV_SET(c.scan->ScanFiles = kScanByFileType)},
    {2, 3, "OK", ZV_PLUS_MINUS(settings->LogScanned)},
    {2, 3, "TM", ZV_PLUS_MINUS(settings->TestMemory)},
    {2, 2, "NM", ZV_SET(c.settings->TestMemory = 0)},
    {2, 3, "TS", ZV_PLUS_MINUS(settings->TestStartup)},
    {2, 255, "AR", OptionArchives},
    {2, 255, "UPN", OptionPacked},
    {2, 255, "SCP", OptionPriority},
    {2, 255, "ML", OptionMail},
    {2, 255, "CN", OptionContainers},
    {2, 255, "CU", OptionCure},
    {2, 255, "SP", OptionSuspicious},
    {2, 255, "IC", OptionIncurable},
    {2, 255, "MW", OptionMalware},
    {3, 255, "ADW", [](const char* t, OptionContext& c) { return MalwareLetters(Rest(t, 3), &c.scan->ActionAdware); }},
    {3, 255, "DLS", [](const char* t, OptionContext& c) { return MalwareKind(t, &c.scan->ActionDialers); }},
    {3, 255, "JOK", [](const char* t, OptionContext& c) { return MalwareKind(t, &c.scan->ActionJokes); }},
    {3, 255, "RSK", [](const char* t, OptionContext& c) { return MalwareKind(t, &c.scan->ActionRiskware); }},
    {3, 255, "HCK", [](const char* t, OptionContext& c) { return MalwareKind(t, &c.scan->ActionHacktools); }},
    {2, 3, "HA", ZV_PLUS_MINUS(scan->HeuristicAnalysis)},
    {2, 2, "QU", ZV_SET(c.flags->quitAfterScan = true)},
    {2, 3, "SS",
     [](const char* t, OptionContext& c) {
         // "SS" sets saveAtExit and "SS-" sets noSaveAtExit; giving both sets both flags.
         int save = 0;
         if (!PlusMinus(t, &save))
             return false;
         (save ? c.runState->saveAtExit : c.runState->noSaveAtExit) = true;
         return true;
     }},
    {1, 1, "?", ZV_SET(c.flags->helpRequested = true)},
    {4, 4, "help", ZV_SET(c.flags->helpRequested = true)},
    {2, 3, "SD", ZV_PLUS_MINUS(scan->ScanSubDirectories)},
    {2, 3, "PR", ZV_PLUS_MINUS(scan->PromptOnAction)},
    {2, 3, "PF", ZV_SET(c.settings->PromptFloppy = 0)},
    {2, 3, "TB", ZV_SET(c.scan->TestBootSectors = 1)},
    {2, 2, "GO", ZV_SET(c.flags->doNotAsk = true)},
    {2, 2, "NS", ZV_SET(c.flags->notStoppable = true)},
    {1, 255, "@", OptionListFile},
    {2, 3, "CL", [](const char* t, OptionContext&) { int ignored = 0; return PlusMinus(t, &ignored); }},
    {2, 3, "SO", ZV_PLUS_MINUS(settings->PlaySounds)},
    {2, 10, "DA", OptionInterval},
    {5, 5, "SHELL", ZV_SET(c.flags->shellStarted = true)},
    {4, 255, "PIPE", OptionPipe},
    {3, 3, "CFG", Accept},
    {5, 5, "ST", ZV_SET(c.flags->hidden = true)},
    {2, 3, "WA", ZV_PLUS_MINUS(settings->WaitAfterScan)},
    {3, 255, "CDO", OptionObjectFile},
    {4, 255, "Copy", OptionCopy},
    {8, 8, "noreboot", ZV_SET(c.flags->noReboot = true)},
    {17, 17, "no_update_request", ZV_SET(c.flags->noUpdateRequest = true)},
    {14, 14, "not_use_shield", ZV_SET(c.flags->notUseShield = true)},
    {15, 15, "not_drop_shield", ZV_SET(c.flags->notDropShield = true)},
    {4, 4, "fast", ZV_SET(c.flags->fastScan = true)},
    {4, 4, "full", ZV_SET(c.flags->fullScan = true)},
    {0, 0, nullptr, nullptr},
};

#undef ZV_SET
#undef ZV_PLUS_MINUS

// The walk stops at the sentinel row, whose minimum length is zero.
const CommandLineOption* FindCommandLineOption(const char* text)
{
    for (const CommandLineOption* row = kCommandLineOptions; row->minLength != 0; ++row) {
        const size_t nameLength = std::strlen(row->name);
        // When minLength exceeds the name's length, the whole text must equal the name. Otherwise
        // the first minLength characters of the name must start the text. Example: "SCP:10" starts
        // with "SC", so it matches the SCP row.
        const bool matches = row->minLength > nameLength
                                 ? EqualsIgnoreCase(text, row->name)
                                 : StartsWithIgnoreCase(text, std::string_view(row->name, row->minLength));
        if (matches)
            return row;
    }
    return nullptr;
}

bool ApplyCommandLineOption(const std::string& text, OptionContext& context)
{
    const CommandLineOption* row = FindCommandLineOption(text.c_str());
    // The handler runs only when a row matched and the text fits within maxLength. A refused
    // handler may already have changed settings, as AR does with letters before an unknown one.
    // The text is recorded as given.
    const bool accepted = row && text.size() <= row->maxLength && row->handler(text.c_str(), context);
    if (!accepted)
        context.flags->rejected.push_back(text);
    return accepted;
}

namespace {

std::function<void(const std::string&)>& ScanObjectReceiver()
{
    // The receiver lives in a function-local static. ProcessOptionContext copies it, so a receiver
    // set later does not reach an existing context.
    static std::function<void(const std::string&)> receiver;
    return receiver;
}

}  // namespace

void SetScanObjectReceiver(std::function<void(const std::string& path)> receiver)
{
    ScanObjectReceiver() = std::move(receiver);
}

OptionContext ProcessOptionContext()
{
    OptionContext context;
    context.settings = &Settings();
    context.scan = &CurrentScanSettings();
    context.runState = &RunState();
    context.flags = &RunFlags();
    context.system = &CommandLineSys();
    context.addScanObject = ScanObjectReceiver();
    return context;
}

bool ApplyCommandLineOptions()
{
    OptionContext context = ProcessOptionContext();
    zvStringList& options = SlashOptions();
    // The cursor is saved and restored so that other walkers of the list keep their position.
    const zvCursor saved = options.SaveCursor();
    for (const char* option = options.FirstString(); option; option = options.NextString()) {
        // The exact, case-sensitive text "NI" is skipped; the header assigns NI to the early pass.
        if (std::strcmp(option, "NI") == 0)
            continue;
        ApplyCommandLineOption(option, context);
    }
    options.RestoreCursor(saved);
    // The result checks the whole rejected list in the run flags, not only the rejections from
    // this call.
    return context.flags->rejected.empty();
}

std::string FormatRejectedOptions(const CommandLineRunFlags& flags)
{
    if (flags.rejected.empty())
        return std::string();
    // Example: with rejected {"XX","DA:0"}, the text is the message followed by ": XX, DA:0".
    std::string text = i18n::Message(i18n::kMsgInvalidCommandLineOption);
    text += ": ";
    for (size_t i = 0; i < flags.rejected.size(); ++i) {
        if (i != 0)
            text += ", ";
        text += flags.rejected[i];
    }
    return text;
}

}  // namespace zorva::config
