// core/engine/pe_lib.h
// PE_Lib: the images the program mapped itself (the engine), each known by
// an identifier from a process-wide counter that starts at 1. Callers
// serialise Load and Unload (the engine lock does). Platform-independent:
// the memory comes from the SectionAllocator it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/loader_error.h"
#include "core/engine/pe_image.h"
#include "core/engine/section_allocator.h"

namespace zorva::engine {

// Names resolved so far and their addresses; later lookups read the list.
class PE_ExportList {
public:
    bool Find(const std::string& name, uint32_t* address) const;
    void Add(const std::string& name, uint32_t address);
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::string name;
        uint32_t address;
    };
    std::vector<Entry> entries_;
};

// One mapped image.
struct PE_File {
    uint32_t id = 0;
    std::string path;
    ImageRecord image;
    PE_ExportList exports;
};

class PE_Lib {
public:
    explicit PE_Lib(SectionAllocator& allocator) : allocator_(allocator) {}
    ~PE_Lib();
    PE_Lib(const PE_Lib&) = delete;
    PE_Lib& operator=(const PE_Lib&) = delete;

    // Reads and maps the image at `path` and resolves ZORVA_InitDll into its
    // export list. An image that exports none of the entry's three names is
    // unmapped and refused (kInvalidImage). One that exports the name only as
    // a forwarder or into unmapped memory stays mapped without the entry.
    LoaderError Load(const std::string& path, uint32_t* id);
    // The same for an image already in memory (`path` is only recorded).
    LoaderError LoadFromBytes(const std::string& path, const uint8_t* data, size_t length, uint32_t* id);

    // Unmaps the image; false when the identifier is unknown.
    bool Unload(uint32_t id);

    const PE_File* Find(uint32_t id) const;
    // The address of an export (naming rule of FindExport), cached in the
    // image's export list. False when the image or a usable export is absent.
    bool GetExport(uint32_t id, const std::string& name, uint32_t* address);

    size_t Count() const { return files_.size(); }

private:
    PE_File* FindFile(uint32_t id);

    SectionAllocator& allocator_;
    std::vector<std::unique_ptr<PE_File>> files_;
};

}  // namespace zorva::engine
