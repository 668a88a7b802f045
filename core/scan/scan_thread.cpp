// core/scan/scan_thread.cpp
#include "core/scan/scan_thread.h"

#include <cctype>

#include "core/scan/exclusions.h"
#include "common/scan_counters.h"
#include "i18n/message_format.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "common/report_sink.h"
#include "common/text_case.h"

namespace zorva::scan {
namespace {

// The debug level at which CountPath logs each path just before it counts the files under it.
constexpr uint32_t kDebugPreCount = 311;

// Forward slashes become backslashes so that every later split on '\' (LastComponentStart,
// LeadsTo, JoinPath) sees one separator: "C:/a/b" becomes "C:\a\b".
std::string WithBackslashes(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// A listing includes the folder itself and its parent under these names; following either would
// walk the same or a higher folder again.
bool IsDot(const std::string& name)
{
    return name == "." || name == "..";
}

// The name that reaches the entry: its long name, or its short name when the
// ANSI code page lacks a character of the long one. The listed long name then
// shows such characters as '?'; a look-alike in its place could name another
// file.
const std::string& ReachableName(const FolderEntry& entry)
{
    // The short name is chosen only when the long name is inexact and a short name exists. An
    // inexact long name with no short name is still returned, since nothing better is known.
    return !entry.nameExact && !entry.shortName.empty() ? entry.shortName : entry.name;
}

// The three spellings accepted for "every present drive whose kind is enabled".
bool IsAllDrives(const std::string& object)
{
    return object == "*" || object == "*:" || object == "*:\\";
}

// A letter, a colon and at most one slash of either kind: "c:" and "C:/" match, while "C:\x" and
// "1:" do not.
bool IsDriveObject(const std::string& object)
{
    return (object.size() == 2 || (object.size() == 3 && (object[2] == '\\' || object[2] == '/'))) &&
           object[1] == ':' && std::isalpha(static_cast<unsigned char>(object[0]));
}

// Drops trailing backslashes but keeps the one that makes a drive root. "C:\a\" becomes "C:\a",
// "C:\" stays as it is, and a lone "\" stays because the size must exceed 1.
std::string TrimTrailingBackslash(std::string path)
{
    while (path.size() > 1 && path.back() == '\\' && !(path.size() == 3 && path[1] == ':'))
        path.pop_back();
    return path;
}

// `prefix` is `path` or a folder above it (whole components only).
bool LeadsTo(const std::string& prefix, const std::string& path)
{
    // The prefix is trimmed first so "C:\a\" and "C:\a" lead to the same paths, while a root such
    // as "C:\" keeps its backslash.
    const std::string folder = TrimTrailingBackslash(prefix);
    if (folder.empty() || folder.size() > path.size())
        return false;
    if (!EqualsIgnoreAnsiCase(path.substr(0, folder.size()), folder))
        return false;
    // The prefix must end at a separator in the path: "C:\a" leads to "C:\a" and "C:\a\b" but not
    // to "C:\ab". A kept root backslash such as "C:\" matches anything on that drive.
    return path.size() == folder.size() || path[folder.size()] == '\\' || folder.back() == '\\';
}

}  // namespace

// No separator is doubled after a root: "C:\" + "x" gives "C:\x", and "C:\a" + "x" gives "C:\a\x".
// An empty folder gives "\x".
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '\\')
        return folder + name;
    return folder + "\\" + name;
}

// Returns the index where the last component starts, or the path's size when there is none. For
// "\\srv\share", the share position is npos, so the whole path counts as root. For
// "\\srv\share\x", the start can never fall before the x.
size_t LastComponentStart(const std::string& path)
{
    size_t minimum = 0;
    if (path.size() > 2 && path[0] == '\\' && path[1] == '\\') {
        // The server and the share are not components one can mask.
        const size_t server = path.find('\\', 2);
        const size_t share = server == std::string::npos ? std::string::npos : path.find('\\', server + 1);
        if (share == std::string::npos)
            return path.size();
        minimum = share + 1;
    }
    const size_t slash = path.find_last_of('\\');
    // With no backslash, a drive prefix is skipped: "C:x.txt" gives 2, and "x.txt" gives 0.
    const size_t start = slash == std::string::npos ? (path.size() >= 2 && path[1] == ':' ? 2 : 0) : slash + 1;
    return start < minimum ? minimum : start;
}

