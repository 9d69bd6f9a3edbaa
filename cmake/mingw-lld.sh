#!/usr/bin/env bash
# Links a mingw-w64 program with lld. The mingw gcc driver always runs the
# GNU linker it was built with (it ignores -fuse-ld), but it looks for its
# link step, collect2, first in the -B folders: the top CMakeLists.txt puts
# this script there under that name. It gets the linker's arguments and
# hands them to lld, whose MinGW driver reads them, less the GNU linker's
# LTO plug-in options, which lld does not take (nothing here links with LTO).
args=()
skip=0
for arg in "$@"; do
  if [ $skip -eq 1 ]; then
    skip=0
    continue
  fi
  case $arg in
    -plugin) skip=1 ;;
    -plugin-opt=*) ;;
    *) args+=("$arg") ;;
  esac
done
exec ld.lld "${args[@]}"
