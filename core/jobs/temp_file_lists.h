// core/jobs/temp_file_lists.h
// The temporary files that jobs create (names "zrv*.tmp" in the temporary
// folder) and the list file "tmp.files"N in the program folder that names
// them while they exist, so that a run that crashed can be cleaned up by the
// next one. Platform-independent; the files are reached through a seam.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zorva::jobs {

// List files are "tmp.files" followed by 0 to kMaxTempListFiles - 1.
constexpr int kMaxTempListFiles = 1000;
constexpr char kTempListBaseName[] = "tmp.files";

class TempFileSystem {
public:
    virtual ~TempFileSystem() = default;
    virtual bool Exists(const std::string& path) = 0;
    // False when the file cannot be read; `text` is then untouched.
    virtual bool ReadText(const std::string& path, std::string* text) = 0;
    virtual bool WriteText(const std::string& path, const std::string& text) = 0;
    virtual void Delete(const std::string& path) = 0;
    // The path with its folder part in long form (NT family); unchanged elsewhere.
    virtual std::string LongFolderForm(const std::string& path) { return path; }
};

// programFolder ends with a backslash.
std::string TempListFileName(const std::string& programFolder, int number);

// A list line names a file we may delete: 6 characters or more, and its file
// name (after the last backslash or slash) starts with "zrv" and ends with
// ".tmp", ignoring case. Nothing else is ever deleted through a list file.
bool IsListedTempFile(const std::string& line);

// Deletes every listed temporary file of the list file, then the list file;
// files that could not be deleted stay in it.
void ProcessTempListFile(TempFileSystem* files, const std::string& listFile);

// The first "tmp.files"N of the program folder that does not exist. When no
// other instance runs, each existing list file met on the way is processed
// (a crash left it), so its name is free again and becomes this run's.
// Empty when every name is taken.
std::string PickTempListFile(TempFileSystem* files, const std::string& programFolder, bool anotherInstance);

class TempFileLists {
public:
    // `postTempList` posts the temp-list request to the task thread.
    TempFileLists(TempFileSystem* files, std::string listFile, std::function<void()> postTempList);

    const std::string& ListFile() const { return listFile_; }

    // Add temporary file: to the existing list, or to the removed list when
    // `removed`; the list file is rewritten by the temp-list request.
    void Add(const std::string& name, bool removed);

    // The temp-list request: drops the removed names from the existing list
    // and writes the existing names, one per line ending in "\n", to the list
    // file; deletes the list file when none remain.
    void WriteListFile();

    // At exit: keeps the list file current, then deletes the temporary files
    // it names and the list file. What could not be deleted stays listed (in
    // the file and in Existing()) for the next run.
    void DeleteRunFiles();

    std::vector<std::string> Existing() const;

private:
    TempFileSystem* files_;
    std::string listFile_;
    std::function<void()> postTempList_;
    mutable std::mutex lock_;
    std::vector<std::string> existing_;
    std::vector<std::string> removed_;
};

}  // namespace zorva::jobs
