#!/bin/bash
# scripts/wine-prefix.sh PREFIX: makes PREFIX a ready Wine prefix. A fresh
# prefix takes minutes to initialise (much longer where 32-bit programs run
# under emulation), so one template per checkout is initialised once and
# copied; every build tree still gets its own prefix and registry.
set -euo pipefail
prefix=$1
root=$(cd "$(dirname "$0")/.." && pwd)
template=${ZORVA_WINE_TEMPLATE:-$root/build/wineprefix-template}

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

if [ -f "$prefix/system.reg" ] && [ -f "$prefix/.zorva-ready" ]; then
    exit 0
fi
if [ ! -f "$template/.zorva-ready" ]; then
    echo "wine-prefix: initialising $template (slow the first time)"
    rm -rf "$template"
    WINEPREFIX="$template" xvfb-run -a wineboot -i >/dev/null 2>&1
    WINEPREFIX="$template" wineserver -w
    touch "$template/.zorva-ready"
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
cp -a "$template" "$prefix"