// The folder part of a path: "C:\a\b" gives "C:\a". A trailing backslash is removed only when the
// result is longer than the path's root, so a root keeps its own.
std::string FolderOf(const std::string& path)
{
    std::string folder = path.substr(0, LastComponentStart(path));
    if (folder.size() > RootOf(path).size() && folder.back() == '\\')
        folder.pop_back();
    // A bare drive prefix, as left by "C:x.txt", is made into that drive's root "C:\".
    if (folder.size() == 2 && folder[1] == ':')
        folder += "\\";
    return folder;
}

// Only the '*' and '?' wildcards are recognised; any other character is taken literally.
bool HasWildcard(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

// ScanFiles is saved so that ObjectEnd can restore it after an object's own mask has overridden
// it.
ScanThread::ScanThread(const config::JobSettings& job, ScanFileSystem* files, ScanBootSectors* boot,
                       PromptRoutine prompt)
    : ScanThreadBase(job, files), boot_(boot), prompt_(std::move(prompt))
{
    savedScanFiles_ = job_.scan.ScanFiles;
}

ScanThread::~ScanThread() = default;

// Each object is framed in a fixed order: ObjectBegin, BookkeepingBegin, DispatchObject,
// BookkeepingEnd, ObjectEnd. JobEnd runs even when a stop or a failed object ends the loop early.
// The current directory is read before JobBegin, so relative objects resolve against the directory
// at the moment the job started.
void ScanThread::Run(const std::vector<std::string>& objects)
{
    // Replaces whatever was queued before with this job's objects; FirstObject and NextObject then
    // consume the queue from its head.
    objects_.Replace(objects);
    running_ = true;
    stopFlag_ = false;
    currentDirectory_ = files_->CurrentDirectory();
    JobBegin();
    std::string object;
    for (bool have = FirstObject(&object); have && !ShouldStop(); have = NextObject(&object)) {
        ObjectBegin(object);
        BookkeepingBegin();
        const bool walked = DispatchObject(object);
        BookkeepingEnd();
        ObjectEnd(object);
        // A false from DispatchObject abandons the rest of the queue; a path that is merely
        // skipped or excluded returns true and does not.
        if (!walked)
            break;
    }
    JobEnd();
    running_ = false;
}

bool ScanThread::FirstObject(std::string* object)
{
    return objects_.TakeHead(object);
}

bool ScanThread::NextObject(std::string* object)
{
    return objects_.TakeHead(object);
}

// The stop is latched: once StopRequested has answered true, later calls return true without
// asking again, until Run clears the flag for the next job.
bool ScanThread::ShouldStop()
{
    if (stopFlag_)
        return true;
    if (StopRequested())
        stopFlag_ = true;
    return stopFlag_;
}

// Any drive kind outside these four is never scanned through "*", whatever the settings say.
bool ScanThread::DriveKindEnabled(int kind) const
{
    switch (kind) {
    case kDriveFixed:
        return job_.scanHDD;
    case kDriveCdRom:
        return job_.scanCD;
    case kDriveRemote:
        return job_.scanNet;
    case kDriveRemovable:
        return job_.scanFDD;
    default:
        return false;
    }
}

// Bit i of the mask stands for drive 'A' + i, so a mask of 0b101 marks A and C present. Slots from
// 26 up are never present. A slot that is not present has only its kind reset.
void ScanThread::RefreshDriveTable()
{
    const uint32_t mask = files_->LogicalDrives();
    ScanCounters& counters = TheScanCounters();
    for (int i = 0; i < kDriveTableSize; ++i) {
        VolumeInfo& volume = counters.Drive(i);
        volume.present = i < 26 && (mask & (1u << i)) != 0;
        if (!volume.present) {
            volume.kind = 0;
            continue;
        }
        volume.root = std::string(1, static_cast<char>('A' + i)) + ":\\";
        volume.kind = files_->DriveKind(volume.root);
        // A removable drive is not asked for its label: that would spin up
        // (or prompt for) a medium nobody asked to scan.
        std::string label;
        if (volume.kind != kDriveRemovable && files_->VolumeLabel(volume.root, &label))
            volume.label = label;
    }
}

// Three shapes of object are handled: all drives, one drive, or any other path. A false return
// ends the job.
bool ScanThread::DispatchObject(const std::string& object)
{
    if (IsAllDrives(object)) {
        // "*" relies on the drive table as last refreshed; a drive added after that refresh is not
        // seen here.
        for (int i = 0; i < 26 && !ShouldStop(); ++i) {
            const VolumeInfo& volume = TheScanCounters().Drive(i);
            if (volume.present && DriveKindEnabled(volume.kind) && !ScanDrive(static_cast<char>('A' + i), false))
                return false;
        }
        return true;
    }
    if (IsDriveObject(object)) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(object[0])));
        const std::string root = std::string(1, letter) + ":\\";
        // Each pass scans the medium currently in the drive. The loop lets the user feed several
        // disks through one removable drive.
        for (;;) {
            if (!ScanDrive(letter, true))
                return false;
            // Another pass is offered only when promptFloppy is set, no stop is pending, and the
            // drive still reports as removable.
            if (!job_.promptFloppy || ShouldStop() || files_->DriveKind(root) != kDriveRemovable)
                return true;
            const PromptBox question = YesNoQuestion(i18n::Message(i18n::kMsgScanAnotherFloppy), kAnswerNo);
            // With no prompt routine, the answer is taken as No, so the loop ends after the first
            // medium.
            const int answer = prompt_ ? prompt_(question) : kAnswerNo;
            if (answer != kAnswerYes)
                return true;
            // Another medium: its own count, its own boot sector.
            bootScanned_[static_cast<size_t>(letter - 'A')] = false;
            // The progress bar restarts with the new medium's own file count.
            if (job_.showProgressBar)
                BeginProgress(CountPath(root));
        }
    }
    return ScanPath(object);
}

