#!/bin/sh
# Builds the interface into ui/dist unless dist is newer than everything it is built from. The
# native and the sanitised build folders share one ui/dist: whichever builds second finds it
# made and does not type-check and bundle it again. Folders are compared too, so that a
# deleted file counts as a change.
set -e
cd "$(dirname "$0")"
stamp=.dist-built
sources=""
for source in app bridge render areas worker tools assets index.html package.json package-lock.json \
  tsconfig.json vite.config.ts; do
  [ -e "$source" ] && sources="$sources $source"
done
# shellcheck disable=SC2086  # the names above have no spaces
if [ -f "$stamp" ] && [ -d dist ] && [ -z "$(find $sources -newer "$stamp" -print -quit)" ]; then
  exit 0
fi
# The stamp takes the time the build started: a source saved during the build is newer.
started=$(mktemp)
trap 'rm -f "$started"' EXIT
rm -f "$stamp"
npm run --silent build
touch -r "$started" "$stamp"
