// system/processes/loader_list.cpp
#include "system/processes/loader_list.h"

#include <set>

#include "common/byte_order.h"
#include "system/processes/process_limits.h"

namespace zorva::processes {
namespace {

// Offsets of the 32-bit layout.
constexpr uint32_t kPebLoaderDataOffset = 0x0C;
// The head is a list link inside the loader data itself, so an entry whose next link leads back to
// this address ends the walk.
constexpr uint32_t kLoaderDataLoadOrderListOffset = 0x0C;
constexpr uint32_t kEntryNextOffset = 0x00;
constexpr uint32_t kEntryFullPathLengthOffset = 0x24;  // bytes, without terminator
constexpr uint32_t kEntryFullPathAddressOffset = 0x28;
// Each entry is read once, from its start through the path address field: 0x2C bytes, all the walk
// needs.
constexpr uint32_t kEntryFieldsRead = kEntryFullPathAddressOffset + 4;

// The word is decoded as little-endian, so the target's memory reads the same whatever the host.
bool ReadWord(ProcessMemory& memory, uint32_t address, uint32_t* word)
{
    uint8_t bytes[4];
    if (!memory.Read(address, bytes, sizeof bytes))
        return false;
    *word = LoadLe32(bytes);
    return true;
}

}  // namespace

std::vector<std::u16string> LoadedModulePaths(ProcessMemory& memory, uint32_t pebAddress)
{
    std::vector<std::u16string> paths;
    uint32_t loaderData = 0;
    if (!ReadWord(memory, pebAddress + kPebLoaderDataOffset, &loaderData) || loaderData == 0)
        return paths;  // a process that has not started yet has no loader data
    const uint32_t head = loaderData + kLoaderDataLoadOrderListOffset;
    uint32_t entry = 0;
    if (!ReadWord(memory, head, &entry))
        return paths;
    std::set<uint32_t> seen;
    // The set serves twice: an entry inserted a second time fails the insert and ends a cycle, and
    // its size caps the walk at kMaxLoadedModules; a null link ends the walk as well.
    while (entry != head && entry != 0 && seen.size() < kMaxLoadedModules && seen.insert(entry).second) {
        uint8_t fields[kEntryFieldsRead];
        if (!memory.Read(entry, fields, sizeof fields))
            break;
        // The lowest bit is cleared so an odd byte count cannot split a UTF-16 unit, e.g. 0x25
        // reads 0x24 bytes, 18 units.
        const uint32_t pathLength = LoadLe16(fields + kEntryFullPathLengthOffset) & ~1u;
        const uint32_t pathAddress = LoadLe32(fields + kEntryFullPathAddressOffset);
        if (pathLength != 0 && pathAddress != 0) {
            std::vector<uint8_t> bytes(pathLength);
            // A path that cannot be read ends the walk instead of skipping the entry; the paths
            // collected so far are returned.
            if (!memory.Read(pathAddress, bytes.data(), pathLength))
                break;
            std::u16string path(pathLength / 2, u'\0');
            for (size_t i = 0; i < path.size(); ++i)
                path[i] = static_cast<char16_t>(LoadLe16(&bytes[2 * i]));
            paths.push_back(std::move(path));
        }
        // The next link is the entry's first field, so an entry's address is also the address its
        // successor is reached from.
        entry = LoadLe32(fields + kEntryNextOffset);
    }
    return paths;
}

}  // namespace zorva::processes
