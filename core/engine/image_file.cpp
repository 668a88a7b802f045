// core/engine/image_file.cpp
#include "core/engine/image_file.h"

#include <cstdio>
#include <memory>
#include <new>

#include "core/engine/pe_limits.h"

namespace zorva::engine {
namespace {

struct FileCloser {
    // The unique_ptr closes the file on every return path below.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

LoaderError ReadImageFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return LoaderError::kCannotOpen;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return LoaderError::kCannotOpen;
    const long length = std::ftell(file.get());
    if (length < 0)
        return LoaderError::kCannotOpen;
    // The length is checked before any allocation, so an oversized file gives kInvalidImage rather
    // than an allocation attempt.
    if (static_cast<unsigned long>(length) > kMaxImageFileLength)
        return LoaderError::kInvalidImage;
    if (std::fseek(file.get(), 0, SEEK_SET) != 0)
        return LoaderError::kOther;

    std::vector<uint8_t> content;
    try {
        // A failed allocation becomes kOther and leaves `bytes` unchanged.
        content.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        return LoaderError::kOther;
    }
    // An empty file skips the read and yields an empty vector with kNone; a short read gives
    // kOther, and `bytes` is assigned only after a full read.
    if (length != 0 && std::fread(content.data(), 1, content.size(), file.get()) != content.size())
        return LoaderError::kOther;
    *bytes = std::move(content);
    return LoaderError::kNone;
}

}  // namespace zorva::engine
