// core/engine/engine_file_version_win32.h
// The engine file's version from its version resource.
#pragma once

#include <string>

#include "core/engine/engine_versions.h"

namespace zorva::engine {

// The numeric file version; false when the file has none (no resource, or
// all four parts 0).
bool ReadFileVersion(const std::string& path, FileVersion* version);

// The "\StringFileInfo\000004e4\ProductVersion" text; empty when absent.
std::string ReadProductVersion(const std::string& path);

// "%u.%02u.%u.%05u" of the numeric version, else the product version text,
// else empty.
std::string EngineFileVersionText(const std::string& path);

}  // namespace zorva::engine
