// core/engine/image_file.h
// Reads a whole image file into memory for the loader. Platform-independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/loader_error.h"

namespace zorva::engine {

// kCannotOpen when the file cannot be opened, kInvalidImage when it is larger
// than kMaxImageFileLength, kOther on a read error. `bytes` is untouched on
// failure.
LoaderError ReadImageFile(const std::string& path, std::vector<uint8_t>* bytes);

}  // namespace zorva::engine
