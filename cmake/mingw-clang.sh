#!/usr/bin/env bash
# Compiles for mingw-w64 with clang in place of the mingw gcc it is given
# (a compiler launcher: its first argument is that gcc, the rest its
# arguments). clang compiles the test tree in about half gcc's time. The
# objects are gcc's kind: the same headers and C++ library (gcc's
# libstdc++, found beside the gcc), thread-local data kept as gcc keeps it,
# and type_info compared as gcc's library does; gcc still links them, as
# it links its own. Without clang, the given gcc compiles.
compiler=$1
shift
if ! command -v clang >/dev/null; then
  exec "$compiler" "$@"
fi
gcc_dir=$(dirname "$("$compiler" -print-libgcc-file-name)")
# A precompiled header made again: clang would take the old one, which the
# line names with -include, into the new one; it goes first.
header=0 out=
for ((i = 1; i <= $#; ++i)); do
  case ${!i} in
    c++-header) header=1 ;;
    -o) j=$((i + 1)); out=${!j} ;;
  esac
done
[ $header -eq 1 ] && [ -n "$out" ] && rm -f "$out"
as_gcc=(--target=x86_64-w64-mingw32 -femulated-tls -D_REENTRANT=1
        -D__GXX_TYPEINFO_EQUALITY_INLINE=0 -D__GXX_MERGED_TYPEINFO_NAMES=0)
case $(basename "$compiler") in
  *++*)
    exec clang++ "${as_gcc[@]}" -nostdinc++ -isystem "$gcc_dir/include/c++" \
         -isystem "$gcc_dir/include/c++/x86_64-w64-mingw32" -isystem "$gcc_dir/include/c++/backward" "$@" ;;
  *)
    exec clang "${as_gcc[@]}" "$@" ;;
esac
