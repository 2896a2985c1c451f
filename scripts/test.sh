#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them;
# also checks the source format and that the Release build with the benchmarks compiles.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/deps.sh"
tavrel_install_deps clang-format strace

echo "Checking the source format"
cd "$root"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

build="$root/build-test"
release="$root/build-bench"
# The memory-limit test runs the Release program: a sanitized one cannot run under a limit.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTAVREL_SANITIZE=ON -DTAVREL_TESTS=ON \
    -DTAVREL_WERROR=ON -DTAVREL_RELEASE_CONVERT="$release/tavrel-convert" >/dev/null
cmake --build "$build" -j"$(nproc)"

echo "Building Release with the benchmarks"
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DTAVREL_TESTS=OFF -DTAVREL_BENCH=ON \
    -DTAVREL_WERROR=ON >/dev/null
cmake --build "$release" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
bash "$root/scripts/fuzz.sh" 30
