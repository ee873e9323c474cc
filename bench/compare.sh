#!/usr/bin/env bash
# Times search_bench beside find, grep and rg on the same warm tree, in one
# run on one machine, and prints per search mode the ratio of our time to
# each peer's ("ratio <mode> <peer> <ours/peer>", the median of paired runs),
# for the engine alone and
# for the whole search run through the window ("window-<mode>"); then the
# peak memory of our runs, whether the workers' rows equal those of the walk
# thread's own content test, and how long the stop button took to take
# effect.
#   bench/compare.sh TREE [BUILD_DIR]
# Our times are the search run itself (search_bench's "search-ms": from the
# button, or the engine's start, to the end); the process with its start-up
# is shown beside them. The peers are timed as whole processes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tree="${1:?usage: compare.sh TREE [BUILD_DIR]}"
build="${2:-$here/../build}"
bench="$build/bench/search_bench"
[ -x "$bench" ] || { echo "no $bench: build the project first" >&2; exit 1; }
[ -f "$tree/.complete" ] || { rm -rf "$tree"; python3 "$here/make_tree.py" "$tree"; }
export QT_QPA_PLATFORM=offscreen
text=Zitronenfalter
runs=7

# The yardstick for the content search, Debian's ripgrep, installed as
# build.sh installs packages.
if ! command -v rg >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq ripgrep; } \
        >/dev/null 2>&1 || true
fi
have_rg=0
command -v rg >/dev/null 2>&1 && have_rg=1
[ "$have_rg" = 1 ] || echo "rg: missing (Debian package ripgrep could not be installed); no rg ratios"

# Peers by name. rg skips hidden entries by default; "rg-all" searches the
# same entries as we do.
peer() {
    case "$1" in
    find-names) find "$tree" -iname '*.c' ;;
    find-details) find "$tree" -iname '*.c' -printf '%p|%B+|%T+|%A+|%s\n' ;;
    grep-content) grep -rlF "$text" "$tree" ;;
    grep-icontent) grep -rliF "$text" "$tree" ;;
    rg-content) rg -l -F "$text" "$tree" ;;
    rg-icontent) rg -l -i -F "$text" "$tree" ;;
    rg-all-content) rg -l -F --hidden --no-ignore "$text" "$tree" ;;
    rg-all-icontent) rg -l -i -F --hidden --no-ignore "$text" "$tree" ;;
    esac
}

now_ns() { date +%s%N; }

# Wall nanoseconds of one run of a peer.
peer_once() {
    local start
    start=$(now_ns)
    peer "$1" >/dev/null 2>&1 || true
    echo $(($(now_ns) - start))
}

# "SEARCH_NS PROCESS_NS" of one run of search_bench with the given arguments.
ours_once() {
    local start s
    start=$(now_ns)
    s=$("$bench" "$@" 2>&1 >/dev/null | awk '$1 == "search-ms" { printf "%.0f", $2 * 1000000 }')
    echo "$s $(($(now_ns) - start))"
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

peak_kb() {
    /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1
}

# Warm the cache once.
grep -rlF "$text" "$tree" >/dev/null 2>&1 || true
find "$tree" -printf '%s\n' >/dev/null

# The runs alternate between ours and each peer, and each ratio is the median
# of the ratios of neighbouring runs, so that a machine whose speed drifts
# during the benchmark still gives a fair figure.
for mode in names details content icontent; do
    case "$mode" in
    names | details) peers="find-$mode" ;;
    *)
        peers="grep-$mode"
        [ "$have_rg" = 1 ] && peers="$peers rg-$mode rg-all-$mode"
        ;;
    esac
    declare -A pr=() wr=() pt=()
    engs="" engps="" wnds="" wndps="" ratios_we=""
    for _ in $(seq "$runs"); do
        read -r e ep <<<"$(ours_once "$tree" "$mode")"
        read -r w wp <<<"$(ours_once --window "$tree" "$mode")"
        engs="$engs $e" engps="$engps $ep" wnds="$wnds $w" wndps="$wndps $wp"
        ratios_we="$ratios_we $(awk -v a="$w" -v b="$e" 'BEGIN { print a / b }')"
        for p in $peers; do
            t=$(peer_once "$p")
            pt[$p]="${pt[$p]:-} $t"
            pr[$p]="${pr[$p]:-} $(awk -v a="$e" -v b="$t" 'BEGIN { print a / b }')"
            wr[$p]="${wr[$p]:-} $(awk -v a="$w" -v b="$t" 'BEGIN { print a / b }')"
        done
    done
    times=""
    for p in $peers; do
        label="${p%%-*}"
        [[ $p == rg-all-* ]] && label=rg-all
        printf "ratio %-16s %-7s %.2f\n" "$mode" "$label" "$(echo "${pr[$p]}" | median)"
        printf "ratio %-16s %-7s %.2f\n" "window-$mode" "$label" "$(echo "${wr[$p]}" | median)"
        times="$times $p=$(echo "${pt[$p]}" | median | awk '{ printf "%.3fs", $1 / 1e9 }')($(peer "$p" 2>/dev/null | wc -l) rows)"
    done
    rows=$("$bench" "$tree" "$mode" 2>/dev/null | tail -1)
    awk -v m="$mode" -v e="$(echo "$engs" | median)" -v ep="$(echo "$engps" | median)" \
        -v w="$(echo "$wnds" | median)" -v wp="$(echo "$wndps" | median)" -v we="$(echo "$ratios_we" | median)" \
        -v r="$rows" -v k="$(peak_kb "$bench" "$tree" "$mode")" -v wk="$(peak_kb "$bench" --window "$tree" "$mode")" \
        'BEGIN { printf "  %s (medians): engine %.3fs (process %.3fs), window %.3fs (process %.3fs), window/engine %.2f; rows %s; peak %d KB, window %d KB\n",
                 m, e / 1e9, ep / 1e9, w / 1e9, wp / 1e9, we, r, k, wk }'
    echo "   peers:$times"
    unset pr wr pt
done

# The workers' rows against the walk thread's own content test.
for mode in content icontent; do
    if cmp -s <("$bench" --print "$tree" "$mode" 2>/dev/null) \
        <("$bench" --print --sequential "$tree" "$mode" 2>/dev/null); then
        echo "rows $mode: identical to the walk thread's"
    else
        echo "rows $mode: DIFFERENT from the walk thread's"
    fi
done
read -r seq_ms _ <<<"$(ours_once --sequential "$tree" content)"
awk -v s="$seq_ms" 'BEGIN { printf "  content on the walk thread alone: %.3fs\n", s / 1e9 }'

for _ in 1 2 3; do
    "$bench" --abort "$tree" icontent 2>/dev/null | grep abort-latency || true
done
