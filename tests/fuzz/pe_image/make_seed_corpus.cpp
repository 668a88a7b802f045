// tests/fuzz/pe_image/make_seed_corpus.cpp
// Writes the seed corpus of the pe_image fuzz target (checked in under
// corpus/): small valid images made by the test PE builder. Run by hand after
// the builder changes: make_seed_corpus <folder>.
#include <cstdio>
#include <string>

#include "tests/core/engine/database_files.h"
#include "tests/core/engine/pe_builder.h"

int main(int argc, char** argv)
{
    using namespace zorva::test;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_corpus <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];

    WriteBytes(folder + "/engine_like.dll", EngineLikeImage().Build());
    WriteBytes(folder + "/prefixed_entry.dll", EngineLikeImage({{"_ZORVA_InitDll", 0x1010}}).Build());
    WriteBytes(folder + "/forwarded_entry.dll", EngineLikeImage({{"ZORVA_InitDll", 0x3008}}).Build());

    PeBuilder plain;
    plain.AddSection(".text", 0x1000, 0x40, 0x60000020, std::vector<uint8_t>(0x40, 0xC3));
    plain.AddExports(0x2000, {{"ZORVA_InitDll", 0x1000}});
    WriteBytes(folder + "/no_relocations.dll", plain.Build());

    PeBuilder high;
    high.AddSection(".data", 0x10000, 0x100, 0xC0000040, {0x01, 0x10, 0, 0});
    high.AddRelocations(0x20000, {{0x10000, {0x1000, 0x0000}}});
    high.AddExports(0x21000, {{"ZORVA_InitDll_", 0x10010}});
    WriteBytes(folder + "/high_relocation.dll", high.Build());

    PeBuilder odd;
    odd.sectionAlignment = 0x300;
    odd.AddSection(".raw", 0x300, 0, 0x40000040, std::vector<uint8_t>(0x180, 0x41));
    odd.AddSection(".bss", 0x900, 0x10, 0xC0000080, {});
    WriteBytes(folder + "/odd_alignment.dll", odd.Build());
    return 0;
}
