#!/bin/bash
# scripts/test.sh: installs what is missing, builds both trees and runs every
# test: the native tree (ASan + UBSan, short fuzz runs) and the Win32 tree
# under Wine in its own prefix. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/host-setup.sh

echo "== layers (no include points up)"
python3 scripts/check-layers.py
echo "== formatting (.clang-format)"
bash scripts/check-format.sh

jobs=$(nproc)
werror=-DZORVA_WERROR=ON

echo "== native tree (sanitizers, fuzz)"
cmake -G Ninja -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZORVA_FUZZ=ON $werror >/dev/null
ninja -C build/native -j"$jobs"
ctest --test-dir build/native --output-on-failure -j"$jobs"

echo "== Win32 tree (under Wine)"
cmake -G Ninja -S . -B build/win32 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake $werror >/dev/null
ninja -C build/win32 -j"$jobs"
bash scripts/wine-prefix.sh build/win32/wineprefix

export WINEPREFIX=$root/build/win32/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# One persistent Wine server for the whole run; Xvfb for anything that opens a window.
wineserver -p
# The first Wine program of a session starts Wine's background services; start
# them here, once, rather than inside the first test (wine-run.sh keeps any
# that start later from holding CTest's output open).
wine cmd /c exit 0 >/dev/null 2>&1 </dev/null
trap 'wineserver -k 2>/dev/null || true; kill ${xvfb_pid:-} 2>/dev/null || true' EXIT
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
ctest --test-dir build/win32 --output-on-failure --timeout 1200
