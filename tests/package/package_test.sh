#!/usr/bin/env bash
# Builds the Debian package (scripts/package), unpacks it with `dpkg -x` into a fresh folder and
# checks that everything is where a Debian desktop looks for it: both programs (which run from
# there), the desktop entry and AppStream metadata (valid), the icons, the manual page and the
# bash completion; and that the package depends on the libraries the programs link.
#
# Usage: tests/package/package_test.sh [PACKAGE.deb]   (without one, builds it first)
set -uo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$repo"

failures=0
pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
check() { # check "description" command...
  local what="$1"; shift
  if "$@" >/dev/null 2>&1; then pass "$what"; else fail "$what"; fi
}

version="$(sed -nE 's/^project\(Vellora VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"
package="${1:-}"
if [ -z "$package" ]; then
  package="$(scripts/package | tail -n 1)" || { echo "FAIL: scripts/package failed"; exit 1; }
fi
check "the package is named vellora_${version}_amd64.deb" test "$(basename "$package")" = "vellora_${version}_amd64.deb"

root="$(mktemp -d /tmp/vellora-package-XXXXXX)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$package" "$root" || { echo "FAIL: dpkg -x $package"; exit 1; }

field() { dpkg-deb -f "$package" "$1"; }
check "Package: vellora" test "$(field Package)" = vellora
check "Version: $version" test "$(field Version)" = "$version"
check "Architecture: amd64" test "$(field Architecture)" = amd64
depends="$(field Depends)"
echo "  Depends: $depends"
for library in libgtk-3-0 'libwebkit2gtk-4.1-0' 'libqpdf[0-9]' 'libpoppler-glib8|libpoppler[0-9]' libcairo2 libtesseract5 tesseract-ocr-eng tesseract-ocr-osd; do
  check "depends on $library" grep -qE "(^|, )($library)" <<<"$depends"
done

# --- The programs, runnable where they were unpacked.
for program in vellora vellora-cli vellora-raster vellora-serve; do
  check "usr/bin/$program is an executable ELF program" bash -c "test -x '$root/usr/bin/$program' && file -b '$root/usr/bin/$program' | grep -q ELF"
done
check "vellora-cli --version says $version" grep -qx "vellora-cli $version" <<<"$("$root/usr/bin/vellora-cli" --version)"
sample="$root/sample.pdf"
printf '%s\n' '%PDF-1.4' '1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj' \
  '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj' \
  '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >> endobj' \
  'trailer << /Root 1 0 R >>' '%%EOF' >"$sample"
check "the unpacked vellora-cli reads a PDF" grep -q '"pageCount": *1' <<<"$("$root/usr/bin/vellora-cli" info "$sample")"
check "the unpacked vellora-cli finds vellora-serve beside it" \
  grep -q 'Usage: vellora-cli serve' <<<"$("$root/usr/bin/vellora-cli" serve --help)"
check "the unpacked vellora-cli finds vellora-raster beside it" \
  bash -c "'$root/usr/bin/vellora-cli' render '$sample' --page 1 --scale 0.2 -o '$root/sample.png' && file -b '$root/sample.png' | grep -q PNG"

# --- What the desktop reads.
desktop="$root/usr/share/applications/com.vellora.app.desktop"
check "the desktop entry is in usr/share/applications" test -f "$desktop"
check "the desktop entry is valid" desktop-file-validate "$desktop"
check "the desktop entry opens PDF files with vellora" \
  bash -c "grep -qx 'MimeType=application/pdf;' '$desktop' && grep -qx 'Exec=vellora %F' '$desktop'"
metainfo="$root/usr/share/metainfo/com.vellora.app.metainfo.xml"
check "the AppStream metadata is in usr/share/metainfo" test -f "$metainfo"
check "the AppStream metadata is valid" appstreamcli validate --no-net "$metainfo"
check "the AppStream metadata names release $version" grep -q "<release version=\"$version\"" "$metainfo"
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$root/usr/share/icons/hicolor/${size}x$size/apps/com.vellora.app.png"
  check "the ${size}x$size icon is a ${size} x ${size} PNG" grep -q "PNG image data, $size x $size," <<<"$(file -b "$icon" 2>&1)"
done
check "the scalable icon is an SVG" grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/com.vellora.app.svg"

# --- Manual page and completion.
man_page="$root/usr/share/man/man1/vellora-cli.1.gz"
check "the manual page is in usr/share/man/man1" test -f "$man_page"
check "the manual page formats and names every command" bash -c "
  page=\$(zcat '$man_page' | groff -man -Tascii -P-c -P-b -P-u 2>/dev/null)
  for command in \$('$root/usr/bin/vellora-cli' --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print \$1 }'); do
    grep -q \"Usage: vellora-cli \$command\" <<<\"\$page\" || exit 1
  done"
completion="$root/usr/share/bash-completion/completions/vellora-cli"
check "the bash completion is in usr/share/bash-completion/completions" bash -n "$completion"

if [ "$failures" -gt 0 ]; then
  echo "package: $failures check(s) FAILED"
  exit 1
fi
echo "package: all checks passed"
