#!/usr/bin/env bash
# Measures the reference firmware on the simulated PIC and prints the README's tables:
#  - the time a full picture takes, simulated and on the wall;
#  - how long the PIC does not read after a chunk, beyond its PIC delay, per buffer and
#    clock (what a transmit delay must cover on top of the PIC delay);
#  - the shortest transmit delay at which the firmware takes a whole picture, per LCD,
#    buffer and clock;
#  - a full picture sent with the handshake and with the timed pauses, against the
#    line's least time.
# The simulations run in parallel (TAVREL_JOBS at a time, default all cores).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/deps.sh"
tavrel_install_deps >&2

build="$root/build-picsim"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVREL_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target tavrel-picsim tavrel-convert -j"${TAVREL_JOBS:-$(nproc)}" >/dev/null
picsim="$build/tavrel-picsim"
convert="$build/tavrel-convert"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
jobs="${TAVREL_JOBS:-$(nproc)}"
pic_delay=10
buffers="2 4 8 16 32 64 128"

# A picture for each size: diagonal stripes, as a plain PBM.
picture() {
    local w=$1 h=$2
    {
        echo "P1"
        echo "$w $h"
        awk -v w="$w" -v h="$h" 'BEGIN {
            for (y = 0; y < h; y++) {
                line = ""
                for (x = 0; x < w; x++) line = line ((x * 7 + y * 3) % 11 < 4 ? "1 " : "0 ")
                print line
            }
        }'
    } >"$work/p$w"x"$h.pbm"
}

# The LCDs: label, size, matrix, then extra tavrel-convert options.
lcds=(
    "T6963C 240x64|240x64|horizontal|"
    "T6963C 256x128|256x128|horizontal|"
    "KS0108 128x64|128x64|vertical|"
    "KS0108 256x64|256x64|vertical|"
    "24LC256 from 0, 240x64|240x64|horizontal|--eeprom 0"
    "24LC256 from 1000, 240x64|240x64|horizontal|--eeprom 1000"
)
for l in "${lcds[@]}"; do
    IFS='|' read -r _ size _ _ <<<"$l"
    [ -f "$work/p$size.pbm" ] || picture "${size%x*}" "${size#*x}"
done

# One line per simulation: label, buffer, baud, clock, then the picsim command.
tasks="$work/tasks"
: >"$tasks"
for l in "${lcds[@]}"; do
    IFS='|' read -r label size matrix extra <<<"$l"
    for b in $buffers; do
        text="$work/${size}_${matrix}_${b}${extra:+_ee${extra#--eeprom }}.txt"
        # shellcheck disable=SC2086
        "$convert" -s "$size" -m "$matrix" --buffer "$b" --pic-delay "$pic_delay" $extra \
            --pic "$work/p$size.pbm" >"$text"
        xmit=40
        for clock in 4 20; do
            echo "shortest|$label|$b|19200|$clock|$picsim -s $size -m $matrix --clock $clock" \
                "--xmit-delay $xmit --shortest-delay $text /dev/null" >>"$tasks"
            echo "busy|$label|$b|19200|$clock|$picsim -s $size -m $matrix --clock $clock" \
                "--xmit-delay $xmit --report $text /dev/null" >>"$tasks"
        done
    done
done
for size in 240x64 256x128; do
    "$convert" -s "$size" --pic "$work/p$size.pbm" >"$work/full_$size.txt"
    for clock in 4 20; do
        echo "full|T6963C $size|32|19200|$clock|$picsim -s $size --clock $clock --report" \
            "$work/full_$size.txt /dev/null" >>"$tasks"
    done
    for pd in 5 10; do
        for b in 32 128; do
            "$convert" -s "$size" --buffer "$b" --pic-delay "$pd" --pic "$work/p$size.pbm" \
                >"$work/hs_${size}_${pd}_$b.txt"
            echo "handshake|T6963C $size|$b|19200|$pd|$picsim -s $size --handshake --report" \
                "--xmit-delay 20 $work/hs_${size}_${pd}_$b.txt /dev/null" >>"$tasks"
        done
    done
