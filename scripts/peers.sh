#!/usr/bin/env bash
# Builds the Release program and compares it with Pillow, ImageMagick and tesseract
# (bench/peers.py): text and line art shrunk, a photo's tone, a 64-megapixel JPEG's time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/deps.sh"
tavrel_install_deps python3-pil imagemagick tesseract-ocr
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVREL_TESTS=OFF -DTAVREL_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tavrel-convert tavrel-decode
export QT_QPA_PLATFORM=offscreen
/usr/bin/python3 "$root/bench/peers.py" "$build/tavrel-convert" "$@"
