// config/main_settings.cpp
#include "config/main_settings.h"

#include <string>

namespace zorva::config {

// This order becomes the order of both FilesTypes and UserMasks after ResetDefaults.
const char* const kDefaultFileTypes[] = {
    "EXE", "COM", "DLL", "SYS", "VXD", "OV?", "BAT",  "BIN", "DRV", "PRG", "BOO", "SCR", "CMD", "386",
    "FON", "DO?", "XL?", "WIZ", "RTF", "CL*", "HT*",  "VB*", "JS*", "INF", "PP?", "OBJ", "LIB", "PIF",
    "HLP", "MD?", "INI", "MBR", "IMG", "CSC", "CPL",  "MBP", "SH",  "SHB", "SHS", "SHT*", "CHM", "REG",
    "XML", "PRC", "ASP", "LSP", "MSO", "OBD", "THE*", "NWS", "SWF", "MPP", "OCX", "VS*", "DVB", "CPY",
    "BMP", "RPM", "ISO", "DEB", "AR?", "ZIP", "R??",  "GZ",  "Z",   "TGZ", "TAR", "TAZ", "CAB", "LHA",
    "LZH", "BZ2", "MSG", "EML", "7Z",  "CPIO", "TBB",
};
// Derived from the array size, so adding an entry above needs no other change.
const int kDefaultFileTypeCount = static_cast<int>(sizeof kDefaultFileTypes / sizeof kDefaultFileTypes[0]);

// Members take their initialisers first; ResetDefaults then fills the lists and every field.
ZorvaMainSettings::ZorvaMainSettings()
{
    ResetDefaults();
}

// The copy starts as defaults and is overwritten by AssignFrom; its iteration cursors stay at -1
// instead of taking the source's.
ZorvaMainSettings::ZorvaMainSettings(const ZorvaMainSettings& other)
{
    AssignFrom(other);
}

ZorvaMainSettings& ZorvaMainSettings::operator=(const ZorvaMainSettings& other)
{
    if (&other != this)
        AssignFrom(other);
    return *this;
}

ZorvaMainSettings::~ZorvaMainSettings() = default;

// Saves the list's cursor before moving to the first entry. It is restored only when a walk
// reaches null, so a loop that stops early leaves the list's cursor moved.
const char* ZorvaMainSettings::FirstFileType()
{
    fileTypesCursor_ = FilesTypes.SaveCursor();
    return NextOrRestore(FilesTypes, FilesTypes.FirstString(), fileTypesCursor_);
}

// Called without FirstFileType, this restores to the cursor saved last time, or to -1 from
// construction.
const char* ZorvaMainSettings::NextFileType()
{
    return NextOrRestore(FilesTypes, FilesTypes.NextString(), fileTypesCursor_);
}

const char* ZorvaMainSettings::FirstUserMask()
{
    userMasksCursor_ = UserMasks.SaveCursor();
    return NextOrRestore(UserMasks, UserMasks.FirstString(), userMasksCursor_);
}

const char* ZorvaMainSettings::NextUserMask()
{
    return NextOrRestore(UserMasks, UserMasks.NextString(), userMasksCursor_);
}

// Passes the element through unchanged; only the null that ends a walk triggers the restore.
const char* ZorvaMainSettings::NextOrRestore(zvList& list, const char* element, zvCursor saved)
{
    if (!element)
        list.RestoreCursor(saved);
    return element;
}

bool ZorvaMainSettings::MatchesUserMask(const char* name) const
{
    return UserMasks.ContainsString(name);
}

bool ZorvaMainSettings::MatchesFileType(const char* extension) const
{
    return FilesTypes.ContainsString(extension);
}

void ZorvaMainSettings::AssignFrom(const ZorvaMainSettings& other)
{
    // Guards self-assignment. AssignTo on this same object arrives here with other equal to this,
    // and ResetDefaults would clear the lists before they could be copied.
    if (&other == this)
        return;
    // ResetDefaults runs first; the assignments below then overwrite every scalar field it set.
    ResetDefaults();
    FilesTypes.CopyFrom(other.FilesTypes);
    ExcludePathsExpanded.CopyFrom(other.ExcludePathsExpanded);
    ExcludePaths.CopyFrom(other.ExcludePaths);
    ExcludeFiles.CopyFrom(other.ExcludeFiles);
    UserMasks.CopyFrom(other.UserMasks);
    ScanPriority = other.ScanPriority;
    HeuristicAnalysis = other.HeuristicAnalysis;
    ScanSubDirectories = other.ScanSubDirectories;
    TestBootSectors = other.TestBootSectors;
    CheckArchives = other.CheckArchives;
    CheckPackedFiles = other.CheckPackedFiles;
    CheckEMailFiles = other.CheckEMailFiles;
    ScanFiles = other.ScanFiles;
    ActionInfectedArchive = other.ActionInfectedArchive;
    ActionInfectedMail = other.ActionInfectedMail;
    ActionInfectedContainer = other.ActionInfectedContainer;
    IncurableFiles = other.IncurableFiles;
    InfectedFiles = other.InfectedFiles;
    SuspiciousFiles = other.SuspiciousFiles;
    ActionAdware = other.ActionAdware;
    ActionDialers = other.ActionDialers;
    ActionJokes = other.ActionJokes;
    ActionRiskware = other.ActionRiskware;
    ActionHacktools = other.ActionHacktools;
    PromptOnAction = other.PromptOnAction;
    // The per-kind prompt flags are copied one by one over all kPromptKindCount kinds.
    for (int i = 0; i < kPromptKindCount; ++i)
        PromptOnKind[i] = other.PromptOnKind[i];
}

// Delegates to the destination's AssignFrom, whose guard covers other being this object.
void ZorvaMainSettings::AssignTo(ZorvaMainSettings& other) const
{
    other.AssignFrom(*this);
}

// Empties the five lists only; the scalar fields keep their values.
void ZorvaMainSettings::ClearLists()
{
    FilesTypes.Clear();
    ExcludePathsExpanded.Clear();
    ExcludePaths.Clear();
    ExcludeFiles.Clear();
    UserMasks.Clear();
}

void ZorvaMainSettings::ResetDefaults()
{
    // Clearing first keeps the defaults from being appended to whatever entries the lists already
    // held.
    ClearLists();
    HeuristicAnalysis = 1;
    ScanSubDirectories = 1;
    TestBootSectors = 1;
    CheckArchives = 1;
    CheckPackedFiles = 1;
    CheckEMailFiles = 1;
    ScanFiles = kScanAllFiles;
    ActionInfectedArchive = kActionReport;
    ActionInfectedMail = kActionReport;
    ActionInfectedContainer = kActionReport;
    IncurableFiles = kActionReport;
    InfectedFiles = kActionReport;
    SuspiciousFiles = kActionReport;
    ActionAdware = kActionReport;
    ActionDialers = kActionReport;
    // Jokes, riskware and hacktools are ignored by default, while every other action field
    // reports.
    ActionJokes = kActionIgnore;
    ActionRiskware = kActionIgnore;
    ActionHacktools = kActionIgnore;
    PromptOnAction = 0;
    for (int i = 0; i < kPromptKindCount; ++i)
        PromptOnKind[i] = 0;
    ScanPriority = 25;
    // Each built-in type yields both a file type and a user mask, so "EXE" adds "EXE" and "*.EXE";
    // both lists receive kDefaultFileTypeCount entries in the same order.
    for (int i = 0; i < kDefaultFileTypeCount; ++i) {
        FilesTypes.AppendString(kDefaultFileTypes[i]);
        std::string mask = std::string("*.") + kDefaultFileTypes[i];
        UserMasks.AppendString(mask.c_str());
    }
}

}  // namespace zorva::config
