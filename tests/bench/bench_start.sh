# The start of the benchmarks that time one thing at several sizes, sourced
# by them:
#
#   source "$here/bench_start.sh"
#   bench_start "DEFAULT SIZES" "PROGRAMS" "$@"
#
# reads the command line (--bin DIR, --runs RUNS, sizes N...) into bin (made
# absolute), runs (3) and the array sizes (DEFAULT SIZES when none is
# given), stops when one of PROGRAMS is not in bin, and makes work, a
# temporary folder removed at exit, the current folder. The default DIR is
# the release build of tools/build.sh (build/native/bin).
bench_start() {
    local name defaults=$1 programs=$2 p
    name=$(basename "$0")
    shift 2
    bin=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/native/bin
    runs=3
    sizes=()
    while [ $# -gt 0 ]; do
        case $1 in
            --bin) bin=$2; shift ;;
            --runs) runs=$2; shift ;;
            [0-9]*) sizes+=("$1") ;;
            *) echo "usage: $name [--bin DIR] [--runs RUNS] [N...]" >&2; exit 2 ;;
        esac
        shift
    done
    [ ${#sizes[@]} -gt 0 ] || read -ra sizes <<<"$defaults"
    for p in $programs; do
        [ -x "$bin/$p" ] || { echo "no $p in $bin: run bash tools/build.sh, or give --bin" >&2; exit 1; }
    done
    bin=$(cd "$bin" && pwd)
    work=$(mktemp -d "/tmp/${name%.sh}.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    cd "$work"
}
