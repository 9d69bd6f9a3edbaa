#!/usr/bin/env bash
# The map of folders and what their code includes: for each folder, the
# project folders its headers, sources and resource scripts name in
# #include lines (and in the paths of their icons), with counts; the code
# of tests/ and tools/ below each is listed apart.
#
#   folder_includes.sh [SOURCE_ROOT]          the map of the folders the
#                                             environment and the shared
#                                             window modules live in
#   folder_includes.sh --check [SOURCE_ROOT]  the house rules instead: the
#       environment's code (ide/, not its tests and tools) includes only
#       its own folders, support/ and debugger/frame/shared/; the shared
#       modules (not their tests) only their own folder and support/. Each
#       include that breaks a rule is printed; the status is 1 when any is.
set -euo pipefail
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
cd "${1:-$(dirname "$0")/../../../..}"

# The folders the code of the given files names, one line per include or
# icon path ("file<TAB>folder" with `-f`): a path from the source root, or
# else from the file's own folder.
named() {
  local withfile=0
  if [ "$1" = -f ]; then withfile=1; shift; fi
  [ $# -gt 0 ] || return 0
  awk -v withfile=$withfile '
    function folder(file, path,   n, i, parts, out, probe) {
      if ((getline probe < path) < 0) {
        n = split(file, parts, "/"); path = substr(file, 1, length(file) - length(parts[n])) path
      } else close(path)
      n = split(path, parts, "/"); out = ""
      for (i = 1; i < n; i++) {
        if (parts[i] == "..") sub(/\/?[^\/]*$/, "", out)
        else if (parts[i] != ".") out = out == "" ? parts[i] : out "/" parts[i]
      }
      return out
    }
    match($0, /^#include "[^"]*\/[^"]*"/) || match($0, /ICON[^"]*"[^"]*\/[^"]*"/) {
      path = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", path); sub(/"$/, "", path)
      print (withfile ? FILENAME "\t" : "") folder(FILENAME, path)
    }' "$@"
}

code() {
  find "$1" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.rc' \) | sort
}

if $check; then
  status=0
  rule() {
    local file dir
    while IFS=$'\t' read -r file dir; do
      [[ $dir =~ $2 ]] || { echo "$file includes $dir/"; status=1; }
    done < <(named -f $(code "$1"))
  }
  rule ide/frame '^(ide/(frame|project)|support|debugger/frame/shared(/res)?)$'
  rule ide/project '^(ide/project|support|debugger/frame/shared)$'
  rule debugger/frame/shared '^(debugger/frame/shared|support)$'
  exit $status
fi

for folder in ide/frame ide/project debugger/frame/shared debugger/frame; do
  [ -d "$folder" ] || continue
  echo "$folder:"
  named $(code "$folder") | sort | uniq -c | sed 's/^/  /'
  for sub in tests tools; do
    [ -d "$folder/$sub" ] || continue
    echo "  $sub/:"
    named $(code "$folder/$sub") | sort | uniq -c | sed 's/^/    /'
  done
done
