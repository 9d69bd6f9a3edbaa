# Shell functions of the scripts that build programs with the chain and run
# them in the simulator (tests/corpus/run_corpus.sh, tests/random/run_random.sh).
# Each program a script starts costs milliseconds, and a run starts
# thousands: these start as few as they can.

# Windows programs end their lines with CR LF; the native programs' lines
# are left alone. ($exe is the script's suffix of the chain's programs:
# ".exe" for the Windows build.)
unix_lines() { [ -z "$exe" ] || sed -i 's/\r$//' "$@"; }

# Whether the compile log $1 says the program needs more than the 64 KB of
# the target: code and data beyond the address space, or code and constants
# that reach the reset vector and overlap it. Such a program is too big, not
# a fault of the chain.
too_big() {
    grep -q '#error lomar.*\(beyond 64 KB\|more than 65536\|more than 64 KB\|segment \.reset ([^)]*) overlaps segment\)' "$1"
}
