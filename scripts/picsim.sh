#!/usr/bin/env bash
# Runs the reference PIC firmware (firmware/tavrel.asm) on a simulated PIC18F4620 in gpsim:
# a prepared PIC text, as tavrel-convert --pic or the window's Reformat For Output writes
# it, goes in on the UART paced by the transmit delay, and the LCD's picture comes out
# as a PBM.
#
#   scripts/picsim.sh [options] PICTEXT OUT.pbm
#   scripts/picsim.sh --help
#
# Exit status: 0 the firmware answered OK, 1 it reported an error (printed), 2 usage
# error, 3 the simulation could not run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/deps.sh"
tavrel_install_deps >&2

build="$root/build-picsim"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVREL_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target tavrel-picsim -j"$(nproc)" >/dev/null
exec "$build/tavrel-picsim" "$@"
