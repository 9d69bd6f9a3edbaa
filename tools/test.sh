#!/usr/bin/env bash
# Sets up the machine, builds the native (sanitized) and the Windows test
# trees, and runs both test suites: the Windows one under Wine in one
# private prefix with one wineserver and a private X display, made once for
# the whole phase and stopped again at the end. The Windows half (its build,
# then its tests) runs in the background beside the native half: its tests
# mostly wait on Wine, on windows and timers, and leave the cores to the
# native tests. At the end: the Windows half's output (kept in a log file),
# each phase's time, the count of test cases of each suite, and the ten
# slowest tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash tools/setup.sh

jobs=${VY_JOBS:-$(nproc)}
# The tests of both halves run at once. On up to four cores each half runs
# as many tests at a time as there are cores (the Windows half twice as
# many: they mostly wait). On more cores the tests of both halves run on a
# third of them: measured on an 8-core virtual machine, both test phases
# with 8 native and 16 Windows tests at a time took 552 s and 3,400 CPU-s,
# the slowest test 143 s; with 3 and 6 they took 511 s and 1,970 CPU-s, the
# slowest 36 s (the same work cost less than half the CPU).
test_jobs=$jobs
[ "$jobs" -gt 4 ] && test_jobs=$(( (jobs + 2) / 3 ))
# CTest's bound on a test: no test may take 60 s on a quiet 2-core machine,
# a machine a quarter as fast (or as busy) takes it to 240 s, and a Wine
# start that hung costs cmake/wine-run.sh two minutes more before it starts
# the program again.
test_timeout=600
start=$(date +%s)
tmp=$(mktemp -d /tmp/vyr-test.XXXXXX)
win_pid=
finish() {
  # An interrupted run stops the Windows half too (its own process group).
  if [ -n "$win_pid" ] && kill -0 "$win_pid" 2>/dev/null; then
    kill -TERM -- "-$win_pid" 2>/dev/null || true
    wait "$win_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The time of each phase, listed at the end: wall time, and the CPU time
# (user and system) of the programs it ran, which does not depend on how
# many cores there were. Each half is a shell of its own, which starts
# from nothing, and keeps its own list (phase_list): a shell's `times`
# counts the programs it ran, and a half's programs only once it ended.
phase_cpu=0
phase() {
  local now cpu file=$tmp/cpu.$BASHPID
  now=$(date +%s)
  times >"$file"
  cpu=$(tail -1 "$file" | awk '{ t = 0
    for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] }
    printf "%d", t }')
  [ -n "${phase_name:-}" ] && echo "$phase_name $((now - phase_start)) s, $((cpu - phase_cpu)) CPU-s" >>"$phase_list"
  phase_name=$1
  phase_start=$now
  phase_cpu=$cpu
  [ "$1" = end ] || echo "== $1"
}

# Ninja schedules a tree's many steps better than make and keeps each step's
# time in the tree's .ninja_log; a tree made before with another generator
# keeps its own.
generator() {
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    echo "-G Ninja"
  fi
}

# Every build from scratch, as on a clean machine: no compiler cache, even
# where a developer's tree was configured with one.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
nocache=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)

phase_list=$tmp/phases.native
phase_start=$start
phase "configure without tests, as tools/build.sh does"
cmake $(generator build/config-check) -S . -B build/config-check -DVY_TESTS=OFF -DCMAKE_BUILD_TYPE=Release "${nocache[@]}" >/dev/null
phase end

# The Windows half: the build, then the tests under Wine. Its status is
# written to a file; a failed build skips its tests.
windows_half() {
  phase_list=$tmp/phases.windows
  phase_name=
  phase_start=$(date +%s)
  phase_cpu=0
  local rc=0
  phase "Windows build (mingw-w64 x86_64)"
  # The tree of the Windows tests, beside tools/build.sh's build/windows:
  # unoptimised (-O0), which compiles in 30-40% less time than even a light
  # optimisation (-Og); the tests take a fifth more CPU time, most of which
  # goes to Wine's start of each program and to the windows' timers. (The
  # code the tests run most compiles -O1 all the same: vy_test_optimised.)
  # Compiled by clang for the mingw target (cmake/mingw-clang.sh), in half
  # the time gcc takes; gcc links, with its own libraries.
  cmake $(generator build/test-windows) -S . -B build/test-windows -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O0 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O0 -DNDEBUG" \
        -DCMAKE_C_COMPILER_LAUNCHER="$top/cmake/mingw-clang.sh" -DCMAKE_CXX_COMPILER_LAUNCHER="$top/cmake/mingw-clang.sh" >/dev/null &&
    cmake --build build/test-windows -j "$jobs" || rc=$?
  if [ $rc -eq 0 ]; then
    # The GUI tests start once the native build has ended (native_half):
    # from then on the native half gives way to them.
    if [ ! -e "$tmp/native.built" ]; then
      phase "Windows tests wait for the native build"
      while [ ! -e "$tmp/native.built" ]; do sleep 1; done
    fi
    phase "Windows tests (Wine)"
    windows_tests || rc=$?
  else
    echo "== Windows build FAILED: its tests are not run"
  fi
  phase end
  echo $rc >"$tmp/windows.rc"
}

