// report/log_platform.h
// What the log needs from the operating system, behind one seam: the file it
// appends to, folders, the environment, the documents folder, code-page
// conversion and the facts of the run header. The start-up installs the Win32
// implementation (log_platform_win32.h); tests supply their own.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "report/os_name.h"

#include "util/local_date_time.h"

namespace zorva::report {

// An open log file. Every write goes to the end of the file, also when another
// process appended in the meantime.
class LogStream {
public:
    virtual ~LogStream() = default;
    virtual bool Write(const char* data, size_t length) = 0;
    virtual bool Flush() = 0;
};

using zorva::LocalDateTime;

class LogPlatform {
public:
    virtual ~LogPlatform() = default;

    // False when the variable does not exist.
    virtual bool GetEnvironment(const std::string& name, std::string* value) const = 0;
    // The user's documents folder, without creating it; false when the system
    // cannot name it.
    virtual bool DocumentsFolder(std::string* folder) const = 0;
    virtual bool IsFolder(const std::string& path) const = 0;
    virtual bool Exists(const std::string& path) const = 0;
    // Creates one folder whose parent exists.
    virtual bool CreateFolder(const std::string& path) = 0;

    // Opens `path` for appending, creating it when missing, sharing reading and
    // writing with others. On failure null, with the system error in `error`.
    virtual std::unique_ptr<LogStream> OpenAppend(const std::string& path, uint32_t* error) = 0;
    // Empties the file (creating it when missing).
    virtual bool Truncate(const std::string& path) = 0;
    // The file's length; false when it cannot be opened for reading.
    virtual bool FileLength(const std::string& path, uint64_t* length) = 0;
    // `length` bytes from `offset`; false when they cannot all be read.
    virtual bool ReadRange(const std::string& path, uint64_t offset, size_t length, std::string* bytes) = 0;
    // Gives the file `bytes` (unchanged) as a whole: they are written to a
    // temporary file in the same folder, which takes the file's place only
    // once it is complete. False when that fails at any point; the file then
    // holds what it held before and no temporary file is left.
    virtual bool Rewrite(const std::string& path, const std::string& bytes) = 0;

    // The system's text for an error code, without a trailing line end.
    virtual std::string SystemErrorText(uint32_t error) const = 0;
    // ANSI text converted to the OEM code page.
    virtual std::string ToOem(const std::string& text) const = 0;

    virtual LocalDateTime Now() const = 0;
    virtual bool ComputerName(std::string* name) const = 0;
    virtual bool UserName(std::string* name) const = 0;
    // The facts the operating-system name is built from.
    virtual OsVersionData OsVersion() const = 0;
};

}  // namespace zorva::report
