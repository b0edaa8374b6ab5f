#!/usr/bin/env bash
# Draws the About window's two 20 × 20 image buttons into resources/ (ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/../resources"
convert -size 20x20 xc:none -fill '#c81e1e' -stroke '#7a0c0c' -strokewidth 1 \
  -draw 'circle 9.5,9.5 9.5,0.8' -stroke white -strokewidth 2.2 \
  -draw 'line 6,6 13,13' -draw 'line 13,6 6,13' -strip PNG32:close.png
convert -size 20x20 xc:none -fill '#2fa83a' -stroke '#145c1a' -strokewidth 1 \
  -draw 'circle 9.5,9.5 9.5,0.8' -strip PNG32:minimize.png
