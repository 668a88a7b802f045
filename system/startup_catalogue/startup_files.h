// system/startup_catalogue/startup_files.h
// The file system as path extraction sees it. The Win32 implementation asks
// Windows (startup_files_win32.cpp); tests answer from an in-memory list of
// files, so extraction is tested and fuzzed natively. Every call has a plain
// default, so a test overrides only what it looks at. Platform-independent.
#pragma once

#include <cstddef>
#include <string>

namespace zorva::startup {

class StartupFiles {
public:
    virtual ~StartupFiles() = default;
    // Exists and is not a directory.
    virtual bool IsFile(const std::string& /*path*/) { return false; }
    virtual bool IsDirectory(const std::string& /*path*/) { return false; }
    // The process's environment variables expanded.
    virtual std::string ExpandEnvironment(const std::string& text) { return text; }
    // `name` looked for the way Windows finds a program it starts, with the
    // system directory where the current directory would be; "" when not found.
    // The search never changes the process's current directory.
    virtual std::string SearchFile(const std::string& /*name*/) { return {}; }
    // The full path in long form (8.3 components expanded) when it exists.
    virtual std::string FullLongPath(const std::string& path) { return path; }
    // Up to `length` bytes from the start of the file; "" when it cannot be read.
    virtual std::string ReadFileStart(const std::string& /*path*/, size_t /*length*/) { return {}; }
};

}  // namespace zorva::startup
