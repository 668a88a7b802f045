// tests/fuzz/cure_journal/cure_journal_fuzz.cpp
// Any bytes as a cure journal: reading never goes outside the bytes (the
// sanitizers watch), and what was read writes back into a journal that reads
// back with the same entries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "system/registry_cure/journal_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zorva::registry_cure;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CureJournal journal;
    std::string systemDirectory;
    LoadCureJournal(bytes, &journal, &systemDirectory);
    const std::string written = SaveCureJournal(journal, systemDirectory);
    CureJournal again;
    std::string againDirectory;
    if (!LoadCureJournal(written, &again, &againDirectory) || again.entries.size() != journal.entries.size() ||
        SaveCureJournal(again, againDirectory) != written)
        std::abort();
    return 0;
}
