// bench/engine/engine_match_bench.cpp
// How fast the engine matches in-memory data: 1,000 random signatures of 16
// to 32 bytes (every tenth with a wildcard, every twentieth with a gap) plus
// the standard test file's signature, over 256 MiB of random bytes (none of
// them matches, so every byte is scanned). Prints MB/s of the best of five runs.
//
//   engine_match_bench [MiB] [runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "components/engine/matcher.h"
#include "components/engine/signature_store.h"
#include "tools/vdbc/vdb_source.h"

namespace {

// Zero-fills every block and turns a zero-size request into a one-byte one. Both callbacks ignore
// their first argument.
void* Allocate(void*, uint32_t size)
{
    return std::calloc(1, size == 0 ? 1 : size);
}

void Release(void*, void* memory)
{
    std::free(memory);
}

const zeng::Allocator kAllocator = {&Allocate, &Release, nullptr};

struct Memory {
    const uint8_t* data;
    uint64_t length;
};

// Copies at most `count` bytes starting at `offset`, clamped to what is left. With length 100,
// offset 90 and count 64 it copies and returns 10. At or past the end it returns 0.
int32_t ReadMemory(void* context, uint64_t offset, void* buffer, uint32_t count)
{
    const Memory* memory = static_cast<const Memory*>(context);
    if (offset >= memory->length)
        return 0;
    const uint64_t left = memory->length - offset;
    // `count` is widened for the comparison, so the narrowing cast happens only after `left` is
    // known to be below `count`.
    const uint32_t n = count < left ? count : static_cast<uint32_t>(left);
    std::memcpy(buffer, memory->data + offset, n);
    return static_cast<int32_t>(n);
}

// The fixed seed 2024 gives the same 1,000 signatures on every run, so builds and rates can be
// compared across runs.
std::string Source()
{
    std::mt19937 random(2024);
    std::string source;
    // The standard test file, kept XOR-ed as in the shipped database.
    source += "signature EICAR-Test-File\n kind infected\n xor 5A\n pattern "
              "02 6F 15 7B 0A 7F 1A 1B 0A 01 6E 06 0A 00 02 6F 6E 72 0A 04 73 6D 19 19 73 6D 27 7E 1F 13 19 1B 08 77 "
              "09 0E 1B 14 1E 1B 08 1E 77 1B 14 0E 13 0C 13 08 0F 09 77 0E 1F 09 0E 77 1C 13 16 1F 7B 7E 12 71 12 70\n"
              "end\n";
    for (int i = 0; i < 1000; ++i) {
        // `random() % 17` is 0 to 16, so patterns are 16 to 32 tokens long.
        const int length = 16 + static_cast<int>(random() % 17);
        source += "signature Bench." + std::to_string(i) + "\n kind infected\n pattern";
        for (int j = 0; j < length; ++j) {
            char token[16];
            if (i % 10 == 0 && j == length / 2)
                std::snprintf(token, sizeof(token), " ??");
            else if (i % 20 == 5 && j == length / 2)
                std::snprintf(token, sizeof(token), " [0-16]");
            else
                std::snprintf(token, sizeof(token), " %02X", static_cast<unsigned>(random() & 0xFF));
            source += token;
        }
        source += "\nend\n";
    }
    return source;
}

}  // namespace

int main(int argc, char** argv)
{
    // The defaults are 256 MiB of data and five runs.
    const uint64_t mebibytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    std::vector<vdbc::SignatureSource> signatures;
    std::string error;
    if (!vdbc::ParseSource(Source(), &signatures, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // `AddDatabaseImage` receives a separate malloc copy of the compiled image. This program never
    // frees that copy itself.
    std::vector<uint8_t> image = vdbc::WriteDatabase(vdbc::HeaderFields{}, signatures);
    uint8_t* owned = static_cast<uint8_t*>(std::malloc(image.size()));
    std::memcpy(owned, image.data(), image.size());
    zeng::SignatureStore store{};
    const int32_t count = zeng::AddDatabaseImage(&store, owned, static_cast<uint32_t>(image.size()), kAllocator);
    zeng::Matcher matcher{};
    const auto buildStart = std::chrono::steady_clock::now();
    // The count must be 1,001: the 1,000 bench signatures plus the test-file one. The timer
    // started just before covers only `BuildMatcher`, and the short-circuit skips the build when
    // the count is wrong.
    if (count != 1001 || !zeng::BuildMatcher(store, kAllocator, &matcher)) {
        std::fprintf(stderr, "cannot load the signatures (%d)\n", count);
        return 1;
    }
    const double buildMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - buildStart).count();

    // `mebibytes << 20` is always a multiple of 8, so the 8-byte fill covers every byte. Seed 7
    // makes the data identical between runs.
    std::vector<uint8_t> data(mebibytes << 20);
    std::mt19937_64 random(7);
    for (size_t i = 0; i + 8 <= data.size(); i += 8) {
        const uint64_t value = random();
        std::memcpy(&data[i], &value, 8);
    }
    Memory memory{data.data(), data.size()};
    const zeng::ByteSource source{&ReadMemory, data.size(), &memory};
    const zeng::ScanOptions options{true, nullptr};

    double best = 0;
    for (int run = 0; run < runs; ++run) {
        const zeng::Signature* found = nullptr;
        const auto start = std::chrono::steady_clock::now();
        const int32_t status = zeng::FindSignature(matcher, source, options, kAllocator, &found);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Random data should match nothing, so any match or any status other than `kScanDone` is
        // treated as an error.
        if (status != zeng::kScanDone || found != nullptr) {
            std::fprintf(stderr, "unexpected result %d %s\n", status, found ? found->name : "");
            return 1;
        }
        // The rate uses decimal megabytes: 256 MiB is 268.4 MB, so a 0.5 s run prints 537 MB/s.
        const double rate = static_cast<double>(data.size()) / 1e6 / seconds;
        best = rate > best ? rate : best;
        std::printf("run %d: %.0f MB/s\n", run + 1, rate);
    }
    std::printf("signatures 1001, build %.1f ms, best %.0f MB/s over %llu MiB\n", buildMs, best, static_cast<unsigned long long>(mebibytes));
    zeng::ReleaseMatcher(&matcher, kAllocator);
    zeng::ReleaseStore(&store, kAllocator);
    return 0;
}