bool ScanThread::ScanDrive(char letter, bool explicitly)
{
    (void)explicitly;  // an explicit drive is scanned whatever its kind's setting says
    HookBeforeDrive(letter);
    const bool walked = ScanPath(std::string(1, letter) + ":\\");
    HookAfterDrive(letter);
    return walked;
}

// The message format takes the path as its single argument; the newline is written separately to
// the report.
void ScanThread::LogPathSkipped(uint32_t message, const std::string& path)
{
    LogFormat(i18n::MessageFormat(message), path.c_str());
    Reports().LogText("\n");
}

// The order of checks matters. The path is made absolute first, then checked for a junction cycle,
// then for length. Only after that are boot sectors scanned and the report header written. A mask
// is split off next, and finally the attributes decide between folder, file and fallback.
bool ScanThread::ScanPath(const std::string& object)
{
    std::string path = files_->AbsolutePath(WithBackslashes(object));
    topObject_ = path;
    if (IsCycledPath(path)) {
        LogPathSkipped(i18n::kMsgCycledPathSkipped, path);
        return true;
    }
    if (path.size() >= kMaxPathLength) {
        LogPathSkipped(i18n::kMsgPathTooLongSkipped, path);
        return true;
    }
    // A path with no drive index, for example a UNC path, scans no boot sectors.
    const int drive = ScanCounters::DriveIndexOf(path);
    if (drive >= 0)
        ScanDriveBootSectors(drive);
    // A 77-dash rule above and below the label line frames this object's section of the report.
    const std::string rule(77, '-');
    LogFormat("%s\n%s %s\n%s\n", rule.c_str(), i18n::Message(i18n::kMsgScanPathLabel), path.c_str(), rule.c_str());

    const size_t start = LastComponentStart(path);
    // For "C:\docs\*.txt", the mask "*.txt" is kept for this object, ScanFiles switches to user
    // masks, and the walk starts at "C:\docs". ObjectEnd undoes all three.
    if (start < path.size() && HasWildcard(path.substr(start))) {
        // The object's own mask wins over ScanFiles for this object.
        objectMask_ = path.substr(start);
        maskFromObject_ = true;
        job_.scan.ScanFiles = config::kScanByUserMasks;
        path = FolderOf(path);
        topObject_ = path;
    }
    uint32_t attributes = 0;
    uint64_t size = 0;
    // A path the ANSI calls cannot query may still be reached through its short name.
    if (!files_->GetAttributes(path, &attributes, &size))
        return ScanByShortName(path);
    if ((attributes & kAttributeDirectory) != 0) {
        ScanStreams(path);
        // A folder whose walk fails is reported, unless a stop caused the failure. Either way the
        // job goes on with the next object.
        if (!WalkFolder(path) && !ShouldStop())
            FolderNotWalked(path);
        return true;
    }
    // A single file object is checked only against the path and file exclusions; the per-entry
    // filter is not applied to it.
    if (Excluded(path, true))
        ObjectExcluded(path);
    else
        ScanFileWithStreams(path, size);
    return true;
}

