#!/usr/bin/env bash
# Quillet beside libical at 1,000, 10,000 and 100,000 events: parse, parse + expand a year,
# parse + write, and peak memory per event, each in its own process.
#
#   bench/scale.sh [BUILD_DIR] [RUNS] [MIX]
#
# BUILD_DIR (default: build-bench beside this folder) must hold bin/quillet_gen,
# bin/quillet_scale_driver and bin/quillet. The generated calendars go to BUILD_DIR/scale; times are
# the best of RUNS (default 3), memory is the peak resident size less the process's size before
# loading. MIX is "meetings" (default: mostly single meetings) or "series" (recurring series with
# edited instances, long folded texts, alarms and to-dos). The floor is the time to read the bytes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-bench}" && pwd)
runs=${2:-3}
mix=${3:-meetings}
case $mix in
    meetings) genflag=() ;;
    series) genflag=(--series) ;;
    *) echo "scale.sh: MIX is meetings or series" >&2; exit 2 ;;
esac
gen=$build/bin/quillet_gen
driver=$build/bin/quillet_scale_driver
tool=$build/bin/quillet
work=$build/scale
sizes=(1000 10000 100000)
ops=(parse expand write)
for exe in "$gen" "$driver" "$tool"; do
    [[ -x $exe ]] || { echo "scale.sh: $exe is missing; build the bench targets and quillet_tool first" >&2; exit 1; }
done
mkdir -p "$work"
export TZ=UTC

# field NAME LINE: the value of NAME=... in a driver line
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }
# less A B: whether A < B, or B is empty
less() { [[ -z $2 ]] || awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# whole NAME CMD...: best user+system seconds and peak KB of the whole process over RUNS runs
declare -A wcpu wkb
whole() {
    local name=$1 best="" bestkb="" out
    shift
    for ((r = 0; r < runs; r++)); do
        # The usage wait4 reports for the command's own process, to the microsecond (time(1) gives
        # hundredths; the usage of all children would count the fork of the interpreter as well).
        out=$(python3 -c 'import os, subprocess, sys
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL)
_, status, r = os.wait4(p.pid, 0)
if status != 0: sys.exit("scale.sh: %s failed" % sys.argv[1])
print("%.3f %d" % ((r.ru_utime + r.ru_stime) * 1000, r.ru_maxrss))' "$@")
        read -r c k <<<"$out"
        if less "$c" "$best"; then best=$c; fi
        if less "$k" "$bestkb"; then bestkb=$k; fi
    done
    wcpu[$name]=$best
    wkb[$name]=$bestkb
}

declare -A ms opms cpu kb heap occ fms fcpu
for n in "${sizes[@]}"; do
    file=$work/cal-$mix-$n.ics
    "$gen" "$n" "$file" "${genflag[@]}" >&2
    best="" bestcpu=""
    for ((r = 0; r < runs; r++)); do
        line=$("$driver" floor parse "$file")
        t=$(field total_ms "$line") c=$(field cpu_ms "$line")
        if less "$t" "$best"; then best=$t; fi
        if less "$c" "$bestcpu"; then bestcpu=$c; fi
    done
    fms[$n]=$best fcpu[$n]=$bestcpu
    whole "stats,$n" "$tool" stats "$file"
    whole "libical,$n" "$driver" libical parse "$file"
    whole "floor,$n" "$driver" floor parse "$file"
    for op in "${ops[@]}"; do
        for lib in quillet libical; do
            best="" bestcpu=""
            for ((r = 0; r < runs; r++)); do
                line=$("$driver" "$lib" "$op" "$file" "$work/out-$lib-$n.ics")
                t=$(field total_ms "$line") c=$(field cpu_ms "$line")
                if less "$t" "$best"; then
                    best=$t
                    opms[$lib,$n,$op]=$(field op_ms "$line")
                fi
                if less "$c" "$bestcpu"; then bestcpu=$c; fi
                mem=$(( $(field peak_kb "$line") - $(field base_kb "$line") ))
                occ[$lib,$n,$op]=$(field occurrences "$line")
            done
            ms[$lib,$n,$op]=$best
            cpu[$lib,$n,$op]=$bestcpu
            kb[$lib,$n,$op]=$(awk -v m="$mem" -v e="$n" 'BEGIN { printf "%.2f", m / e }')
            heap[$lib,$n,$op]=$(awk -v m="$(field heap_kb "$line")" -v e="$n" 'BEGIN { printf "%.2f", m / e }')
        done
    done
    rm -f "$work"/out-*-"$n".ics
done

echo
echo "mix: $mix"
printf '\n%-7s %-7s %10s %10s %11s %11s %7s %10s %10s\n' size op "quillet ms" "libical ms" \
    "quillet MB/s" "libical MB/s" ratio "q KB/ev" "lib KB/ev"
for n in "${sizes[@]}"; do
    bytes=$(stat -c %s "$work/cal-$mix-$n.ics")
    awk -v n="$n" -v b="$bytes" -v f="${fms[$n]}" 'BEGIN {
        printf "%-7d %-7s %10.1f %10s %11.1f %11s   (reading the %.1f MB only)\n", n, "floor", f, "", b / 1e6 / (f / 1000), "", b / 1e6
    }'
    for op in "${ops[@]}"; do
        awk -v n="$n" -v op="$op" -v b="$bytes" -v q="${ms[quillet,$n,$op]}" -v l="${ms[libical,$n,$op]}" \
            -v qk="${kb[quillet,$n,$op]}" -v lk="${kb[libical,$n,$op]}" 'BEGIN {
            mb = b / 1e6
            printf "%-7d %-7s %10.1f %10.1f %11.1f %11.1f %6.2fx %10s %10s\n", n, op, q, l, mb / (q / 1000),
                   mb / (l / 1000), l / q, qk, lk
        }'
    done
