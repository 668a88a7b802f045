// bench/engine/engine_corpus_bench_win32.cpp
// How the engine scans a corpus of files under Wine (or Windows), against
// the time a plain Win32 program needs to read the same files. The engine is
// mapped by the program's own image loader (PE_Lib) and gets the program's
// real service table, then command 4 is sent for every file, as the scan
// walk does. The corpus is random data (nothing matches, so every byte is
// matched) in files of 16 KiB to 88 KiB; it is written once and kept.
//
//   engine_corpus_bench BIN_FOLDER CORPUS_FOLDER [files] [runs]
//
// BIN_FOLDER holds zorva32.dll and the .vdb files (the Win32 tree's bin).
// Each run reads every file (64 KiB reads), then scans every file; the first
// read pass also warms the cache. Prints both times and their ratio.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine/engine_dispatch.h"
#include "core/engine/engine_services.h"
#include "core/engine/pe_allocator_win32.h"
#include "core/engine/pe_lib.h"

namespace {

namespace api = zorva::engine;

double Seconds()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct CorpusFile {
    std::string path;
    uint32_t length;
};

// Writes the files that are missing; keeps the ones a previous run wrote.
std::vector<CorpusFile> MakeCorpus(const std::string& folder, int files, uint64_t* totalBytes)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    std::vector<CorpusFile> corpus;
    std::vector<uint8_t> buffer(88 * 1024);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    *totalBytes = 0;
    for (int i = 0; i < files; ++i) {
        // xorshift: fast, and incompressible enough for a scanner.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const uint32_t length = 16 * 1024 + static_cast<uint32_t>(state % (72 * 1024));
        char name[32];
        std::snprintf(name, sizeof(name), "\\f%05d.bin", i);
        CorpusFile file{folder + name, length};
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(file.path.c_str(), GetFileExInfoStandard, &data) || data.nFileSizeLow != length) {
            for (uint32_t j = 0; j + 8 <= length; j += 8) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                std::memcpy(&buffer[j], &state, 8);
            }
            HANDLE out = CreateFileA(file.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            if (out == INVALID_HANDLE_VALUE || !WriteFile(out, buffer.data(), length, &written, nullptr)) {
                std::fprintf(stderr, "cannot write %s\n", file.path.c_str());
                std::exit(1);
            }
            CloseHandle(out);
        }
        *totalBytes += length;
        corpus.push_back(file);
    }
    return corpus;
}

// What a plain program does: open, read in 64 KiB pieces, close.
double ReadAll(const std::vector<CorpusFile>& corpus)
{
    std::vector<uint8_t> buffer(64 * 1024);
    const double start = Seconds();
    for (const CorpusFile& file : corpus) {
        HANDLE in = CreateFileA(file.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (in == INVALID_HANDLE_VALUE)
            std::exit(1);
        DWORD got = 0;
        while (ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
        }
        CloseHandle(in);
    }
    return Seconds() - start;
}

double ScanAll(uint32_t dispatch, const std::vector<CorpusFile>& corpus)
{
    const double start = Seconds();
    for (const CorpusFile& file : corpus) {
        const int32_t result = api::CallEngine(dispatch, api::kCmdScanFile, 0, 1, file.path.c_str(),
                                               static_cast<int32_t>(file.length));
        if (result != 0) {
            std::fprintf(stderr, "%s: result %X\n", file.path.c_str(), static_cast<unsigned>(result));
            std::exit(1);
        }
    }
    return Seconds() - start;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: engine_corpus_bench BIN_FOLDER CORPUS_FOLDER [files] [runs]\n");
        return 2;
    }
    const std::string bin = argv[1];
    const std::string folder = argv[2];
    const int files = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 3;

    api::VirtualSectionAllocator allocator(true);
    api::PE_Lib images(allocator);
    uint32_t id = 0;
    if (images.Load(bin + "\\zorva32.dll", &id) != api::LoaderError::kNone) {
        std::fprintf(stderr, "cannot map %s\\zorva32.dll\n", bin.c_str());
        return 1;
    }
    uint32_t initDll = 0;
    static const int32_t platform = api::kPlatformWinNT;
    const api::PE_File* image = images.Find(id);
    if (image == nullptr || !image->exports.Find(api::kInitDllName, &initDll))
        return 1;
    const int32_t dispatch = api::CallInitDll(initDll, api::EngineServiceTable(), &platform);
    if (dispatch == -1 || dispatch == 0)
        return 1;
    int32_t records = 0;
    for (const char* name : {"\\zorva.vdb", "\\zorva-addon1.vdb"})
        records += api::CallEngine(static_cast<uint32_t>(dispatch), api::kCmdLoadDatabase, (bin + name).c_str());
    if (api::CallEngine(static_cast<uint32_t>(dispatch), api::kCmdEndLoading) == -1 || records <= 0)
        return 1;

    uint64_t total = 0;
    const std::vector<CorpusFile> corpus = MakeCorpus(folder, files, &total);
    std::printf("corpus: %d files, %.1f MiB; %d records\n", files, static_cast<double>(total) / 1048576.0, records);
    double bestRead = 1e30;
    double bestScan = 1e30;
    for (int run = 0; run < runs; ++run) {
        const double read = ReadAll(corpus);
        const double scan = ScanAll(static_cast<uint32_t>(dispatch), corpus);
        std::printf("run %d: read %.2f s, scan %.2f s\n", run + 1, read, scan);
        bestRead = read < bestRead ? read : bestRead;
        bestScan = scan < bestScan ? scan : bestScan;
    }
    std::printf("best: read %.2f s (%.0f MB/s), scan %.2f s (%.0f MB/s), ratio %.2f\n", bestRead,
                static_cast<double>(total) / 1e6 / bestRead, bestScan, static_cast<double>(total) / 1e6 / bestScan,
                bestScan / bestRead);
    api::CallEngine(static_cast<uint32_t>(dispatch), api::kCmdShutdown);
    images.Unload(id);
    return 0;
}
