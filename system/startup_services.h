// system/startup_services.h
// Three services the start-up runs once: letting code run from data pages
// (the engine image is mapped by the program itself), collecting the Windows
// paging files (they cannot be opened while Windows runs, so the scan job
// skips them), and the copies of the Copy: option into the quarantine folder.
// The parsing and the copy-list walk are platform-independent; the platform
// calls live in startup_services_win32.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zorva::startup_services {

// At most this many bytes of the PagingFiles value are read.
constexpr size_t kMaxPagingFilesValue = 4160;
// A paging-file path holds at most 259 characters.
constexpr size_t kMaxPagingFilePath = 259;
// The suffix of a copy in the quarantine folder.
constexpr char kQuarantineSuffix[] = ".zvq";

// Start-up step 1.
void AllowDataExecution();

// Start-up step 18: the 9x method on platform 1, the NT method on platform 2
// (the GetVersionEx platform id). True when the paging files could be read.
bool CollectPagingFiles(unsigned platformId);

// The scan job: true when `path` names a collected paging file (same length,
// case ignored).
bool IsPagingFile(const char* path);

// The paging files collected so far (in order).
const std::vector<std::string>& PagingFiles();
// Replaces the list (start-up and tests); empty clears it.
void SetPagingFiles(std::vector<std::string> files);

// The walk over a REG_MULTI_SZ PagingFiles value: each string up to its first
// blank; a string without a blank, an empty string or the end of the data ends
// the walk.
std::vector<std::string> ParsePagingFilesValue(const char* data, size_t length);

// The lines of a copy list: split at line feeds, a carriage return at the
// end of a line dropped (lines may end in CR LF or LF alone, the last one may
// have no end), empty lines skipped.
std::vector<std::string> CopyListLines(const std::string& text);
// The quarantine target of a listed file: folder + name from its last
// backslash on (a backslash put in front when it has none) + ".zvq".
std::string QuarantineTarget(const std::string& quarantineFolder, const std::string& line);

// Start-up step 24: copies every file of the list into the quarantine folder
// and logs "Copy %s to %s - OK" or "... - Error" for each. A list that cannot
// be read is ignored. The Win32 form uses the real file reading and
// CopyFileThroughMapping.
void CopyListedFiles(const std::string& listFile, const std::string& quarantineFolder);
void CopyListedFiles(const std::string& listFile, const std::string& quarantineFolder,
                     const std::function<bool(const std::string& path, std::string* text)>& readFile,
                     const std::function<bool(const std::string& source, const std::string& target)>& copy);

}  // namespace zorva::startup_services
