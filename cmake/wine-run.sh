#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest. tools/test.sh sets up the
# private WINEPREFIX, the wineserver and the X display, and for the GUI
# tests a lane of each (VY_WINE_LANES).
# The program's output goes through files: Wine's helper processes can keep
# an inherited pipe open long after the program ends.
: "${WINEPREFIX:?run the Windows tests through tools/test.sh}"
export WINEDEBUG=-all
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The GUI tests (VY_GUI) run one at a time in each lane: CTest gives each
# a free lane (its resource "guilane", as "id:1,slots:1"), and the lane's
# prefix and display are those tools/test.sh made under VY_WINE_LANES. A
# run without lanes (no resource file given to CTest) has the one prefix
# and display; the lane's lock then keeps its GUI tests one at a time.
# (A GUI test marked only by VY_WINE_FIRST takes lane 0's lock.) The lock
# is taken before the program starts, so that the time spent waiting for
# it is not taken for a hang; the program does not inherit it (Wine's
# helper processes outlive the program and would hold it).
if [ -n "${VY_GUI:-}${VY_WINE_FIRST:-}" ]; then
    lane=0
    [[ "${CTEST_RESOURCE_GROUP_0_GUILANE:-}" =~ ^id:([^,]+), ]] && lane=${BASH_REMATCH[1]}
    if [ "$lane" != 0 ] && [ -n "${VY_WINE_LANES:-}" ] && [ -d "$VY_WINE_LANES/lane$lane" ]; then
        WINEPREFIX="$VY_WINE_LANES/lane$lane/prefix"
        DISPLAY=$(cat "$VY_WINE_LANES/lane$lane/display")
        export DISPLAY
    fi
    exec 9>"$WINEPREFIX/.vy-gui-lane"
    flock 9
fi
# The GUI tests are the longest chains of the run, while more programs than
# cores run beside them: the others give way (VY_WINE_FIRST, set by the GUI
# tests, keeps a program's priority), as much as tools/test.sh's native half
# does and no more: a level below it, a Windows test of a few seconds' work
# waited over a minute on two cores while the native build ran.
nice=(nice -n 5)
[ -n "${VY_WINE_FIRST:-}" ] && nice=()

# The CPU time (clock ticks) that the processes of process group $1 have
# used, their finished children's included, into group_ticks (read with
# the shell's own commands: the watchdog runs beside every Windows test).
group_ticks=0
group_cpu() {
    local pid stat fields
    group_ticks=0
    for pid in $(pgrep -g "$1" 2>/dev/null); do
        { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || continue
        read -ra fields <<<"${stat##*) }"
        group_ticks=$((group_ticks + fields[11] + fields[12] + fields[13] + fields[14]))
    done
}

# A try is hung when for VY_WINE_QUIET_SECONDS (120) it has written no byte
# of output and its processes have used no CPU time: Wine now and then
# stalls a program at its start, before it prints a line, and rarely later.
# A test that still prints (gtest writes a line as each case starts and
# ends) or computes is working, however slow the machine is: it is never
# ended here (CTest's timeout is the last bound). The watchdog ends a hung
# try's process group (timeout's own: the program and what it started).
# It looks every 10 s, at the processes only when the output has not grown:
# each look starts programs of its own, and many tests run at a time.
quiet=${VY_WINE_QUIET_SECONDS:-120}
watch() {
    local pid=$1 sizes size s last_size=-1 last_cpu=-1 still=$SECONDS
    while sleep 10; do
        sizes=$(stat -c %s "$tmp/out" "$tmp/err" 2>/dev/null)
        size=0
        for s in $sizes; do size=$((size + s)); done
        if [ "$size" != "$last_size" ]; then
            last_size=$size still=$SECONDS
            continue
        fi
        group_cpu "$pid"
        if [ "$group_ticks" != "$last_cpu" ]; then
            last_cpu=$group_ticks still=$SECONDS
        elif [ $((SECONDS - still)) -ge "$quiet" ]; then
            echo "$size" >"$tmp/hung"
            kill -TERM "$pid" 2>/dev/null
            return
        fi
    done
}

# The status of a test program from the summary gtest prints at its end
# (as cmake/test_main.cpp gives it: 77 when every case that ran was
# skipped); no status without the summary.
gtest_status() {
    awk '/^\[==========\] [0-9]+ tests? from .* ran\./ { ran = $2; failed = 0; skipped = 0; seen = 1; next }
         seen && /^\[  FAILED  \]/ { failed = 1 }
         seen && /^\[  SKIPPED \] [0-9]+ tests?/ { skipped = $4 }
         END { if (!seen) exit 1
               print failed ? 1 : (ran > 0 && skipped == ran ? 77 : 0) }' "$1"
}

# A try that fails without a byte of output never ran (Wine, on a busy
# machine, now and then fails to start a program at all): it is started
# again. So is a hung try, once. And once a program's Windows side has
# ended, Wine's server kills its Unix process if that is slow to go: on a
# busy machine a program that has finished then ends by SIGKILL, its status
# lost. A test program's status is then that of its summary; any other
# program is started again.
hung=0
for try in 1 2 3; do
    rm -f "$tmp/hung"
    "${nice[@]}" timeout -k 10 1d "$wine" "$@" >"$tmp/out" 2>"$tmp/err" 9>&- &
    pid=$!
    # (Its output away from CTest's pipe, which CTest reads to the end.)
    watch "$pid" >/dev/null 2>&1 9>&- &
    watcher=$!
    wait "$pid" 2>/dev/null   # (without the shell's own line for a killed job)
    rc=$?
    kill "$watcher" 2>/dev/null
    wait "$watcher" 2>/dev/null
    if [ -f "$tmp/hung" ]; then
        echo "wine-run: $1 was hung (no output and no CPU time for $quiet s, after $(cat "$tmp/hung") bytes of output) and was ended (try $try)" >>"$tmp/notes"
        hung=$((hung + 1))
        [ $hung -lt 2 ] && continue
        rc=124
        break
    fi
    if [ $rc -eq 137 ]; then
        if summary=$(gtest_status "$tmp/out"); then
            echo "wine-run: $1 ended by SIGKILL after its summary, whose status is $summary (try $try)" >>"$tmp/notes"
            rc=$summary
            break
        fi
        echo "wine-run: $1 ended by SIGKILL before its end (try $try)" >>"$tmp/notes"
        continue
    fi
    [ $rc -ne 0 ] && [ ! -s "$tmp/out" ] && [ ! -s "$tmp/err" ] || break
    echo "wine-run: $1 ended with $rc and no output (try $try)" >>"$tmp/notes"
done
[ -s "$tmp/notes" ] && cat "$tmp/notes" >&2
cat "$tmp/out"
cat "$tmp/err" >&2
exit $rc
