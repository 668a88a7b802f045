// bench/scan/scan_job_bench_win32.cpp
// What the scan job costs over a plain program that walks the same folder
// tree and reads every file. The corpus is random data (nothing matches, so
// the engine reads every byte) in files of 16 KiB to 88 KiB spread over
// folders of 200 files (20,000 files are about 1 GiB); it is written once and
// kept. Per run:
//   1. walk-and-read: FindFirstFile/FindNextFile over the tree, every file
//      opened and read in 64 KiB pieces;
//   2. scan: zorva32w.exe /GO /QU /ST /TM- /TS- CORPUS, started and waited for;
//   3. start-up: the same program over an empty folder (what a run costs
//      before and after its scan: engine and databases, log, exit).
// The first walk also warms the cache. Prints each run's times and the best
// run's files/s, MB/s and the ratios scan / walk and (scan - start-up) / walk.
//
//   scan_job_bench BIN_FOLDER CORPUS_FOLDER [files] [runs]
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFilesPerFolder = 200;

double Seconds()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

uint64_t NextRandom(uint64_t* state)
{
    // xorshift: fast, and incompressible enough for a scanner.
    *state ^= *state << 13;
    *state ^= *state >> 7;
    *state ^= *state << 17;
    return *state;
}

// Writes the files that are missing; keeps the ones a previous run wrote.
uint64_t MakeCorpus(const std::string& folder, int files)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    std::vector<uint8_t> buffer(88 * 1024);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint64_t total = 0;
    for (int i = 0; i < files; ++i) {
        const uint32_t length = 16 * 1024 + static_cast<uint32_t>(NextRandom(&state) % (72 * 1024));
        char name[64];
        std::snprintf(name, sizeof(name), "\\d%03d", i / kFilesPerFolder);
        const std::string subfolder = folder + name;
        if (i % kFilesPerFolder == 0)
            CreateDirectoryA(subfolder.c_str(), nullptr);
        std::snprintf(name, sizeof(name), "\\f%05d.bin", i);
        const std::string path = subfolder + name;
        for (uint32_t j = 0; j + 8 <= length; j += 8) {
            const uint64_t word = NextRandom(&state);
            std::memcpy(&buffer[j], &word, 8);
        }
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) || data.nFileSizeLow != length) {
            HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            if (out == INVALID_HANDLE_VALUE || !WriteFile(out, buffer.data(), length, &written, nullptr)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                std::exit(1);
            }
            CloseHandle(out);
        }
        total += length;
    }
    return total;
}

// What a plain program does: walk the tree (files first, then subfolders),
// open every file, read it in 64 KiB pieces, close it.
void WalkAndRead(const std::string& folder, std::vector<uint8_t>& buffer, uint64_t* files)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "\\*.*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::string> subfolders;
    do {
        if (std::strcmp(entry.cFileName, ".") == 0 || std::strcmp(entry.cFileName, "..") == 0)
            continue;
        const std::string path = folder + "\\" + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            subfolders.push_back(path);
            continue;
        }
        HANDLE in = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (in == INVALID_HANDLE_VALUE)
            continue;
        DWORD got = 0;
        while (ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
        }
        CloseHandle(in);
        ++*files;
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    for (const std::string& subfolder : subfolders)
        WalkAndRead(subfolder, buffer, files);
}

double TimeWalkAndRead(const std::string& folder, uint64_t* files)
{
    std::vector<uint8_t> buffer(64 * 1024);
    *files = 0;
    const double start = Seconds();
    WalkAndRead(folder, buffer, files);
    return Seconds() - start;
}

// Runs the scanner over `target` and returns the seconds until it exited.
double TimeScan(const std::string& program, const std::string& target, DWORD* exitCode)
{
    std::string commandLine = "\"" + program + "\" /GO /QU /ST /TM- /TS- \"" + target + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const double start = Seconds();
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "cannot start %s (%lu)\n", program.c_str(), GetLastError());
        std::exit(1);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    const double seconds = Seconds() - start;
    GetExitCodeProcess(process.hProcess, exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: scan_job_bench BIN_FOLDER CORPUS_FOLDER [files] [runs]\n");
        return 2;
    }
    const std::string program = std::string(argv[1]) + "\\zorva32w.exe";
    const std::string corpus = argv[2];
    const int files = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20000;
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    const std::string empty = corpus + "-empty";
    CreateDirectoryA(empty.c_str(), nullptr);

    const uint64_t bytes = MakeCorpus(corpus, files);
    std::printf("corpus: %d files in folders of %d, %.1f MiB\n", files, kFilesPerFolder,
                static_cast<double>(bytes) / 1048576.0);
    uint64_t walked = 0;
    TimeWalkAndRead(corpus, &walked);  // warms the cache

    double bestWalk = 1e9, bestScan = 1e9, bestStartUp = 1e9;
    for (int run = 1; run <= runs; ++run) {
        const double walk = TimeWalkAndRead(corpus, &walked);
        DWORD exitCode = 0;
        const double scan = TimeScan(program, corpus, &exitCode);
        DWORD emptyExit = 0;
        const double startUp = TimeScan(program, empty, &emptyExit);
        std::printf("run %d: walk-and-read %.2f s (%llu files), scan %.2f s (exit %lu), start-up %.2f s\n", run, walk,
                    static_cast<unsigned long long>(walked), scan, exitCode, startUp);
        bestWalk = std::min(bestWalk, walk);
        bestScan = std::min(bestScan, scan);
        bestStartUp = std::min(bestStartUp, startUp);
    }
    const double megabytes = static_cast<double>(bytes) / 1e6;
    const double scanNet = std::max(bestScan - bestStartUp, 1e-6);
    std::printf("best: walk-and-read %.2f s = %.0f files/s, %.0f MB/s\n", bestWalk, files / bestWalk,
                megabytes / bestWalk);
    std::printf("best: scan %.2f s = %.0f files/s, %.0f MB/s; without start-up %.2f s = %.0f files/s, %.0f MB/s\n",
                bestScan, files / bestScan, megabytes / bestScan, scanNet, files / scanNet, megabytes / scanNet);
    std::printf("ratio scan / walk-and-read %.2f; without start-up %.2f\n", bestScan / bestWalk, scanNet / bestWalk);
    return 0;
}
