// core/jobs/temp_file_lists_win32.h
// The temporary-file lists' files on Win32.
#pragma once

#include "core/jobs/temp_file_lists.h"

namespace zorva::jobs {

class Win32TempFileSystem final : public TempFileSystem {
public:
    // `ntFamily`: folder parts are turned into their long form.
    explicit Win32TempFileSystem(bool ntFamily) : ntFamily_(ntFamily) {}
    bool Exists(const std::string& path) override;
    bool ReadText(const std::string& path, std::string* text) override;
    bool WriteText(const std::string& path, const std::string& text) override;
    void Delete(const std::string& path) override;
    std::string LongFolderForm(const std::string& path) override;

private:
    bool ntFamily_;
};

}  // namespace zorva::jobs