windows_tests() {
  local lanes lane spec rc=0
  run_dir=$(mktemp -d /tmp/vyr-wine.XXXXXX)
  export WINEDEBUG=-all
  wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
  wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  # The GUI tests run in lanes: each lane a Wine prefix with its wineserver
  # and an X display of its own, on which one GUI test runs at a time (they
  # share the prefix's settings file and the display). CTest hands each GUI
  # test a free lane, 1 to VY_GUI_LANES (the resource "guilane");
  # cmake/wine-run.sh runs it there. Lane 0 is the prefix and display of
  # all the other Windows tests, which no GUI test shares.
  lanes=${VY_GUI_LANES:-2}
  cleanup_lanes() {
    for dir in "$run_dir"/lane*; do
      [ -d "$dir" ] || continue
      WINEPREFIX="$dir/prefix" "$wineserver" -k >/dev/null 2>&1 || true
      [ -s "$dir/xvfb.pid" ] && kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
    done
    rm -rf "$run_dir"
  }
  trap cleanup_lanes EXIT

  # What the programs see of the machine is fixed: the fonts (fontconfig's
  # configuration for them, tools/wine-fonts.conf) and the prefix's
  # settings (tools/wine-prefix.reg: no window manager, no font smoothing,
  # the faces of the stock fonts, the classic look), so that a machine
  # with other fonts installed shows the window tests the same pictures.
  # One thing escapes them: Wine's own fonts (package fonts-wine, which
  # setup.sh does not install), which Wine reads from its own folder, not
  # through fontconfig, and prefers to any substitute; the run says so.
  export FONTCONFIG_FILE=$top/tools/wine-fonts.conf
  if compgen -G "/usr/share/wine/fonts/*" >/dev/null; then
    echo "== note: Wine's own fonts are installed (/usr/share/wine/fonts): the window tests see those faces"
  fi
  local settings="Z:${top//\//\\}\\tools\\wine-prefix.reg"
  # Each lane's X display: Xvfb picks a free display itself and tells us
  # its number.
  startx() {
    local dir=$run_dir/lane$1
    mkdir -p "$dir"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display.fd" >/dev/null 2>&1 &
    echo $! >"$dir/xvfb.pid"
    for _ in $(seq 100); do [ -s "$dir/display.fd" ] && break; sleep 0.1; done
    echo ":$(cat "$dir/display.fd")" >"$dir/display"
  }
  for lane in $(seq 0 "$lanes"); do startx "$lane" & done
  wait
  # The prefix with those settings is made once for the phase (a few CPU
  # seconds) and copied for each lane (a fraction of one); its wineserver
  # writes the registry out as it ends, before the copies.
  local template=$run_dir/template
  if ! (
    export WINEPREFIX=$template DISPLAY
    DISPLAY=$(cat "$run_dir/lane0/display")
    "$wine" wineboot -i >"$run_dir/boot.log" 2>&1 || true
    "$wine" reg import "$settings" >>"$run_dir/boot.log" 2>&1 || { echo "reg import $settings failed"; exit 1; }
    "$wineserver" -w
  ) >"$run_dir/boot.err"; then
    echo "== the Wine prefix: $(cat "$run_dir/boot.err")"
    cat "$run_dir/boot.log"
    cleanup_lanes
    trap - EXIT
    return 1
  fi
  # A lane's prefix, its wineserver up for the whole phase.
  makelane() {
    local dir=$run_dir/lane$1
    cp -a "$template" "$dir/prefix"
    export WINEPREFIX=$dir/prefix DISPLAY
    DISPLAY=$(cat "$dir/display")
    "$wineserver" -p >/dev/null 2>&1 || true
    # The lane's desktop (Wine's explorer.exe) ends a few seconds after the
    # last program that used it, and the next one starts it again and waits
    # for it only so long: on a busy machine that wait runs out, and the
    # program can make no window. A command interpreter that waits for ever
    # on a pipe of its own keeps the desktop up for the whole run (the
    # wineserver's end ends it).
    mkfifo "$dir/keep"
    "$wine" cmd.exe <>"$dir/keep" >/dev/null 2>&1 &
  }
  for lane in $(seq 0 "$lanes"); do (makelane "$lane"); done
  export VY_WINE_LANES=$run_dir WINEPREFIX="$run_dir/lane0/prefix"
  DISPLAY=$(cat "$run_dir/lane0/display")
  export DISPLAY
  spec=$run_dir/lanes.json
  {
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"guilane": ['
    for lane in $(seq 1 "$lanes"); do
      printf '%s{"id": "%d", "slots": 1}' "$([ "$lane" -gt 1 ] && echo ', ')" "$lane"
    done
    printf ']}]}\n'
  } >"$spec"
  # The Windows tests mostly wait (on Wine's start of each program, on
  # windows and timers): they run twice as many at a time as the native ones.
  ctest --test-dir build/test-windows -j "$((2 * test_jobs))" --output-on-failure --timeout "$test_timeout" \
        --resource-spec-file "$spec" \
        --output-junit "$top/build/test-windows/junit.xml" || rc=$?
  cleanup_lanes
  trap - EXIT
  return $rc
}

# The Windows half runs in a process group of its own (so that an
# interrupted run can stop it whole), its output into a log file. The
# native tests give way to the Windows tests (nice): the GUI tests wait on
# timers, and a late timer under a busy native test run can fail them. The
# two builds share the cores evenly: the native half (its build, then its
# tests) is the longer one, and when its build gave way too, the run ended
# on the native tests alone for minutes after the Windows half. The
# Windows tests start once the native build has ended, so that no GUI test
# runs beside a build that does not give way.
mkdir -p build
win_log=$top/build/test-windows.log
echo "== the Windows half runs in the background: its output in build/test-windows.log, shown at the end"
set -m
( trap - EXIT INT; trap 'exit 143' TERM; windows_half ) >"$win_log" 2>&1 &
win_pid=$!
set +m
native_nice=(nice -n 5)

# The native half: the sanitized build, then its tests. It runs in a
# subshell of its own, as the Windows half does, so that the CPU time of
# its phases counts its own programs only: this shell's count takes in the
# Windows half's programs as soon as that half ends, which it often does
# first.
native_half() {
  local rc=0
  phase "native build (ASan, UBSan)"
  # Line tables only: the sanitizers' reports still name file and line, and
  # the sanitized objects compile and link faster than with full debug data.
  # Compiled with clang: with the sanitizers it compiles the tree in a fifth
  # less time than g++ (the heaviest files in a third), and its programs run
  # the tests as fast. (tools/build.sh's programs stay g++'s.)
  cmake $(generator build/test-native) -S . -B build/test-native -DVY_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "${nocache[@]}" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null &&
    cmake --build build/test-native -j "$jobs" || rc=$?
  touch "$tmp/native.built"
  if [ $rc -eq 0 ]; then
    phase "native tests"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    "${native_nice[@]}" ctest --test-dir build/test-native -j "$test_jobs" --output-on-failure --timeout "$test_timeout" \
          --output-junit "$top/build/test-native/junit.xml" || rc=$?
  else
    echo "== native build FAILED: its tests are not run"
  fi
  phase end
  return $rc
}

native_rc=0
( phase_name= phase_cpu=0; trap - EXIT; native_half ) || native_rc=$?
# (The Windows half waits for this mark, also when the native half ended early.)
touch "$tmp/native.built"
wait "$win_pid" || true
win_pid=
windows_rc=$(cat "$tmp/windows.rc" 2>/dev/null || echo 1)

echo "== the Windows half (build/test-windows.log)"
cat "$win_log"

echo "== phases (the two halves side by side)"
cat "$tmp/phases.native" "$tmp/phases.windows" 2>/dev/null | sed 's/^/   /'

# What each suite ran: its CTest entries, and the gtest cases of them all
# (passed, skipped or failed, from gtest's summary lines).
counts() {
  local entries cases
  entries=$(grep -c '<testcase ' "$1/junit.xml" 2>/dev/null || true)
  cases=$(grep -hoE '\[  (PASSED|SKIPPED|FAILED) +\] [0-9]+ test' "$1/Testing/Temporary/LastTest.log" 2>/dev/null |
          awk '{n += $4} END {print n + 0}')
  echo "${entries:-0} entries, $cases gtest cases"
}
echo "== native: $(counts build/test-native); Windows: $(counts build/test-windows)"

# The ten slowest tests of both suites, from CTest's JUnit files (awk
# reads the whole list: head would end the pipe early, and the run would
# end with sort's broken pipe for its status; a half whose build failed has
# no list).
echo "== the ten slowest tests"
for tree in test-native test-windows; do
  [ -f "build/$tree/junit.xml" ] || continue
  sed -n 's/.*<testcase name="\([^"]*\)".* time="\([0-9.]*\)".*/\2 \1/p' "build/$tree/junit.xml" 2>/dev/null |
    sed "s/\$/ (${tree#test-})/"
done | sort -rn | awk 'NR <= 10 {printf "   %7.1f s  %s %s\n", $1, $2, $3}'

echo "== done in $(( $(date +%s) - start )) s: native $( [ "$native_rc" -eq 0 ] && echo passed || echo FAILED ), Windows $( [ "$windows_rc" -eq 0 ] && echo passed || echo FAILED )"
[ "$native_rc" -eq 0 ] && [ "$windows_rc" -eq 0 ]
