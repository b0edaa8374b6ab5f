#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG into data/icons/ (ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 32 48 64 128 256; do
  convert -background none -density 384 example.pinorra.Pinorra.svg -resize "${size}x${size}" \
    -strip "PNG32:example.pinorra.Pinorra-${size}.png"
done