// Lists the folder with a pattern made from the name's leading alphanumerics: "report v2.doc"
// gives "report*.*", and a name starting with another character gives "*.*". The first entry whose
// long name matches, ignoring case, is then scanned under its short name.
bool ScanThread::ScanByShortName(const std::string& path)
{
    const size_t start = LastComponentStart(path);
    // A path ending in a backslash, or a bare UNC share, has no name to look up.
    if (start >= path.size())
        return true;
    const std::string folder = FolderOf(path);
    const std::string name = path.substr(start);
    size_t prefix = 0;
    while (prefix < name.size() && std::isalnum(static_cast<unsigned char>(name[prefix])))
        ++prefix;
    FolderEntry found;
    bool have = false;
    files_->ListFolder(JoinPath(folder, name.substr(0, prefix) + "*.*"), [&](const FolderEntry& entry) {
        if (!EqualsIgnoreAnsiCase(entry.name, name))
            return true;
        found = entry;
        have = true;
        return false;
    });
    if (!have)
        return true;  // nothing there: no report line
    const std::string target = JoinPath(folder, found.shortName.empty() ? found.name : found.shortName);
    if (found.IsFolder()) {
        ScanStreams(target);
        // Unlike ScanPath, a failed walk here is passed back, so DispatchObject ends the job.
        return WalkFolder(target);
    }
    ScanFileWithStreams(target, found.size);
    return true;
}

// Path exclusions apply to files and folders alike; file exclusions apply to files only. Both are
// judged relative to topObject_.
bool ScanThread::Excluded(const std::string& path, bool isFile)
{
    if (PathExcluded(path, topObject_, job_.listFile, job_.scan.ExcludePathsExpanded))
        return true;
    return isFile && FileExcluded(path, topObject_, job_.scan.ExcludeFiles);
}

// Makes two listings of the same folder. The first scans its files and the streams of its
// subfolders; the second recurses into the subfolders. All files of a folder are therefore scanned
// before any of its subtrees. Returns false when the folder is missing, is not a folder, cannot be
// listed, or holds a file path over kMaxWalkPath.
bool ScanThread::WalkFolder(const std::string& folderPath)
{
    const std::string folder = WithBackslashes(folderPath);
    // Length first: the platform's ANSI calls cannot even confirm that such a
    // folder exists, and a folder "that does not exist" would end the job.
    if (folder.size() >= kMaxPathLength) {
        LogPathSkipped(i18n::kMsgPathTooLongSkipped, folder);
        return true;
    }
    uint32_t attributes = 0;
    uint64_t size = 0;
    // A false here lets the caller retry under the short name, or report that the folder was not
    // walked.
    if (!files_->GetAttributes(folder, &attributes, &size) || (attributes & kAttributeDirectory) == 0)
        return false;
    if (IsCycledPath(folder)) {
        LogPathSkipped(i18n::kMsgCycledPathSkipped, folder);
        return true;
    }
    // An excluded folder is passed over without a report line and counts as walked.
    if (Excluded(folder, false))
        return true;
    const std::string pattern = JoinPath(folder, "*.*");

    // Pass 1: the files, and the streams of the subfolders.
    if (ShouldStop())
        return true;
    bool fileFailed = false;
    if (!files_->ListFolder(pattern, [&](const FolderEntry& entry) {
            if (ShouldStop())
                return false;
            if (IsDot(entry.name))
                return true;
            std::string path = JoinPath(folder, ReachableName(entry));
            if (entry.IsFolder()) {
                ScanStreams(path);
                return true;
            }
            // One file path that is too long ends the whole listing, and the folder then counts as
            // not walked.
            if (path.size() > kMaxWalkPath) {
                fileFailed = true;
                return false;
            }
            if (!FilterFile(path, entry.size, nullptr, 0))
                return true;
            // A paging file of this start-up is passed over as well.
            if (files_->IsPagingFile(path))
                return true;
            if (entry.nameExact && !entry.shortName.empty()) {
                uint32_t fileAttributes = 0;
                uint64_t fileSize = 0;
                // A long name the ANSI calls cannot reach is reached under its short name.
                const std::string shortPath = JoinPath(folder, entry.shortName);
                if (!files_->GetAttributes(path, &fileAttributes, &fileSize) && shortPath.size() <= kMaxWalkPath)
                    path = shortPath;
            }
            // The size from the listing is passed on, so the file is not queried again for its
            // size.
            ScanFileWithStreams(path, entry.size);
            return true;
        }))
        return false;
    if (fileFailed)
        return false;

    // Pass 2: the subfolders.
    if (job_.scan.ScanSubDirectories == 0 || ShouldStop())
        return true;
    return files_->ListFolder(pattern, [&](const FolderEntry& entry) {
        if (ShouldStop())
            return false;
        if (!entry.IsFolder() || IsDot(entry.name))
            return true;
        const std::string& name = ReachableName(entry);
        // The reachable name is tried first, then the short name if it differs. Only when both
        // fail is the subfolder reported, under its listed name.
        if (WalkFolder(JoinPath(folder, name)))
            return true;
        if (!entry.shortName.empty() && name != entry.shortName && WalkFolder(JoinPath(folder, entry.shortName)))
            return true;
        // A stop raised during the failed attempts ends the listing without a report line.
        if (ShouldStop())
            return false;
        // A subfolder that cannot be listed (no access, gone since the
        // listing) is reported and the walk goes on with its siblings.
        FolderNotWalked(JoinPath(folder, entry.name));
        return true;
    });
}

