#!/usr/bin/env bash
# bench/scan/run.sh [files] [runs] [--window|--controller]: builds the benchmark and the Win32 tree's
# program if needed, then times the scan job against a plain walk-and-read
# under Wine. The corpus is kept in /tmp/zorva-scan-corpus between runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
files=${1:-20000}
runs=${2:-3}
mode=${3:-}
cmake -G Ninja -S "$root" -B "$root/build/win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw32.cmake" >/dev/null
ninja -C "$root/build/win32" zorva32w zorva32 zorva_databases >/dev/null
cmake -G Ninja -S "$root/bench/scan" -B "$root/build/bench-scan-win32" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw32.cmake" >/dev/null
ninja -C "$root/build/bench-scan-win32" >/dev/null
bash "$root/scripts/wine-prefix.sh" "$root/build/win32/wineprefix"
export WINEPREFIX="$root/build/win32/wineprefix" WINEDEBUG=-all
wine "$root/build/bench-scan-win32/scan_job_bench.exe" "Z:${root//\//\\}\\build\\win32\\bin" \
     'Z:\tmp\zorva-scan-corpus' "$files" "$runs" $mode
