// ui/settings_sheet_record.cpp
#include "ui/settings_sheet_record.h"

#include <cstring>

#include "config/persisted_settings.h"
#include "config/settings_paths.h"

namespace zorva::ui {
namespace {

using config::ProcessSettings;
using config::ZorvaMainSettings;

// Describes each setting the settings sheet shows as a SheetField row: its INI key, its page, a
// test for equality between two SheetRecords, and a copier into the program's two settings
// records. SheetFields builds this table once, mostly from four macros for numbers, texts and
// lists in either record. Two hand-written rows cover the settings that also keep an expanded
// form. ApplySheetChanges compares the loaded and edited records field by field, limited to the
// shown pages, and hands only the differing fields to ChangeSettings in one call. ListEntries and
// SetListEntries convert between zvStringList and vectors for these comparisons and copies.
bool SameLists(const zvStringList& left, const zvStringList& right)
{
    // Order counts here: the same entries in a different order count as a change.
    return ListEntries(left) == ListEntries(right);
}

// The paths are stored as written, and beside them a second list holds config::ExpandEnvRefs of
// each path in the same order. The process-settings parameter is unnamed because only the scan
// record is written, but the signature must match SheetField::copy.
void CopyExcludePaths(const SheetRecord& from, ProcessSettings&, ZorvaMainSettings& scan)
{
    const std::vector<std::string> written = ListEntries(from.scan.ExcludePaths);
    SetListEntries(scan.ExcludePaths, written);
    std::vector<std::string> expanded;
    for (const std::string& path : written)
        expanded.push_back(config::ExpandEnvRefs(path));
    SetListEntries(scan.ExcludePathsExpanded, expanded);
}

// Works like the excluded paths: the text and its ExpandEnvRefs form both go into the process
// settings, and the scan record is not touched.
void CopyMoveFilesTo(const SheetRecord& from, ProcessSettings& settings, ZorvaMainSettings&)
{
    config::SetText(settings.MoveFilesTo, from.settings.MoveFilesTo);
    config::SetText(settings.MoveFilesToExpanded, config::ExpandEnvRefs(from.settings.MoveFilesTo));
}

}  // namespace

// Each macro expands to one SheetField. #name gives the key, the first lambda compares the member
// in both records, and the second copies it from the edited record. The lambdas capture nothing,
// so they convert to the plain function pointers that SheetField holds.
#define ZV_SETTING_INT(page, name)                                                                                      \
    SheetField                                                                                                          \
    {                                                                                                                   \
#name, SheetPage::page,                                                                                         \
            [](const SheetRecord& l,                                                                                    \
               const SheetRecord&                                                                                       \
                   r) { return l.settings.name == r.settings.name; },                                                   \
                                                                   [](const SheetRecord& f, ProcessSettings& s,         \
                                                                      ZorvaMainSettings&) { s.name = f.settings.name; } \
    }
// Text members are compared by content with strcmp and written through config::SetText instead of
// being assigned.
#define ZV_SETTING_TEXT(page, name)                                                        \
    SheetField                                                                             \
    {                                                                                      \
#name, SheetPage::page,                                                                  \
               [](const SheetRecord& l, const SheetRecord& r) {                                         \
                   return std::strcmp(l.settings.name, r.settings.name) == 0;                           \
               },                                                                                       \
               [](const SheetRecord& f, ProcessSettings& s, ZorvaMainSettings&) {                       \
                   config::SetText(s.name, f.settings.name);                                            \
               } \
    }
// Same as ZV_SETTING_INT, but the member belongs to the scan record (ZorvaMainSettings), which is
// the one written.
#define ZV_SCAN_INT(page, name)                                                                                  \
    SheetField                                                                                                   \
    {                                                                                                            \
#name, SheetPage::page,                                                                                  \
            [](const SheetRecord& l,                                                                             \
               const SheetRecord&                                                                                \
                   r) { return l.scan.name == r.scan.name; }, [](const SheetRecord& f, ProcessSettings&,         \
                                                                 ZorvaMainSettings& m) { m.name = f.scan.name; } \
    }
// Lists are passed through vectors both ways: SameLists compares them, and ListEntries followed by
// SetListEntries replaces the target's entries.
#define ZV_SCAN_LIST(page, name)                                                               \
    SheetField                                                                                 \
    {                                                                                          \
#name, SheetPage::page,                                                                      \
               [](const SheetRecord& l, const SheetRecord& r) { return SameLists(l.scan.name, r.scan.name); }, \
               [](const SheetRecord& f, ProcessSettings&, ZorvaMainSettings& m) {                           \
                   SetListEntries(m.name, ListEntries(f.scan.name));                                        \
               } \
    }

const std::vector<SheetField>& SheetFields()
{
    // A function-local static is built on the first call and then reused. This keeps the
    // SheetField pointers that ApplySheetChanges collects valid.
    static const std::vector<SheetField> fields = {
        ZV_SCAN_INT(kScanning, HeuristicAnalysis),
        ZV_SCAN_INT(kScanning, TestBootSectors),
        ZV_SCAN_INT(kScanning, ScanSubDirectories),
        ZV_SETTING_INT(kScanning, TestMemory),
        ZV_SETTING_INT(kScanning, TestStartup),
        ZV_SETTING_INT(kScanning, PromptFloppy),
        SheetField{"ExcludePaths", SheetPage::kScanning,
                   [](const SheetRecord& l, const SheetRecord& r) {
                       return SameLists(l.scan.ExcludePaths, r.scan.ExcludePaths);
                   },
                   &CopyExcludePaths},
        ZV_SCAN_LIST(kScanning, ExcludeFiles),
        ZV_SCAN_INT(kFileTypes, ScanFiles),
        ZV_SCAN_LIST(kFileTypes, FilesTypes),
        ZV_SCAN_LIST(kFileTypes, UserMasks),
        ZV_SCAN_INT(kFileTypes, CheckArchives),
        ZV_SCAN_INT(kFileTypes, CheckEMailFiles),
        ZV_SCAN_INT(kFileTypes, CheckPackedFiles),
        ZV_SCAN_INT(kActions, InfectedFiles),
        ZV_SCAN_INT(kActions, IncurableFiles),
        ZV_SCAN_INT(kActions, SuspiciousFiles),
        ZV_SCAN_INT(kActions, ActionAdware),
        ZV_SCAN_INT(kActions, ActionDialers),
        ZV_SCAN_INT(kActions, ActionJokes),
        ZV_SCAN_INT(kActions, ActionRiskware),
        ZV_SCAN_INT(kActions, ActionHacktools),
        ZV_SCAN_INT(kActions, ActionInfectedArchive),
        ZV_SCAN_INT(kActions, ActionInfectedMail),
        ZV_SCAN_INT(kActions, ActionInfectedContainer),
        ZV_SCAN_INT(kActions, PromptOnAction),
        ZV_SETTING_INT(kActions, RebootMode),
        ZV_SETTING_TEXT(kActions, RenameFilesTo),
        SheetField{"MoveFilesTo", SheetPage::kActions,
                   [](const SheetRecord& l, const SheetRecord& r) {
                       return std::strcmp(l.settings.MoveFilesTo, r.settings.MoveFilesTo) == 0;
                   },
                   &CopyMoveFilesTo},
        ZV_SETTING_INT(kLogFile, LogToFile),
        ZV_SETTING_TEXT(kLogFile, LogFileName),
        ZV_SETTING_INT(kLogFile, OverwriteLog),
        ZV_SETTING_INT(kLogFile, LogFormat),
        ZV_SETTING_INT(kLogFile, LogScanned),
        ZV_SETTING_INT(kLogFile, LogPacked),
        ZV_SETTING_INT(kLogFile, LogArchived),
        ZV_SETTING_INT(kLogFile, LogStatistics),
        ZV_SETTING_INT(kLogFile, LimitLog),
        ZV_SETTING_INT(kLogFile, MaxLogSize),
        ZV_SETTING_INT(kGeneral, AutoSaveSettings),
        ZV_SCAN_INT(kGeneral, ScanPriority),
        ZV_SETTING_INT(kGeneral, PlaySounds),
        ZV_SETTING_TEXT(kGeneral, AlertWav),
        ZV_SETTING_TEXT(kGeneral, CuredWav),
        ZV_SETTING_TEXT(kGeneral, DeletedWav),
        ZV_SETTING_TEXT(kGeneral, RenamedWav),
        ZV_SETTING_TEXT(kGeneral, MovedWav),
        ZV_SETTING_TEXT(kGeneral, FinishWav),
        ZV_SETTING_TEXT(kGeneral, ErrorWav),
    };
    return fields;
}

#undef ZV_SETTING_INT
#undef ZV_SETTING_TEXT
#undef ZV_SCAN_INT
#undef ZV_SCAN_LIST

SheetRecord LoadSheetRecord()
{
    // Fills both halves from the current run: the process settings by assignment, and the scan
    // settings through AssignFrom.
    SheetRecord record;
    record.settings = config::Settings();
    record.scan.AssignFrom(config::CurrentScanSettings());
    return record;
}

std::vector<std::string> ApplySheetChanges(const SheetRecord& loaded, const SheetRecord& edited, unsigned shownPages)
{
    std::vector<const SheetField*> changed;
    for (const SheetField& field : SheetFields()) {
        // A field is compared only when its page bit is in shownPages. For example, shownPages 5
        // (binary 101) covers kScanning (bit 0) and kActions (bit 2), so File types, Log file and
        // General fields are left alone.
        if ((shownPages & PageBit(field.page)) != 0 && !field.same(loaded, edited))
            changed.push_back(&field);
    }
    std::vector<std::string> keys;
    // When nothing changed, ChangeSettings is not called at all and the returned key list is
    // empty.
    if (changed.empty())
        return keys;
    // All changed fields are copied inside one ChangeSettings callback, which supplies the process
    // and scan records to write into.
    config::ChangeSettings([&](ProcessSettings& settings, ZorvaMainSettings& scan) {
        for (const SheetField* field : changed)
            field->copy(edited, settings, scan);
    });
    // The keys are collected after the copy, in table order, for the pages' AfterApply.
    for (const SheetField* field : changed)
        keys.emplace_back(field->key);
    return keys;
}

std::vector<std::string> ListEntries(const zvStringList& list)
{
    // The list's cursor is its state: walk a copy.
    zvStringList copy;
    // CopyFrom lets a const list be walked. Entries come out in FirstString/NextString order until
    // a null pointer ends the walk.
    copy.CopyFrom(list);
    std::vector<std::string> entries;
    for (const char* entry = copy.FirstString(); entry != nullptr; entry = copy.NextString())
        entries.emplace_back(entry);
    return entries;
}

void SetListEntries(zvStringList& list, const std::vector<std::string>& entries)
{
    // Clearing first leaves the list holding exactly `entries` in their order, and an empty vector
    // leaves it empty.
    list.Clear();
    for (const std::string& entry : entries)
        list.AppendString(entry.c_str());
}

}  // namespace zorva::ui
