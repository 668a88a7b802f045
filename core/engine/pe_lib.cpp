// core/engine/pe_lib.cpp
#include "core/engine/pe_lib.h"

#include <atomic>

#include "core/engine/engine_api.h"
#include "core/engine/image_file.h"
#include "core/engine/pe_exports.h"
#include "core/engine/pe_limits.h"

namespace zorva::engine {
namespace {

std::atomic<uint32_t> g_nextImageId{1};

uint32_t NextImageId()
{
    // fetch_add wraps from 0xFFFFFFFF to 0, and that 0 is skipped by taking the next value.
    // Identifiers are not checked against images still loaded.
    uint32_t id = g_nextImageId.fetch_add(1);
    if (id == 0)  // after a wrap; 0 means "no image"
        id = g_nextImageId.fetch_add(1);
    return id;
}

}  // namespace

bool PE_ExportList::Find(const std::string& name, uint32_t* address) const
{
    // A linear scan in insertion order with an exact, case-sensitive match.
    for (const Entry& entry : entries_) {
        if (entry.name == name) {
            *address = entry.address;
            return true;
        }
    }
    return false;
}

void PE_ExportList::Add(const std::string& name, uint32_t address)
{
    // Longer names are not stored, so every lookup of one runs FindExport again.
    if (name.size() <= kMaxExportNameLength)
        entries_.push_back({name, address});
}

PE_Lib::~PE_Lib()
{
    // Unmaps each image still held. The PE_File objects are destroyed with the vector.
    for (auto& file : files_)
        UnmapImage(allocator_, &file->image);
}

LoaderError PE_Lib::Load(const std::string& path, uint32_t* id)
{
    std::vector<uint8_t> bytes;
    LoaderError error = ReadImageFile(path, &bytes);
    if (error != LoaderError::kNone)
        return error;
    return LoadFromBytes(path, bytes.data(), bytes.size(), id);
}

LoaderError PE_Lib::LoadFromBytes(const std::string& path, const uint8_t* data, size_t length, uint32_t* id)
{
    auto file = std::make_unique<PE_File>();
    // MapImage frees its own blocks on failure, so nothing needs undoing here.
    LoaderError error = MapImage(data, length, allocator_, &file->image);
    if (error != LoaderError::kNone)
        return error;

    uint32_t entry = 0;
    // Only the name list's first exported name decides. kUnusable keeps the image but leaves the
    // entry out of the export list.
    switch (FindExport(file->image, kInitDllName, &entry)) {
    case ExportLookup::kFound:
        file->exports.Add(kInitDllName, entry);
        break;
    case ExportLookup::kUnusable:
        break;  // mapped, but Load engine will not find an entry to call
    case ExportLookup::kAbsent:
    case ExportLookup::kInvalid:
        UnmapImage(allocator_, &file->image);
        return LoaderError::kInvalidImage;
    }

    // An identifier is taken only after success, so a refused image uses none.
    file->id = NextImageId();
    file->path = path;
    *id = file->id;
    files_.push_back(std::move(file));
    return LoaderError::kNone;
}

bool PE_Lib::Unload(uint32_t id)
{
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        if ((*it)->id == id) {
            UnmapImage(allocator_, &(*it)->image);
            // Erasing the unique_ptr destroys the PE_File after its blocks are freed.
            files_.erase(it);
            return true;
        }
    }
    return false;
}

PE_File* PE_Lib::FindFile(uint32_t id)
{
    for (auto& file : files_)
        if (file->id == id)
            return file.get();
    return nullptr;
}

const PE_File* PE_Lib::Find(uint32_t id) const
{
    for (const auto& file : files_)
        if (file->id == id)
            return file.get();
    return nullptr;
}

bool PE_Lib::GetExport(uint32_t id, const std::string& name, uint32_t* address)
{
    PE_File* file = FindFile(id);
    if (file == nullptr)
        return false;
    // The cache is checked first. Only kFound results are cached, so a failed name is looked up in
    // the directory again on every call.
    if (file->exports.Find(name, address))
        return true;
    uint32_t found = 0;
    if (FindExport(file->image, name, &found) != ExportLookup::kFound)
        return false;
    file->exports.Add(name, found);
    *address = found;
    return true;
}

}  // namespace zorva::engine
