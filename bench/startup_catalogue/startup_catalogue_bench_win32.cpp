// bench/startup_catalogue/startup_catalogue_bench_win32.cpp
// Enumerates the startup catalogue of the running prefix `runs` times (each
// a fresh catalogue, so the cache never answers) with and without the
// extras, and prints the file count and the time of each run.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "system/profiles/profile_list_win32.h"
#include "system/startup_catalogue/check_startup.h"
#include "system/startup_catalogue/startup_platform_win32.h"

using namespace zorva;

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const auto registry = startup::CreateWin32StartupRegistry();
    const auto files = startup::CreateWin32StartupFiles();
    const auto sources = startup::CreateWin32StartupSources();
    profiles::ProfileList profiles;
    for (const bool extras : {false, true}) {
        for (int run = 0; run < runs; ++run) {
            startup::CCheckStartup catalogue({registry.get(), files.get(), sources.get(), &profiles});
            catalogue.SetAllUsers(true);
            const auto start = std::chrono::steady_clock::now();
            catalogue.EnumerateStartupObjects(extras);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            size_t references = 0;
            for (const startup::ListCatchObjects& element : catalogue)
                references += element.references.size();
            std::printf("%s run %d: %u files, %u references, %.0f ms\n", extras ? "with extras" : "registry only",
                        run + 1, unsigned(catalogue.size()), unsigned(references), ms);
            if (run == 0 && extras && argc > 2) {
                for (const startup::ListCatchObjects& element : catalogue)
                    std::printf("  %s\n", element.path.c_str());
            }
        }
    }
    profiles.UnloadAll();
    return 0;
}
