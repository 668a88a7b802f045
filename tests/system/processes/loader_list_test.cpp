// tests/system/processes/loader_list_test.cpp
// The loader-list walk over a process memory the test lays out: the list as
// the loader keeps it, and lists that loop, break or never end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "common/byte_order.h"
#include "system/processes/loader_list.h"
#include "system/processes/process_limits.h"

namespace zorva::processes {
namespace {

constexpr uint32_t kMemoryStart = 0x10000;
constexpr uint32_t kPeb = 0x10000;
constexpr uint32_t kLoaderData = 0x11000;
// The list head lies at offset 0x0C in the loader data. An empty list's head points to itself.
constexpr uint32_t kListHead = kLoaderData + 0x0C;
constexpr uint32_t kFirstEntry = 0x12000;
constexpr uint32_t kEntryStride = 0x40;
constexpr uint32_t kPaths = 0x20000;
// Far beyond the 0x60000 bytes mapped from kMemoryStart, so any read there fails.
constexpr uint32_t kUnmapped = 0x70000000;

class FakeMemory : public ProcessMemory {
public:
    // Zero-filled bytes covering addresses 0x10000 to 0x6FFFF.
    FakeMemory() : bytes_(0x60000) {}
    bool Read(uint32_t address, void* buffer, uint32_t length) override
    {
        // The offset is checked before the remaining length is compared with length, so nothing
        // wraps. For example, address 0x6FFFC with length 8 gives offset 0x5FFFC and leaves 4
        // bytes. That is fewer than 8, so the read fails.
        if (address < kMemoryStart || address - kMemoryStart > bytes_.size() ||
            bytes_.size() - (address - kMemoryStart) < length)
            return false;
        for (uint32_t refused : refused_) {
            // A read fails when the refused address lies anywhere in [address, address + length).
            // The unsigned subtraction wraps for refused addresses below address, which makes them
            // fail the test.
            if (refused >= address && refused - address < length)
                return false;
        }
        std::memcpy(buffer, &bytes_[address - kMemoryStart], length);
        return true;
    }
    // Values are stored little-endian.
    void Put32(uint32_t address, uint32_t value) { StoreLe32(&bytes_[address - kMemoryStart], value); }
    void Put16(uint32_t address, uint16_t value) { StoreLe16(&bytes_[address - kMemoryStart], value); }
    // Reads that touch this address fail (a page the process gave back).
    void Refuse(uint32_t address) { refused_.push_back(address); }

private:
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> refused_;
};

uint32_t Entry(size_t index)
{
    // Entries lie 0x40 bytes apart. For example, Entry(2) is 0x12080.
    return kFirstEntry + static_cast<uint32_t>(index) * kEntryStride;
}

// The environment block, the loader data and a load-order list of the given
// paths, closed at its head.
void LayOut(FakeMemory& memory, const std::vector<std::u16string>& paths)
{
    // Offset 0x0C of the environment block holds the loader data address.
    memory.Put32(kPeb + 0x0C, kLoaderData);
    memory.Put32(kListHead, paths.empty() ? kListHead : Entry(0));
    uint32_t text = kPaths;
    for (size_t i = 0; i < paths.size(); ++i) {
        // The forward link sits at offset 0 of each entry. The last entry links back to the head,
        // which closes the list.
        memory.Put32(Entry(i), i + 1 < paths.size() ? Entry(i + 1) : kListHead);
        // Offset 0x24 holds the path length in bytes and offset 0x28 its address. For example,
        // u"a.dll" gets length 10.
        memory.Put16(Entry(i) + 0x24, static_cast<uint16_t>(2 * paths[i].size()));
        memory.Put32(Entry(i) + 0x28, text);
        for (char16_t unit : paths[i]) {
            memory.Put16(text, unit);
            text += 2;
        }
        // Leaves a zero unit after each path, so the paths lie one after another with a terminator
        // between them.
        text += 2;
    }
}

TEST(LoaderListTest, WalksTheLoadOrderListAndKeepsWhatItReadWhenTheListBreaks)
{
    const std::u16string exe = u"C:\\Program Files\\App\\app.exe";
    const std::u16string ntdll = u"C:\\WINDOWS\\system32\\ntdll.dll";
    const std::u16string kernel = u"C:\\WINDOWS\\system32\\kernel32.dll";
    // The exe path's bytes plus its 2-byte terminator, matching how LayOut advances text. This is
    // where the ntdll path starts.
    const uint32_t ntdllText = kPaths + 2 * static_cast<uint32_t>(exe.size()) + 2;
    using Paths = std::vector<std::u16string>;
    struct Case {
        const char* list;
        std::function<void(FakeMemory&)> change;
        Paths expected;
    };
    // A link back to an earlier entry or to itself ends the walk without repeating a path. An
    // unreadable link or path ends it there and keeps what was read. An empty path or a null path
    // address skips that entry, and the walk goes on.
    const Case cases[] = {
        {"closed at its head", [](FakeMemory&) {}, {exe, ntdll, kernel}},
        {"the last entry links back to the second",
         [](FakeMemory& m) { m.Put32(Entry(2), Entry(1)); },
         {exe, ntdll, kernel}},
        {"an entry links to itself", [](FakeMemory& m) { m.Put32(Entry(1), Entry(1)); }, {exe, ntdll}},
        {"the second entry cannot be read", [](FakeMemory& m) { m.Put32(Entry(0), kUnmapped); }, {exe}},
        {"a null link", [](FakeMemory& m) { m.Put32(Entry(1), 0); }, {exe, ntdll}},
        {"the second path cannot be read", [](FakeMemory& m) { m.Put32(Entry(1) + 0x28, kUnmapped); }, {exe}},
        {"the second path's last page is gone", [ntdllText](FakeMemory& m) { m.Refuse(ntdllText + 10); }, {exe}},
        {"an entry without a path", [](FakeMemory& m) { m.Put16(Entry(1) + 0x24, 0); }, {exe, kernel}},
        {"an entry with a null path address", [](FakeMemory& m) { m.Put32(Entry(1) + 0x28, 0); }, {exe, kernel}},
        {"no loader data yet (a process still starting)", [](FakeMemory& m) { m.Put32(kPeb + 0x0C, 0); }, {}},
        {"the environment block cannot be read", [](FakeMemory& m) { m.Refuse(kPeb + 0x0C); }, {}},
        {"the list head cannot be read", [](FakeMemory& m) { m.Refuse(kListHead); }, {}},
    };
    for (const Case& c : cases) {
        FakeMemory memory;
        LayOut(memory, {exe, ntdll, kernel});
        c.change(memory);
        EXPECT_EQ(LoadedModulePaths(memory, kPeb), c.expected) << c.list;
    }
}

TEST(LoaderListTest, AListThatNeverEndsStopsAtTheModuleLimit)
{
    FakeMemory memory;
    LayOut(memory, {u"a.dll"});
    const size_t entries = kMaxLoadedModules + 100;
    for (size_t i = 0; i < entries; ++i) {
        // Every entry links forward, so the walk never returns to the head or revisits an entry.
        // Only the module limit can end it.
        memory.Put32(Entry(i), Entry(i + 1));  // never back at the head
        // Each entry points at the same 10-byte path at kPaths.
        memory.Put16(Entry(i) + 0x24, 10);
        memory.Put32(Entry(i) + 0x28, kPaths);
    }
    EXPECT_EQ(LoadedModulePaths(memory, kPeb).size(), kMaxLoadedModules);
}

}  // namespace
}  // namespace zorva::processes
