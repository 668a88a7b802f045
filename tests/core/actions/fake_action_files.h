// tests/core/actions/fake_action_files.h
// An in-memory file system for the actions, with the failures the actions
// must cope with: a file held open by another process, a delete that reports
// success and leaves the file, a write-protected medium, a full disk.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/actions/action_platform.h"

namespace zorva::actions {

// Keeps every file and folder in a map keyed by the exact path text, with no case folding or
// normalizing. Each entry gets a fresh index when added, and Identify reports it, so a path
// re-added by Swap no longer matches an identity taken before.
class FakeActionFiles : public ActionFiles {
public:
    struct Entry {
        std::string content;
        bool folder = false;
        uint64_t index = 0;
    };

    void AddFile(const std::string& path, const std::string& content)
    {
        // Replaces any entry at the path, content and index alike.
        entries_[path] = Entry{content, false, ++next_};
    }
    void AddFolder(const std::string& path) { entries_[path] = Entry{std::string(), true, ++next_}; }
    bool Has(const std::string& path) const { return entries_.count(path) != 0; }
    std::string Content(const std::string& path) const
    {
        const auto found = entries_.find(path);
        return found == entries_.end() ? std::string("<none>") : found->second.content;
    }
    // Replaces the file behind `path` by another one (a link to a decoy).
    void Swap(const std::string& path, const std::string& content) { AddFile(path, content); }

    std::set<std::string> inUse;                 // cannot be deleted, renamed or emptied
    std::set<std::string> deleteLies;            // the delete says yes and the file stays
    std::set<std::string> writeProtected;        // nothing there can change
    // The default, the largest size_t, lets every copy through.
    size_t freeBytes = static_cast<size_t>(-1);  // a copy larger than this fails half-way
    // Delete, Rename and CreateFolder log here before checking anything. A test may also point
    // RecordingEnvironment::sequence at it, so the startup calls land between the file operations.
    std::vector<std::string> calls;
    std::map<std::string, uint64_t> accessTimes;  // files without an entry have no readable time

    bool ReadAccessTime(const std::string& path, uint64_t* time) override
    {
        const auto found = accessTimes.find(path);
        if (found == accessTimes.end())
            return false;
        *time = found->second;
        return true;
    }
    // Needs only an existing entry; write protection is not consulted.
    bool WriteAccessTime(const std::string& path, uint64_t time) override
    {
        if (!Has(path))
            return false;
        accessTimes[path] = time;
        return true;
    }

