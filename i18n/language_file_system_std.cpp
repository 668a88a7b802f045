// i18n/language_file_system_std.cpp
#include <filesystem>
#include <fstream>
#include <system_error>

#include "i18n/language_file_system.h"

namespace zorva::i18n {

namespace {

class StreamByteSource : public ByteSource {
public:
    explicit StreamByteSource(const std::string& path) : stream_(path, std::ios::binary) {}
    bool IsOpen() const { return stream_.is_open(); }
    size_t Read(uint8_t* buffer, size_t size) override
    {
        // Once the stream has failed, including at the end after a short read, every call returns
        // 0. The bytes of the short read itself are returned first, through `gcount`.
        if (!stream_) return 0;
        stream_.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
        return static_cast<size_t>(stream_.gcount());
    }

private:
    std::ifstream stream_;
};

}  // namespace

std::string StdLanguageFileSystem::CompletePath(const std::string& path) const
{
    const std::filesystem::path given(path);
    // An empty path, an absolute path, or having no program folder leaves the path unchanged.
    if (path.empty() || given.is_absolute() || programFolder_.empty()) return path;
    return (std::filesystem::path(programFolder_) / given).string();
}

std::unique_ptr<ByteSource> StdLanguageFileSystem::OpenForReading(const std::string& path)
{
    std::error_code error;
    // The `error_code` overload makes a missing path give false instead of throwing. Folders are
    // refused here as well.
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    auto source = std::make_unique<StreamByteSource>(path);
    if (!source->IsOpen()) return nullptr;
    return source;
}

bool StdLanguageFileSystem::FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::vector<std::string> StdLanguageFileSystem::ProgramFolderFiles()
{
    std::vector<std::string> files;
    std::error_code error;
    // An empty program folder lists the current directory.
    const std::string folder = programFolder_.empty() ? "." : programFolder_;
    // The `error_code` forms never throw. The first iteration error ends the loop, and the files
    // found so far are kept.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        // Entries whose type cannot be read are left out.
        if (it->is_regular_file(typeError)) files.push_back(it->path().string());
    }
    return files;
}

}  // namespace zorva::i18n
