#!/bin/bash
# scripts/screenshots.sh: pictures of the program's windows for looking at
# them: every button set of the message box, the About window, the splash
# window and the statistics page (in English and German), as PNGs in
# build/screenshots/. Builds the gallery tool in build/win32, runs it under
# Wine on an X server of its own and takes each window with ImageMagick's
# import (apt-get install -y imagemagick).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=$root/build/screenshots
handshake=$out/handshake
mkdir -p "$out"
rm -rf "$handshake" && mkdir -p "$handshake"

command -v import >/dev/null || { echo "screenshots: ImageMagick's import is missing" >&2; exit 2; }
ninja -C build/win32 -j2 zorva_window_gallery >/dev/null
bash scripts/wine-prefix.sh build/win32/wineprefix
export WINEPREFIX=$root/build/win32/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# Without a window manager only Wine itself draws title bars, and only when
# told to; the tests do not look at title bars, so the prefix may keep this.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1

display=:$((200 + RANDOM % 100))
# A black root, so a window is cut out of the picture by trimming the black.
Xvfb "$display" -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
sleep 1

wine build/win32/bin/zorva_window_gallery.exe "$(winepath -w "$handshake")" </dev/null >/dev/null 2>&1 &
gallery_pid=$!
while kill -0 $gallery_pid 2>/dev/null; do
    for ready in "$handshake"/*.ready; do
        [ -e "$ready" ] || continue
        name=$(basename "$ready" .ready)
        [ -e "$handshake/$name.done" ] && continue
        import -display "$display" -window root "$handshake/$name.png"
        convert "$handshake/$name.png" -trim +repage "$out/$name.png"
        echo "screenshots: $out/$name.png"
        touch "$handshake/$name.done"
    done
    sleep 0.2
done
wait $gallery_pid || true
rm -rf "$handshake"
