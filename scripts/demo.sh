#!/bin/bash
# scripts/demo.sh [FOLDER]: installs what is missing, builds the program, the
# reference engine and its databases, and runs zorva32w.exe headless under
# Wine on FOLDER (a small sample folder when none is given); then prints the
# run's log and the exit code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/host-setup.sh

cmake -G Ninja -S . -B build/win32 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake >/dev/null
ninja -C build/win32 zorva32w
bash scripts/wine-prefix.sh build/win32/wineprefix

export WINEPREFIX=$root/build/win32/wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

folder=${1:-}
if [ -z "$folder" ]; then
    folder=$root/build/demo-folder
    mkdir -p "$folder/docs"
    echo "A plain text file." > "$folder/readme.txt"
    printf 'MZ%0.s' {1..64} > "$folder/docs/tool.exe"
    # The standard anti-virus test file, put together here so that the whole
    # string never stands in a file of the repository.
    printf '%s%s%s' 'X5O!P%@AP[4\PZX54(P^)7CC)7}$' 'EICAR-STANDARD-ANTIVIRUS-' 'TEST-FILE!$H+H*' \
        > "$folder/docs/eicar.com"
fi

# The log goes to %USERPROFILE%\Zorvalab\zorva32w.log; start it afresh.
profile=$(wine cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')
log=$(winepath -u "$profile\\Zorvalab\\zorva32w.log" 2>/dev/null)
rm -f "$log"

status=0
# GO: no questions; QU: end after the scan; ST, TM-, TS-: no memory test and
# no check of the startup objects, only the folder.
xvfb-run -a wine build/win32/bin/zorva32w.exe /GO /QU /ST /TM- /TS- "$(winepath -w "$folder")" 2>/dev/null \
    || status=$?
echo "== log ($log)"
cat "$log" 2>/dev/null || echo "(no log written)"
echo "== exit code $status"
