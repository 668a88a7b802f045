// config/command_line/command_line_system.h
// What the command line needs from the operating system, behind one seam:
// the files it reads and deletes (list file, object file), the debug file,
// the system temporary folder, the local clock, the shell (help file) and
// starting a program (the updater). The start-up installs the Win32 one
// (command_line_system_win32.h); tests install their own.
// Platform-independent.
#pragma once

#include <string>

#include "util/local_date_time.h"

namespace zorva::config {

// Local date and time as the calendar shows them.
using zorva::LocalDateTime;

class CommandLineSystem {
public:
    virtual ~CommandLineSystem() = default;

    virtual bool Exists(const std::string& path) const = 0;
    virtual bool IsFolder(const std::string& path) const = 0;
    // The whole file; false when it cannot be opened or read.
    virtual bool ReadWholeFile(const std::string& path, std::string* bytes) const = 0;
    virtual bool RemoveFile(const std::string& path) = 0;
    // Creates the file anew (or truncates it) with these bytes.
    virtual bool RewriteFile(const std::string& path, const std::string& bytes) = 0;
    // The system temporary folder, with a trailing backslash.
    virtual std::string TemporaryFolder() const = 0;
    virtual LocalDateTime Now() const = 0;
    // Opens a document with the shell's verb "open".
    virtual bool OpenWithShell(const std::string& path) = 0;
    // Starts a program with these arguments without waiting for it.
    virtual bool StartProgram(const std::string& path, const std::string& arguments) = 0;
};

// The installed system. Until one is installed, a system without files,
// shell or programs stands in (every call fails, the clock reads zero).
CommandLineSystem& CommandLineSys();
// Installs `system` (not owned; null restores the stand-in) and returns the previous one.
CommandLineSystem* SetCommandLineSystem(CommandLineSystem* system);

}  // namespace zorva::config
