#!/usr/bin/env bash
# Times search_bench beside find and grep on the same warm tree and prints
# one line per mode: "ratio <mode> <ours/peer>", then the same for the whole
# search run through the window ("ratio window-<mode> ..."), the peak memory
# of each of our runs and how long the stop button took to take effect.
#   bench/compare.sh TREE [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tree="${1:?usage: compare.sh TREE [BUILD_DIR]}"
build="${2:-$here/../build}"
bench="$build/bench/search_bench"
[ -x "$bench" ] || { echo "no $bench: build the project first" >&2; exit 1; }
[ -f "$tree/.complete" ] || { rm -rf "$tree"; python3 "$here/make_tree.py" "$tree"; }
export QT_QPA_PLATFORM=offscreen
text=Zitronenfalter

peer() {
    case "$1" in
    names) find "$tree" -iname '*.c' ;;
    details) find "$tree" -iname '*.c' -printf '%p|%B+|%T+|%A+|%s\n' ;;
    content) grep -rlF "$text" "$tree" ;;
    icontent) grep -rliF "$text" "$tree" ;;
    esac
}

# Wall nanoseconds of the fastest of three runs of a command.
best_of_three() {
    local best="" t
    for _ in 1 2 3; do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        t=$((end - start))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$best"
}

peak_kb() {
    /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1
}

# Warm the cache once.
peer content >/dev/null 2>&1 || true
find "$tree" -printf '%s\n' >/dev/null

for mode in names details content icontent; do
    p=$(best_of_three peer "$mode")
    o=$(best_of_three "$bench" "$tree" "$mode")
    wnd=$(best_of_three "$bench" --window "$tree" "$mode")
    rows=$("$bench" "$tree" "$mode" 2>/dev/null | tail -1)
    peer_rows=$(peer "$mode" 2>/dev/null | wc -l)
    awk -v m="$mode" -v o="$o" -v w="$wnd" -v p="$p" \
        'BEGIN { printf "ratio %s %.2f\nratio window-%s %.2f\n", m, o / p, m, w / p }'
    awk -v m="$mode" -v o="$o" -v w="$wnd" -v p="$p" -v r="$rows" -v pr="$peer_rows" \
        -v k="$(peak_kb "$bench" "$tree" "$mode")" -v wk="$(peak_kb "$bench" --window "$tree" "$mode")" \
        'BEGIN { printf "  %s: peer %.3fs, ours %.3fs, window %.3fs; rows %s (peer %s); peak %s KB, window %s KB\n",
                 m, p / 1e9, o / 1e9, w / 1e9, r, pr, k, wk }'
done
"$bench" --abort "$tree" icontent 2>/dev/null | grep abort-latency || true