// Logs the folder's path followed by the read-error message.
void ScanThread::FolderNotWalked(const std::string& folder)
{
    LogFormat("%s %s\n", folder.c_str(), i18n::Message(i18n::kMsgLogReadError));
}

bool ScanThread::JunctionTarget(const std::string& folder, std::string* target)
{
    uint32_t attributes = 0;
    uint64_t size = 0;
    if (!files_->GetAttributes(folder, &attributes, &size) ||
        (attributes & (kAttributeDirectory | kAttributeReparsePoint)) != (kAttributeDirectory | kAttributeReparsePoint))
        return false;
    std::string substitute;
    if (!files_->JunctionSubstituteName(folder, &substitute) || substitute.size() <= 4)
        return false;
    *target = substitute.substr(4);  // "\??\" in front of the target
    return true;
}

// A junction counts as a cycle if it targets itself or one of its own ancestors ("C:\a\loop"
// pointing to "C:\a"). It also counts if an ancestor is a junction to the same target, since that
// target would then be walked twice.
bool ScanThread::IsCycledPath(const std::string& folder)
{
    std::string target;
    if (!JunctionTarget(folder, &target))
        return false;
    if (LeadsTo(target, folder))
        return true;
    const std::string lowerTarget = LowerAnsi(TrimTrailingBackslash(target));
    std::string ancestor = folder;
    for (;;) {
        // Climbs one level at a time through FolderOf and stops once the parent no longer gets
        // shorter, that is, at the root.
        const std::string parent = FolderOf(ancestor);
        if (parent.empty() || parent.size() >= ancestor.size())
            return false;
        ancestor = parent;
        std::string ancestorTarget;
        if (JunctionTarget(ancestor, &ancestorTarget) &&
            LowerAnsi(TrimTrailingBackslash(ancestorTarget)) == lowerTarget)
            return true;
    }
}

void ScanThread::ObjectBegin(const std::string& object)
{
    topObject_ = object;
    savedScanFiles_ = job_.scan.ScanFiles;
    // The done count at the start lets ObjectEnd tell whether the walk advanced progress for this
    // object.
    doneAtObjectBegin_ = progress_.Done();
}

void ScanThread::ObjectExcluded(const std::string& path)
{
    LogFormat("%s%s\n", path.c_str(), i18n::Message(i18n::kMsgPathExcluded));
}

void ScanThread::ObjectEnd(const std::string& object)
{
    (void)object;
    // A folder's files advanced the counter one by one as the walk found
    // them, as the pre-count counted them; only an object the walk did not
    // enumerate (a file, a missing or excluded path) counts here.
    if (progress_.Done() == doneAtObjectBegin_)
        AdvanceProgress();
    // Restores the ScanFiles value that ScanPath may have switched to user masks, and drops the
    // object's mask, so the next object starts from the job's settings.
    job_.scan.ScanFiles = savedScanFiles_;
    maskFromObject_ = false;
    objectMask_.clear();
}

void ScanThread::AdvanceProgress()
{
    progress_.Advance();
}

