#!/usr/bin/env bash
# Builds Tavrel 2 (Release) and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/deps.sh"
tavrel_install_deps
build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVREL_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tavrel
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found. Start it inside a virtual display instead:"
    echo "  apt-get install -y xvfb xauth && xvfb-run -a scripts/run.sh"
    exit 1
fi
exec "$build/tavrel" "$@"
