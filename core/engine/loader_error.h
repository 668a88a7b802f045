// core/engine/loader_error.h
// What can go wrong while mapping an image, and the load result each error
// becomes. Platform-independent.
#pragma once

#include <cstdint>

namespace zorva::engine {

enum class LoaderError {
    kNone,
    kNoMemory,      // a section block could not be allocated
    kCannotOpen,    // the file cannot be opened
    kInvalidImage,  // headers, sections, relocations or exports are not valid
    kOther,         // any other failure (a read error, a protection change)
};

// Results of Load engine.
enum EngineLoadResult : int32_t {
    kLoadOk = 0,
    kLoadNoMemory = 1,
    kLoadCannotOpen = 2,
    kLoadInvalidImage = 3,
    kLoadInitDllNotFound = 4,
    kLoadInitDllFailed = 5,
    kLoadApiMismatch = 6,
    kLoadNoEngineObject = -1,
    kLoadOther = 255,
};

constexpr EngineLoadResult LoadResultFromLoaderError(LoaderError error)
{
    switch (error) {
    case LoaderError::kNone: return kLoadOk;
    case LoaderError::kNoMemory: return kLoadNoMemory;
    case LoaderError::kCannotOpen: return kLoadCannotOpen;
    case LoaderError::kInvalidImage: return kLoadInvalidImage;
    case LoaderError::kOther: break;
    }
    return kLoadOther;
}

}  // namespace zorva::engine