done

# Runs every task, each result line prefixed with its task's fields.
run_task() {
    IFS='|' read -r kind label b baud clock command <<<"$1"
    out="$($command 2>&1 || true)"
    case "$kind" in
    shortest)
        v="$(sed -n 's/^shortest transmit delay: \([0-9.]*\) ms$/\1/p' <<<"$out")"
        ;;
    busy)
        v="$(sed -n 's/^not reading after a chunk: .* to \([0-9.]*\) ms,.*/\1/p' <<<"$out")"
        ;;
    full)
        v="$(sed -n 's/^simulated: \([0-9.]*\) s .*wall \([0-9.]*\) s .*/\1 \2/p' <<<"$out")"
        ;;
    handshake) # least, handshake on the line and / least, timed on the line and / least
        v="$(sed -n 's/^least time: \([0-9.]*\) s.*/\1/p' <<<"$out")"
        v="$v $(sed -n 's/^handshake: \([0-9.]*\) s on the line.*/\1/p' <<<"$out")"
        v="$v $(sed -n 's/^handshake \/ least: \([0-9.]*\); timed [0-9]* ms: \([0-9.]*\) s on the line, \/ least: \([0-9.]*\)$/\1 \2 \3/p' <<<"$out")"
        ;;
    esac
    echo "$kind|$label|$b|$baud|$clock|${v:-?}"
}
export -f run_task
results="$work/results"
tr '\n' '\0' <"$tasks" | xargs -0 -P "$jobs" -I{} bash -c 'run_task "$1"' _ {} >"$results"

value() { # kind label buffer baud clock
    awk -F'|' -v k="$1" -v l="$2" -v b="$3" -v r="$4" -v c="$5" \
        '$1 == k && $2 == l && $3 == b && $4 == r && $5 == c { print $6 }' "$results"
}

echo "A full picture (buffer 32, PIC delay 10 ms, transmit delay 20 ms, 19200 baud):"
echo
echo "| LCD | clock | simulated | wall |"
echo "|---|---|---|---|"
for size in 240x64 256x128; do
    for clock in 4 20; do
        read -r sim wall <<<"$(value full "T6963C $size" 32 19200 "$clock")"
        echo "| T6963C $size | $clock MHz | $sim s | $wall s |"
    done
done
# A table of one kind of value by LCD, clock and buffer; `less` is taken off each value.
buffer_table() { # kind less
    printf "| LCD | clock |"
    for b in $buffers; do printf " %s |" "$b"; done
    printf "\n|---|---|"
    for b in $buffers; do printf "%s" "---|"; done
    echo
    for l in "${lcds[@]}"; do
        IFS='|' read -r label _ _ _ <<<"$l"
        for clock in 4 20; do
            printf "| %s | %s MHz |" "$label" "$clock"
            for b in $buffers; do
                v="$(value "$1" "$label" "$b" 19200 "$clock")"
                printf " %s |" "$(awk -v v="$v" -v d="$2" 'BEGIN { printf "%.*f", d ? 2 : 1, v - d }')"
            done
            echo
        done
    done
}
echo
echo "Not reading after a chunk, beyond the PIC delay of $pic_delay ms (ms):"
echo
buffer_table busy "$pic_delay"
echo
echo "Shortest transmit delay (ms), PIC delay $pic_delay ms, 19200 baud:"
echo
buffer_table shortest 0
echo
echo "A full picture with the handshake and with timed pauses of 20 ms, 19200 baud, 4 MHz"
echo "(time on the line; / least: divided by characters x 10 bits / baud):"
echo
echo "| LCD | PIC delay | buffer | least | handshake | / least | timed | / least |"
echo "|---|---|---|---|---|---|---|---|"
for size in 240x64 256x128; do
    for pd in 5 10; do
        for b in 32 128; do
            read -r least hs hsr timed timedr <<<"$(value handshake "T6963C $size" "$b" 19200 "$pd")"
            echo "| T6963C $size | $pd ms | $b | $least s | $hs s | $hsr | $timed s | $timedr |"
        done
    done
done
