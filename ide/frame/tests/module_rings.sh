#!/usr/bin/env bash
# The frame's modules include one another's headers in layers, never in a
# ring. A module is the files of one name in ide/frame (x.h, x.cpp, x.rc);
# it depends on each other module whose header its files include. The
# modules of every ring found are printed and the status is 1.
#
#   module_rings.sh [SOURCE_ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/../../..}"
folder=ide/frame

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
# One awk over every file: a shell loop of a few programs a file costs
# seconds on a busy machine.
shopt -s nullglob
awk -v folder="$folder" '
  FNR == 1 { module = FILENAME; sub(/.*\//, "", module); sub(/\.[^.]*$/, "", module) }
  match($0, "^[ \t]*#[ \t]*include[ \t]*\"" folder "/[A-Za-z0-9_]*\\.h\"") {
    header = substr($0, RSTART, RLENGTH)
    sub(/^.*\//, "", header); sub(/\.h"$/, "", header)
    if (header != module) print module, header
  }' "$folder"/*.h "$folder"/*.cpp "$folder"/*.rc | sort -u >"$edges"

modules=$(cut -d' ' -f1 "$edges" | sort -u | wc -l)
# tsort names the modules of each ring it meets on standard error.
if ! rings=$(tsort "$edges" 2>&1 >/dev/null) || [ -n "$rings" ]; then
  echo "$folder: modules that include each other's headers in a ring:"
  echo "$rings" | sed -n 's/^tsort: \([A-Za-z0-9_]*\)$/  \1/p' | sort -u
  exit 1
fi
echo "$folder: $modules modules, $(wc -l <"$edges") includes between them, no ring"