    // Every identity has the same first two values and differs only by the entry's index.
    bool Identify(const std::string& path, FileIdentity* identity) override
    {
        const auto found = entries_.find(path);
        if (found == entries_.end())
            return false;
        *identity = FileIdentity{true, 7, found->second.index};
        return true;
    }
    bool Exists(const std::string& path) override { return Has(path); }
    // Has is checked first because operator[] would otherwise insert an empty entry for the
    // missing path.
    bool IsFolder(const std::string& path) override { return Has(path) && entries_[path].folder; }
    // The lie is checked before existence, so a path in deleteLies reports success even if it was
    // never there.
    bool Delete(const std::string& path) override
    {
        calls.push_back("delete " + path);
        if (deleteLies.count(path) != 0)
            return true;
        if (!Has(path) || inUse.count(path) != 0 || writeProtected.count(path) != 0)
            return false;
        entries_.erase(path);
        return true;
    }
    // Checks only existence and write protection, not inUse, so a file in use can still be
    // emptied. The running-file move test expects exactly that.
    bool DiscardContent(const std::string& path) override
    {
        if (!Has(path) || writeProtected.count(path) != 0)
            return false;
        entries_[path].content.clear();
        return true;
    }
    // Refuses an existing target; inUse and write protection are checked on the source only. The
    // entry is copied with its index before the erase, so the renamed file keeps its identity.
    bool Rename(const std::string& from, const std::string& to) override
    {
        calls.push_back("rename " + from + " " + to);
        if (!Has(from) || Has(to) || inUse.count(from) != 0 || writeProtected.count(from) != 0)
            return false;
        entries_[to] = entries_[from];
        entries_.erase(from);
        return true;
    }
    CopyResult CopyToNewFile(const std::string& from, const std::string& to) override
    {
        if (Has(to))
            return CopyResult::kFailed;
        return CopyOverFile(from, to);
    }
    // Names come from one counter shared by all calls, starting at 1. For folder C:\v and prefix
    // zrv, the first name is C:\v\zrv1.tmp, created empty.
    bool CreateTemporaryFile(const std::string& folder, const std::string& prefix, std::string* name) override
    {
        if (!FolderExists(folder))
            return false;
        *name = folder + "\\" + prefix + std::to_string(++temporaryCounter_) + ".tmp";
        AddFile(*name, std::string());
        return true;
    }
    // Checks run in this order: missing source, missing target folder, then space. The target's
    // write protection is not consulted, and an existing target is overwritten.
    CopyResult CopyOverFile(const std::string& from, const std::string& to) override
    {
        if (!Has(from))
            return CopyResult::kSourceMissing;
        if (!FolderExists(FolderOf(to)))
            return CopyResult::kFailed;
        const std::string content = entries_[from].content;
        if (content.size() > freeBytes) {
            // The disk ran full: the real copy removes its partial target.
            return CopyResult::kFailed;
        }
        AddFile(to, content);
        return CopyResult::kCopied;
    }
    // Makes a single level. It fails when the path already exists as anything or its parent is not
    // a folder, so nested folders need one call per level from the top down.
    bool CreateFolder(const std::string& path) override
    {
        calls.push_back("mkdir " + path);
        if (Has(path) || !FolderExists(FolderOf(path)))
            return false;
        AddFolder(path);
        return true;
    }
    // Creates the file when it is missing and appends the text unchanged, with no line ending
    // conversion. It never fails.
    bool AppendText(const std::string& path, const std::string& text) override
    {
        if (!Has(path))
            AddFile(path, std::string());
        entries_[path].content += text;
        return true;
    }
    bool IsWriteProtected(const std::string& path) override { return writeProtected.count(path) != 0; }
    size_t ReadHead(const std::string& path, uint8_t* buffer, size_t capacity, uint64_t* length) override
    {
        const std::string content = Content(path);
        const size_t n = content.size() < capacity ? content.size() : capacity;
        std::memcpy(buffer, content.data(), n);
        *length = content.size();
        return n;
    }
    std::string WindowsFolder() override { return "C:\\WINDOWS"; }

private:
    // Returns the text before the last backslash: C:\v\a.exe gives C:\v and C:\q gives C:. A path
    // without a backslash gives an empty string, which FolderExists never finds.
    static std::string FolderOf(const std::string& path)
    {
        const size_t slash = path.find_last_of('\\');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    bool FolderExists(const std::string& folder) const
    {
        // A drive root is always there.
        if (folder.size() == 2 && folder[1] == ':')
            return true;
        const auto found = entries_.find(folder);
        return found != entries_.end() && found->second.folder;
    }

    std::map<std::string, Entry> entries_;
    // Starts at 0, so the first entry gets index 1.
    uint64_t next_ = 0;
    int temporaryCounter_ = 0;
};

// The rest of the program as the actions see it, recording what they asked.
class RecordingEnvironment : public ActionEnvironment {
public:
    // Pairs of existing path and new name; a scheduled delete carries an empty new name.
    std::vector<std::pair<std::string, std::string>> scheduled;
    // When false, ScheduleAtRestart fails and records nothing.
    bool scheduleWorks = true;
    std::vector<ActionSound> sounds;
    // Only each box's text is kept.
    std::vector<std::string> boxes;
    int boxAnswer = -1;  // -1: the box's default
    std::vector<ActionQuestion> asked;
    std::vector<int> answers;  // the prompt window's answers, in order; Yes when they run out
    std::vector<ActionQuestion> askedWriteProtected;
    // Answers to the write-protected question, in order; No when they run out.
    std::vector<int> writeProtectedAnswers;
    std::vector<std::string> startupRepairs;
    std::vector<std::string> endedActions;         // "removed <path>" or "kept <path>"
    std::vector<std::string> startupCures;         // files cured in place, after their references
    std::vector<std::string>* sequence = nullptr;  // when set, the startup calls are also added here
    std::vector<std::string> internalErrors;
    // TerminateFileProcess succeeds only for this exact path. It is empty by default, so no real
    // path matches.
    std::string terminates;  // the path whose process is running
    std::vector<uint32_t> sleeps;
    // Returned as the engine result of every CureCopy call.
    int32_t copyCure = 0x8;
    std::vector<std::string> curedCopies;

    bool ScheduleAtRestart(const std::string& existing, const std::string& newName) override
    {
        if (!scheduleWorks)
            return false;
        scheduled.emplace_back(existing, newName);
        return true;
    }
    void RemoveStartupReferences(const std::string& path, bool deleting) override
    {
        startupRepairs.push_back((deleting ? "delete " : "keep ") + path);
        if (sequence)
            sequence->push_back("startup references " + path);
    }
    void EndFileAction(const std::string& path, bool fileRemoved) override
    {
        endedActions.push_back((fileRemoved ? "removed " : "kept ") + path);
        if (sequence)
            sequence->push_back("end " + endedActions.back());
    }
    void CureStartupReferences(const std::string& path) override
    {
        startupCures.push_back(path);
        if (sequence)
            sequence->push_back("cure startup references " + path);
    }
    bool TerminateFileProcess(const std::string& path) override { return path == terminates; }
    void Sleep(uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
    void PlayActionSound(ActionSound sound) override { sounds.push_back(sound); }
    int Box(const PromptBox& box) override
    {
        boxes.push_back(box.text);
        return boxAnswer == -1 ? box.defaultAnswer : boxAnswer;
    }
    int AskAction(const ActionQuestion& question) override
    {
        asked.push_back(question);
        if (answers.empty())
            return kPromptYes;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    int AskWriteProtected(const ActionQuestion& question) override
    {
        askedWriteProtected.push_back(question);
        if (writeProtectedAnswers.empty())
            return kPromptNo;
        const int answer = writeProtectedAnswers.front();
        writeProtectedAnswers.erase(writeProtectedAnswers.begin());
        return answer;
    }
    void InternalError(const std::string& text) override { internalErrors.push_back(text); }
    int32_t CureCopy(const std::string& copy) override
    {
        curedCopies.push_back(copy);
        return copyCure;
    }
};

}  // namespace zorva::actions
