#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan), writes their seed corpus and
# runs each target for SECONDS (default 60). Fails on any crash, sanitizer report or
# broken promise, and prints the input that caused it in hex.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
. "$root/scripts/deps.sh"
tavrel_install_deps "${tavrel_fuzz_packages[@]}"

build="$root/build-fuzz"
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTAVREL_FUZZ=ON -DTAVREL_TESTS=OFF -DTAVREL_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs" --target tavrel_fuzzers

# Found crash inputs (one folder per run) and the logs stay in the build folder; the corpus
# grows from run to run.
corpus="$build/fuzz/corpus"
crashes="$build/fuzz/crashes/$(date +%Y%m%d-%H%M%S)"
logs="$build/fuzz/logs"
mkdir -p "$corpus" "$logs"
"$build/fuzz/fuzz_seeds" "$corpus"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

final_stat() { sed -n "s/^stat::$1: *//p" "$2" | tail -n 1; }

# Each target is one process on a core of its own: the step takes SECONDS however many
# targets there are (as long as there are cores for them).
run_target() {
    local name="$1" log="$logs/$1.log"
    mkdir -p "$crashes/$name"
    local rc=0
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 \
        -print_final_stats=1 -artifact_prefix="$crashes/$name/" \
        "$corpus/$name" </dev/null >"$log" 2>&1 || rc=$?
    echo "$rc" >"$logs/$name.rc"
}
mapfile -t targets < <(grep -v '^$' "$build/fuzz/targets.txt")
cores="$(nproc)"
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n; done
    run_target "$name" &
done
wait

failed=()
printf '%-14s %12s %16s %10s %s\n' target "execs/s" "total execs" "corpus" result
for name in "${targets[@]}"; do
    log="$logs/$name.log"
    rc="$(cat "$logs/$name.rc")"
    found=("$crashes/$name"/*)
    [ -e "${found[0]}" ] || found=()
    result=ok
    if [ "$rc" -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
        result="FAILED (exit $rc, ${#found[@]} saved inputs)"
        failed+=("$name")
    fi
    printf '%-14s %12s %16s %10s %s\n' "$name" "$(final_stat average_exec_per_sec "$log")" \
        "$(final_stat number_of_executed_units "$log")" "$(ls "$corpus/$name" | wc -l)" "$result"
done

for name in "${failed[@]}"; do
    echo
    echo "=== $name: log $logs/$name.log"
    grep -E -A40 '==tavrel-fuzz==|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' \
        "$logs/$name.log" | head -n 80 || tail -n 40 "$logs/$name.log"
    for input in "$crashes/$name"/*; do
        [ -e "$input" ] || continue
        echo "--- $input ($(wc -c <"$input") bytes):"
        od -A x -t x1z -v "$input" | head -n 64
    done
done
find "$crashes" -depth -type d -empty -delete # keep only the folders that hold inputs
[ ${#failed[@]} -eq 0 ] || { echo "fuzzing failed: ${failed[*]}"; exit 1; }
echo "fuzzing: no crashes in ${seconds} s per target"
