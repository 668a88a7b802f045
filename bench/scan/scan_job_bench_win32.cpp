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
//
// With --controller as a fifth argument it measures instead what a controller
// costs the scan (use a small corpus: a controller that never reads may cost
// up to 32 ms per message): the scan without a pipe, with a controller that
// reads every message (their count is the number of messages a run sends),
// and with one that connects and never reads.
//
// With --window as fifth argument it times the scan with the main window
// shown against the hidden run (/ST), alternately (an X server is needed).
//
// With --walk-only as fifth argument it only walks and reads a corpus written
// before, once (to time the plain program as a whole process against the
// scanner with an outside timer).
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
        HANDLE in = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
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
// `options` replaces the hidden run's /ST (with the main window shown) or adds to it.
double TimeScan(const std::string& program, const std::string& target, DWORD* exitCode,
                const std::string& options = "/ST ")
{
    std::string commandLine = "\"" + program + "\" /GO /QU /TM- /TS- " + options + "\"" + target + "\"";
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

// A controller on the pipe `name`: one instance at a time, each connected
// one drained (counting its messages) unless `neverRead`.
struct Controller {
    std::string name;
    bool neverRead = false;
    volatile LONG messages = 0;
    volatile LONG stop = 0;
    HANDLE thread = nullptr;

    static DWORD WINAPI Serve(void* context)
    {
        Controller* self = static_cast<Controller*>(context);
        const std::string path = "\\\\.\\pipe\\" + self->name;
        std::vector<char> buffer(4096);
        while (!self->stop) {
            HANDLE pipe = CreateNamedPipeA(path.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                           PIPE_UNLIMITED_INSTANCES, 0, 4096, 0, nullptr);
            if (pipe == INVALID_HANDLE_VALUE)
                return 1;
            if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
                if (self->neverRead) {
                    while (!self->stop)
                        Sleep(10);
                } else {
                    DWORD got = 0;
                    while (ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
                        InterlockedIncrement(&self->messages);
                }
            }
            DisconnectNamedPipe(pipe);
            CloseHandle(pipe);
        }
        return 0;
    }
    void Start() { thread = CreateThread(nullptr, 0, Serve, this, 0, nullptr); }
    void End()
    {
        stop = 1;
        // A connect that waits for a client ends when one comes.
        HANDLE wake =
            CreateFileA(("\\\\.\\pipe\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (wake != INVALID_HANDLE_VALUE)
            CloseHandle(wake);
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
    }
};

int MeasureController(const std::string& program, const std::string& corpus)
{
    DWORD exitCode = 0;
    const double plain = TimeScan(program, corpus, &exitCode);
    Controller reader;
    reader.name = "zorva-bench-reader";
    reader.Start();
    const double read = TimeScan(program, corpus, &exitCode, "/ST /PIPE:" + reader.name + " ");
    reader.End();
    Controller staller;
    staller.name = "zorva-bench-staller";
    staller.neverRead = true;
    staller.Start();
    const double stalled = TimeScan(program, corpus, &exitCode, "/ST /PIPE:" + staller.name + " ");
    staller.End();
    const long messages = reader.messages;
    std::printf(
        "scan without a pipe %.2f s; with a reading controller %.2f s (%ld messages); "
        "with a controller that never reads %.2f s\n",
        plain, read, messages, stalled);
    if (messages > 0)
        std::printf("a controller that never reads costs %.1f ms per message (bound 32 ms)\n",
                    (stalled - plain) * 1000.0 / static_cast<double>(messages));
    return 0;
}

// The scan with the main window shown (status bar, progress bar and
// statistics page following it) against the hidden run, alternately.
int MeasureWindow(const std::string& program, const std::string& corpus, const std::string& empty, int runs)
{
    double bestHidden = 1e9, bestWindow = 1e9, bestHiddenEmpty = 1e9, bestWindowEmpty = 1e9;
    for (int run = 1; run <= runs; ++run) {
        DWORD hiddenExit = 0, windowExit = 0, emptyExit = 0;
        const double hidden = TimeScan(program, corpus, &hiddenExit);
        const double window = TimeScan(program, corpus, &windowExit, "");
        const double hiddenEmpty = TimeScan(program, empty, &emptyExit);
        const double windowEmpty = TimeScan(program, empty, &emptyExit, "");
        std::printf(
            "run %d: hidden %.2f s (exit %lu), with the window %.2f s (exit %lu); "
            "over an empty folder %.2f s and %.2f s\n",
            run, hidden, hiddenExit, window, windowExit, hiddenEmpty, windowEmpty);
        bestHidden = std::min(bestHidden, hidden);
        bestWindow = std::min(bestWindow, window);
        bestHiddenEmpty = std::min(bestHiddenEmpty, hiddenEmpty);
        bestWindowEmpty = std::min(bestWindowEmpty, windowEmpty);
    }
    // Opening and closing a window costs the same whatever is scanned: the
    // scan itself is the run less the run over an empty folder.
    const double hiddenScan = std::max(bestHidden - bestHiddenEmpty, 1e-6);
    const double windowScan = std::max(bestWindow - bestWindowEmpty, 1e-6);
    std::printf("best: hidden %.2f s, with the window %.2f s, ratio %.3f\n", bestHidden, bestWindow,
                bestWindow / bestHidden);
    std::printf("best scan without start and end: hidden %.2f s, with the window %.2f s, ratio %.3f\n", hiddenScan,
                windowScan, windowScan / hiddenScan);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: scan_job_bench BIN_FOLDER CORPUS_FOLDER [files] [runs] [--controller|--window|--walk-only]\n");
        return 2;
    }
    const std::string program = std::string(argv[1]) + "\\zorva32w.exe";
    const std::string corpus = argv[2];
    const int files = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20000;
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    const std::string empty = corpus + "-empty";
    CreateDirectoryA(empty.c_str(), nullptr);

    // The corpus as a previous run left it: nothing but the walk and the reads.
    if (argc > 5 && std::strcmp(argv[5], "--walk-only") == 0) {
        uint64_t walked = 0;
        const double seconds = TimeWalkAndRead(corpus, &walked);
        std::printf("walk-and-read %.2f s (%llu files)\n", seconds, static_cast<unsigned long long>(walked));
        return 0;
    }
    const uint64_t bytes = MakeCorpus(corpus, files);
    if (argc > 5 && std::strcmp(argv[5], "--controller") == 0)
        return MeasureController(program, corpus);
    if (argc > 5 && std::strcmp(argv[5], "--window") == 0)
        return MeasureWindow(program, corpus, empty, runs);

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