void ScanThread::BeginProgress(uint32_t counted)
{
    progress_.Begin(counted);
}

// A removable drive has its own boot sector scanned once, until another medium clears its flag.
// Any other kind leads to the hard-disk boot records. A drive missing from the table is asked for
// its kind now.
void ScanThread::ScanDriveBootSectors(int drive)
{
    if (job_.scan.TestBootSectors == 0 || boot_ == nullptr || drive < 0 || drive >= kDriveTableSize)
        return;
    const VolumeInfo& volume = TheScanCounters().Drive(drive);
    const int kind =
        volume.present ? volume.kind : files_->DriveKind(std::string(1, static_cast<char>('A' + drive)) + ":\\");
    if (kind == kDriveRemovable) {
        if (!bootScanned_[static_cast<size_t>(drive)]) {
            bootScanned_[static_cast<size_t>(drive)] = true;
            boot_->ScanDriveBootSector(drive);
        }
        return;
    }
    ScanDiskBootSectors();
}

void ScanThread::ScanDiskBootSectors()
{
    if (hardDisksScanned_ || boot_ == nullptr)
        return;
    // The flag is set before the scan, so the hard-disk boot records are read at most once while
    // it stays set, whatever number of fixed drives the job covers.
    hardDisksScanned_ = true;
    boot_->ScanHardDiskBootRecords();
}

// Sums CountPath over the objects, dispatching on the same three shapes as DispatchObject. A stop
// ends the loop early, and the partial total is returned.
uint32_t ScanThread::CountFiles(const std::vector<std::string>& objects)
{
    uint32_t total = 0;
    for (const std::string& object : objects) {
        if (ShouldStop())
            break;
        if (IsAllDrives(object)) {
            for (int i = 0; i < 26 && !ShouldStop(); ++i) {
                const VolumeInfo& volume = TheScanCounters().Drive(i);
                if (volume.present && DriveKindEnabled(volume.kind))
                    total += CountPath(volume.root);
            }
        } else if (IsDriveObject(object)) {
            total += CountPath(std::string(1, object[0]) + ":\\");
        } else {
            total += CountPath(object);
        }
    }
    return total;
}

// A missing path counts 0 and a file counts 1. A folder counts every file in its tree that the
// walk would enter. A mask is dropped, so every file in the masked folder is counted.
uint32_t ScanThread::CountPath(const std::string& object)
{
    std::string path = files_->AbsolutePath(WithBackslashes(object));
    const size_t start = LastComponentStart(path);
    if (start < path.size() && HasWildcard(path.substr(start)))
        path = FolderOf(path);  // the count ignores masks
    if (job_.debugLevel == kDebugPreCount)
        LogFormat("{DBG: GetTotalDirFiles for path} %s\n", path.c_str());
    uint32_t attributes = 0;
    uint64_t size = 0;
    if (!files_->GetAttributes(path, &attributes, &size))
        return 0;
    if ((attributes & kAttributeDirectory) == 0)
        return 1;
    // Excluded judges paths relative to topObject_, so it is pointed at the counted path for the
    // count's duration and restored afterwards.
    const std::string savedTop = topObject_;
    topObject_ = path;
    // Iterative: a deep tree must not cost stack.
    uint32_t count = 0;
    std::vector<std::string> folders{path};
    while (!folders.empty() && !ShouldStop()) {
        const std::string folder = folders.back();
        folders.pop_back();
        files_->ListFolder(JoinPath(folder, "*.*"), [&](const FolderEntry& entry) {
            if (ShouldStop())
                return false;
            if (IsDot(entry.name))
                return true;
            if (!entry.IsFolder()) {
                ++count;
                return true;
            }
            // The top folder's files are always counted; its subfolders only when
            // ScanSubDirectories is set.
            if (job_.scan.ScanSubDirectories == 0)
                return true;
            const std::string sub = JoinPath(folder, ReachableName(entry));
            // Subfolders are skipped on the same grounds the walk uses: too long, excluded, or a
            // junction cycle. The cycle test runs only on reparse points, since only those can be
            // junctions.
            if (sub.size() >= kMaxPathLength || Excluded(sub, false))
                return true;
            if ((entry.attributes & kAttributeReparsePoint) != 0 && IsCycledPath(sub))
                return true;
            folders.push_back(sub);
            return true;
        });
    }
    topObject_ = savedTop;
    return count;
}

}  // namespace zorva::scan
