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
for file in "$folder"/*.h "$folder"/*.cpp "$folder"/*.rc; do
  [ -e "$file" ] || continue
  module=$(basename "${file%.*}")
  sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"'"$folder"'/\([A-Za-z0-9_]*\)\.h".*|\1|p' "$file" |
    while read -r header; do
      [ "$header" = "$module" ] || echo "$module $header"
    done
done | sort -u >"$edges"

modules=$(cut -d' ' -f1 "$edges" | sort -u | wc -l)
# tsort names the modules of each ring it meets on standard error.
if ! rings=$(tsort "$edges" 2>&1 >/dev/null) || [ -n "$rings" ]; then
  echo "$folder: modules that include each other's headers in a ring:"
  echo "$rings" | sed -n 's/^tsort: \([A-Za-z0-9_]*\)$/  \1/p' | sort -u
  exit 1
fi
echo "$folder: $modules modules, $(wc -l <"$edges") includes between them, no ring"
