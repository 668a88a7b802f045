// system/hosts/hosts_restore.cpp
#include "system/hosts/hosts_restore.h"

#include "common/path_rules.h"
#include "common/report_sink.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "util/quarantine_names.h"

namespace zorva::hosts {
namespace {

constexpr char kSavedName[] = "hosts";
constexpr char kDescriptionFile[] = "descript.ion";
// The new content is written beside the HOSTS file first, under this name
// (or the next free one), so the HOSTS file is replaced in one step.
constexpr char kNewFileSuffix[] = ".new";

int Refuse(const std::string& path, uint32_t message)
{
    LogFormat("%s %s\n", path.c_str(), i18n::Message(message));
    return kHostsNotRestored;
}

}  // namespace

int RestoreHostsFile(const std::string& hostsPath, const std::string& quarantineFolder, WindowsVersion version,
                     HostsFiles& files)
{
    const auto exists = [&files](const std::string& path) { return files.Exists(path); };
    if (!files.FolderExists(quarantineFolder) && !files.CreateFolder(quarantineFolder))
        return Refuse(quarantineFolder, i18n::kMsgLogCannotCreateFolder);
    // Checked before anything is copied: a file that cannot be replaced
    // leaves no copy behind.
    if (!files.Exists(hostsPath))
        return Refuse(hostsPath, i18n::kMsgLogCannotMove);
    if (files.IsReadOnly(hostsPath))
        return Refuse(hostsPath, i18n::kMsgLogHostsReadOnly);

    std::string saved = quarantineFolder + "\\" + kSavedName;
    if (!MakeNameUnique(&saved, exists))
        return Refuse(hostsPath, i18n::kMsgLogHostsNotCopied);
    if (!files.CopyToNewFile(hostsPath, saved)) {
        files.Delete(saved);  // a failed copy may leave part of the file
        return Refuse(hostsPath, i18n::kMsgLogHostsNotCopied);
    }
    if (!files.SameContent(hostsPath, saved)) {
        files.Delete(saved);
        return Refuse(hostsPath, i18n::kMsgLogHostsCopyDiffers);
    }

    std::string fresh = hostsPath + kNewFileSuffix;
    if (!MakeNameUnique(&fresh, exists)) {
        files.Delete(saved);
        return Refuse(hostsPath, i18n::kMsgLogCannotMove);
    }
    if (!files.WriteNewFile(fresh, DefaultHostsText(version)) || !files.Replace(fresh, hostsPath)) {
        files.Delete(fresh);  // the name was free: whatever is there now is the restore's
        files.Delete(saved);
        return Refuse(hostsPath, i18n::kMsgLogCannotMove);
    }
    LogFormat("%s %s\n", hostsPath.c_str(), i18n::Message(i18n::kMsgLogMoved));
    // The restore has happened: a description that cannot be written is not
    // worth undoing it for.
    files.AppendText(quarantineFolder + "\\" + kDescriptionFile,
                     DescriptionLine(std::string(FileNameOf(saved)), hostsPath));
    return kHostsRestored;
}

}  // namespace zorva::hosts
