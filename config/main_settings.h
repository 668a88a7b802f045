// config/main_settings.h
// ZorvaMainSettings: the scan options that the settings pages edit as a unit.
// One instance is the process's current scan settings (CurrentScanSettings()).
// Fields are named by their INI keys.
// Platform-independent.
#pragma once

#include "util/lists/zv_string_list.h"
#include "util/lists/zv_wild_string_list.h"

namespace zorva::config {

// Action codes of the actions on detected objects.
enum ActionCode : int {
    kActionReport = 1,
    kActionCure = 2,
    kActionDelete = 4,
    kActionRename = 8,
    kActionMove = 16,
    kActionIgnore = 128,
};

// ScanFiles: which files of a folder are scanned.
enum FileSelection : int {
    kScanAllFiles = 0,
    kScanByFileType = 1,
    kScanByFormat = 2,  // by content: the walk looks at the first bytes
    kScanByUserMasks = 3,
};

// Index of each per-kind prompt flag, in their declared order.
enum PromptKind : int {
    kPromptInfected,
    kPromptIncurable,
    kPromptSuspicious,
    kPromptAdware,
    kPromptDialers,
    kPromptJokes,
    kPromptRiskware,
    kPromptHacktools,
    kPromptInfectedArchive,
    kPromptInfectedMail,
    kPromptInfectedContainer,
    kPromptKindCount,
};

// The built-in file types, in order (77 extensions).
extern const char* const kDefaultFileTypes[];
extern const int kDefaultFileTypeCount;

class ZorvaMainSettings {
public:
    ZorvaMainSettings();  // the defaults
    ZorvaMainSettings(const ZorvaMainSettings& other);
    ZorvaMainSettings& operator=(const ZorvaMainSettings& other);
    virtual ~ZorvaMainSettings();

    // Iterate the file types; at the end the list's cursor is restored and null returned.
    virtual const char* FirstFileType();
    virtual const char* NextFileType();
    // The same over the user masks.
    virtual const char* FirstUserMask();
    virtual const char* NextUserMask();
    virtual bool MatchesUserMask(const char* name) const;
    virtual bool MatchesFileType(const char* extension) const;
    // Copy: the destination is reset to the defaults, its five lists receive
    // copies of the source's lists, then ScanPriority and every field from
    // HeuristicAnalysis to the last per-kind prompt flag are copied.
    virtual void AssignFrom(const ZorvaMainSettings& other);
    virtual void AssignTo(ZorvaMainSettings& other) const;
    virtual void ClearLists();
    virtual void ResetDefaults();

    int HeuristicAnalysis;
    int ScanSubDirectories;
    int TestBootSectors;
    int CheckArchives;
    int CheckPackedFiles;
    int CheckEMailFiles;
    int ScanFiles;  // FileSelection
    int ActionInfectedArchive;
    int ActionInfectedMail;
    int ActionInfectedContainer;
    int IncurableFiles;
    int InfectedFiles;
    int SuspiciousFiles;
    int ActionAdware;
    int ActionDialers;
    int ActionJokes;
    int ActionRiskware;
    int ActionHacktools;
    int PromptOnAction;
    int PromptOnKind[kPromptKindCount];
    int ScanPriority;
    zvWildStringList FilesTypes{true};
    zvStringList ExcludePathsExpanded;  // ExcludePaths with %NAME% references expanded
    zvStringList ExcludePaths;          // as written
    zvStringList ExcludeFiles;
    zvWildStringList UserMasks{true};

private:
    static const char* NextOrRestore(zvList& list, const char* element, zvCursor saved);

    zvCursor fileTypesCursor_ = -1;
    zvCursor userMasksCursor_ = -1;
};

}  // namespace zorva::config
