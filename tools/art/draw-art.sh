#!/bin/bash
# tools/art/draw-art.sh: draws the program's own pictures with ImageMagick and
# writes them into resources/: the program icon (48, 32 and 16 pixels), the
# banner of the About window and the splash bitmap. The results are committed;
# run this again only to change the pictures.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/resources
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert

# The shield: a dark outline, a blue face, a white Z across it.
shield="path 'M 128,12 L 232,52 C 232,140 196,206 128,244 C 60,206 24,140 24,52 Z'"
face="path 'M 128,30 L 214,64 C 212,138 180,192 128,224 C 76,192 44,138 42,64 Z'"
zee="polygon 78,78 178,78 178,100 114,170 180,170 180,192 76,192 76,170 140,100 78,100"
"$convert" -size 256x256 xc:none \
    -fill '#0b2f57' -draw "$shield" \
    -fill '#2a7fd4' -draw "$face" \
    -fill white -draw "$zee" \
    "$work/icon-256.png"
for size in 48 32 16; do
    "$convert" "$work/icon-256.png" -filter Lanczos -resize ${size}x${size} "$work/icon-$size.png"
done
"$convert" "$work/icon-48.png" "$work/icon-32.png" "$work/icon-16.png" "$out/program.ico"

# Banner (About window) and splash: the shield on a blue band with the name.
font=DejaVu-Sans-Bold
"$convert" -size 602x96 gradient:'#0b2f57'-'#2a7fd4' -rotate 270 -resize 602x96! \
    \( "$work/icon-256.png" -resize 72x72 \) -geometry +18+12 -composite \
    -fill white -font "$font" -pointsize 30 -annotate +106+50 'Zorva Scanner' \
    -font DejaVu-Sans -pointsize 15 -annotate +108+76 'for Windows' \
    -type TrueColor BMP3:"$out/banner.bmp"
"$convert" -size 420x240 gradient:'#2a7fd4'-'#0b2f57' \
    \( "$work/icon-256.png" -resize 120x120 \) -geometry +24+40 -composite \
    -fill white -font "$font" -pointsize 27 -annotate +160+104 'Zorva Scanner' \
    -font DejaVu-Sans -pointsize 17 -annotate +162+132 'for Windows' \
    -pointsize 13 -annotate +162+206 'Starting...' \
    -type TrueColor BMP3:"$out/splash.bmp"

# The scan buttons of the selection page: start, pause and stop, each in an
# enabled (coloured) and a disabled (grey) image, on the button face colour.
button() {
    local name=$1 colour=$2 shape=$3 draws=() word
    for word in $shape; do draws+=("${word//_/ }"); done
    "$convert" -size 20x20 xc:'#f0f0f0' -fill "$colour" -stroke "$colour" "${draws[@]}" -type TrueColor BMP3:"$out/$name.bmp"
}
for state in on off; do
    if [ $state = on ]; then go='#1f8a3a'; hold='#2a6fc4'; halt='#c43a2a'; else go='#a0a0a0'; hold=$go; halt=$go; fi
    button scan-start-$state $go "-draw polygon_5,3_16,10_5,17"
    button scan-pause-$state $hold "-draw rectangle_5,4_8,16 -draw rectangle_12,4_15,16"
    button scan-stop-$state $halt "-draw rectangle_4,4_15,15"
done
