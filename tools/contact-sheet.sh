#!/usr/bin/env bash
# Assembles the numbered frames of a headless run (hairwhip --frames DIR --every S) into one
# contact sheet, in time order, each frame labelled with its number.
#   tools/contact-sheet.sh FRAMES_DIR OUT.png [COLUMNS] [WIDTH]
# COLUMNS defaults to 8; WIDTH (the sheet's width in pixels) to 1600. Needs ImageMagick's
# montage (Debian: imagemagick).
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 FRAMES_DIR OUT.png [COLUMNS] [WIDTH]" >&2
    exit 2
fi
dir="$1" out="$2" columns="${3:-8}" width="${4:-1600}"
if ! command -v montage >/dev/null 2>&1; then
    echo "contact-sheet: ImageMagick's montage is not installed (Debian: apt-get install imagemagick)" >&2
    exit 1
fi
shopt -s nullglob
frames=("$dir"/frame_*.png)
if [ ${#frames[@]} -eq 0 ]; then
    echo "contact-sheet: no frame_*.png in $dir" >&2
    exit 1
fi
tile=$(( width / columns - 4 ))
# Each frame is shrunk on its own first: a whole run of full-size frames does not fit in
# ImageMagick's memory limits at once.
small=$(mktemp -d)
trap 'rm -rf "$small"' EXIT
for f in "${frames[@]}"; do
    convert "$f" -resize "${tile}x" "$small/$(basename "$f")"
done
montage "$small"/frame_*.png -label '%t' -pointsize 11 -tile "${columns}x" -geometry "${tile}x+2+2" \
    -background '#202020' -fill '#e0e0e0' "$out"
echo "contact-sheet: ${#frames[@]} frames -> $out"
