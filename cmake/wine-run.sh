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
# The GUI tests (VY_GUI) run one at a time in each lane: CTest gives each
# a free lane (its resource "guilane", as "id:1,slots:1"), and the lane's
# prefix and display are those tools/test.sh made under VY_WINE_LANES. A
# run without lanes (no resource file given to CTest) has the one prefix
# and display; the lane's lock then keeps its GUI tests one at a time.
# (A GUI test marked only by VY_WINE_FIRST takes lane 0's lock.)
lock=()
if [ -n "${VY_GUI:-}${VY_WINE_FIRST:-}" ]; then
    lane=0
    [[ "${CTEST_RESOURCE_GROUP_0_GUILANE:-}" =~ ^id:([^,]+), ]] && lane=${BASH_REMATCH[1]}
    if [ "$lane" != 0 ] && [ -n "${VY_WINE_LANES:-}" ] && [ -d "$VY_WINE_LANES/lane$lane" ]; then
        WINEPREFIX="$VY_WINE_LANES/lane$lane/prefix"
        DISPLAY=$(cat "$VY_WINE_LANES/lane$lane/display")
        export DISPLAY
    fi
    # flock -o: Wine's helper processes, which outlive the program, must
    # not inherit the lock.
    lock=(flock -o "$WINEPREFIX/.vy-gui-lane")
fi
# The GUI tests are the longest chains of the run, while more programs than
# cores run beside them: the others give way (VY_WINE_FIRST, set by the GUI
# tests, keeps a program's priority).
nice=(nice -n 10)
[ -n "${VY_WINE_FIRST:-}" ] && nice=()
# Now and then, on a busy machine, Wine fails to start a program at all: a
# failure without a byte of output. The program never ran; start it again.
# More rarely a program Wine started hangs (a shard that takes seconds sat
# out CTest's whole timeout without a byte of output): a try that runs past
# its bound, far above any test's time, is ended and started once more.
bound=${VY_WINE_TRY_SECONDS:-140}
hung=0
for try in 1 2 3; do
    "${lock[@]}" "${nice[@]}" timeout -k 5 "$bound" "$wine" "$@" >"$tmp/out" 2>"$tmp/err"
    rc=$?
    if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
        echo "wine-run: $1 ran past $bound s and was ended (try $try)" >>"$tmp/notes"
        hung=$((hung + 1))
        [ $hung -lt 2 ] && continue
        break
    fi
    [ $rc -ne 0 ] && [ ! -s "$tmp/out" ] && [ ! -s "$tmp/err" ] || break
    echo "wine-run: $1 ended with $rc and no output (try $try)" >>"$tmp/notes"
done
[ $rc -ne 0 ] && [ -s "$tmp/notes" ] && cat "$tmp/notes" >&2
cat "$tmp/out"
cat "$tmp/err" >&2
rm -rf "$tmp"
exit $rc
