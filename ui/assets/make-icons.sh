#!/usr/bin/env bash
# Renders the drawn SVG sources to the PNG files the interface serves. The PNGs are committed;
# run this again only after changing a source. Needs rsvg-convert (librsvg2-bin) and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
src=icon-sources
out=static

# render SOURCE SIZE TARGET: rasterise, then drop metadata so that rebuilds give identical bytes.
render() {
  rsvg-convert --width "$2" --height "$2" --format png "$src/$1.svg" \
    | convert png:- -strip -define png:exclude-chunks=date,time "$3"
}

mkdir -p "$out/icons/tools"
# Tool icons are shown at 72 x 72 CSS pixels; twice that keeps them sharp on dense screens.
for tool in sign merge split crop hide combine reorder compare delete save-toner deskew add-page-numbers; do
  render "$tool" 144 "$out/icons/tools/$tool.png"
done

render logo 64 "$out/logo-header.png"
render logo 16 "$out/favicon-16x16.png"
render logo 32 "$out/favicon-32x32.png"
render logo 180 "$out/apple-touch-icon.png"

# The desktop program's icon, at the sizes desktops look for (the SVG itself is installed too).
for size in 16 22 24 32 48 64 128 256 512; do
  render logo "$size" "../../packaging/icons/com.vellora.app-$size.png"
done