done
echo
echo "ratio: quillet throughput / libical throughput (above 1: quillet is faster)"
echo "ops are whole paths: parse = file to objects; expand = parse + every event's occurrences in 2025;"
echo "write = parse + the calendar back to a file (fsync'd by both)"

echo
echo "the same in CPU time (user + system, best run), which the other load on the machine disturbs less:"
printf '%-7s %-7s %10s %10s %7s\n' size op "quillet ms" "libical ms" ratio
for n in "${sizes[@]}"; do
    printf '%-7d %-7s %10.1f\n' "$n" floor "${fcpu[$n]}"
    for op in "${ops[@]}"; do
        awk -v n="$n" -v op="$op" -v q="${cpu[quillet,$n,$op]}" -v l="${cpu[libical,$n,$op]}" \
            'BEGIN { printf "%-7d %-7s %10.1f %10.1f %6.2fx\n", n, op, q, l, l / q }'
    done
done

echo
echo "of which after parsing (the best run's expansion or writing alone, ms):"
for n in "${sizes[@]}"; do
    printf '  %-7d expand quillet %8.1f  libical %8.1f   write quillet %8.1f  libical %8.1f\n' "$n" \
        "${opms[quillet,$n,expand]}" "${opms[libical,$n,expand]}" "${opms[quillet,$n,write]}" "${opms[libical,$n,write]}"
done

echo
echo "memory per event after parsing (KB): peak resident (whole process, less its size before loading;"
echo "includes the file text and what the reading needs for a while) and what the heap still holds"
for n in "${sizes[@]}"; do
    printf '  %-7d peak quillet %5s  libical %5s   kept quillet %5s  libical %5s\n' "$n" \
        "${kb[quillet,$n,parse]}" "${kb[libical,$n,parse]}" "${heap[quillet,$n,parse]}" "${heap[libical,$n,parse]}"
done

echo
echo "whole process, CPU time (user + system, best run) and peak resident size:"
printf '%-7s %12s %12s %12s %7s %12s %12s %7s\n' size "stats ms" "libical ms" "floor ms" ratio "stats MB" "libical MB" "mem"
for n in "${sizes[@]}"; do
    awk -v n="$n" -v q="${wcpu[stats,$n]}" -v l="${wcpu[libical,$n]}" -v f="${wcpu[floor,$n]}" \
        -v qk="${wkb[stats,$n]}" -v lk="${wkb[libical,$n]}" 'BEGIN {
        printf "%-7d %12.0f %12.0f %12.0f %6.2fx %12.1f %12.1f %6.2f\n", n, q, l, f, (q > 0 ? l / q : 0), qk / 1024, lk / 1024, qk / lk
    }'
done
echo "(stats: \`quillet stats FILE\`; libical: the driver's libical parse; ratio: libical / stats; mem: stats / libical)"

echo
echo "occurrences in 2025 (quillet / libical):"
status=0
for n in "${sizes[@]}"; do
    q=${occ[quillet,$n,expand]} l=${occ[libical,$n,expand]}
    mark=""
    if [[ $q != "$l" ]]; then mark="  DIFFER"; status=1; fi
    echo "  $n events: $q / $l$mark"
done

echo
echo "growth from 10,000 to 100,000 events (10x the input; linear cost gives about 10):"
for op in "${ops[@]}"; do
    awk -v op="$op" -v q1="${ms[quillet,10000,$op]}" -v q2="${ms[quillet,100000,$op]}" \
        -v l1="${ms[libical,10000,$op]}" -v l2="${ms[libical,100000,$op]}" \
        -v c1="${cpu[quillet,10000,$op]}" -v c2="${cpu[quillet,100000,$op]}" \
        -v d1="${cpu[libical,10000,$op]}" -v d2="${cpu[libical,100000,$op]}" \
        'BEGIN { printf "  %-7s wall: quillet %5.1fx  libical %5.1fx    cpu: quillet %5.1fx  libical %5.1fx\n",
                        op, q2 / q1, l2 / l1, c2 / c1, d2 / d1 }'
done
exit $status
