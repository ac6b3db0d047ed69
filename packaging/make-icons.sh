#!/bin/sh
# make-icons.sh: renders resources/morvane.svg into the PNG sizes of the
# hicolor theme, into packaging/icons/. The PNGs are kept in the tree so that a
# build needs no SVG renderer; run this again after the drawing changes.
# rsvg-convert (Debian's librsvg2-bin) draws the text and curves faithfully;
# ImageMagick's own SVG reader does not, so it is only the fallback.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
svg="$top/resources/morvane.svg"
out="$top/packaging/icons"
sizes="16 32 48 64 128 256"
# The drawing is 64 px wide at 96 dpi.
svg_px=64
svg_dpi=96
mkdir -p "$out"
for s in $sizes; do
  png="$out/morvane-$s.png"
  if command -v rsvg-convert >/dev/null 2>&1; then
    rsvg-convert -w "$s" -h "$s" "$svg" -o "$png"
  elif [ -x /usr/bin/convert ]; then
    /usr/bin/convert -background none -density $((svg_dpi * s / svg_px)) "$svg" \
      -resize "${s}x${s}!" "PNG32:$png"
  else
    echo "make-icons.sh: needs rsvg-convert (librsvg2-bin) or ImageMagick's convert" >&2
    exit 1
  fi
  echo "$png"
done
