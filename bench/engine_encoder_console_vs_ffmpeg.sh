#!/usr/bin/env bash
# The console encoder against the ffmpeg tool with the same options: median wall time, median
# CPU time (user + system) and median peak memory of RUNS runs each, and their ratios (goals:
# time <= 1.05, memory <= 1.2). The two programs take turns run by run, so that load from
# other work on the machine falls on both alike; the CPU-time ratio is the steadier figure
# on a busy machine.
#   1. 720p H.264/AAC MP4 -> H.264 (medium) / AAC MP4
#   2. the same source -> MPEG-2 PAL DVD target
# DURATION (seconds of source, default 60) and RUNS (default 5) may be set from outside.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
DURATION=${DURATION:-60}
RUNS=${RUNS:-5}
ENCODER="$BUILD/bin/Data1/OrvaneEncodingEngine"
WORK="$BUILD/bench-fixtures/console"
mkdir -p "$WORK"
SOURCE="$WORK/source_720p_${DURATION}s.mp4"
if [ ! -s "$SOURCE" ]; then
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=1280x720:r=25:d=$DURATION" \
        -f lavfi -i "sine=f=440:r=48000:d=$DURATION" -ac 2 -c:v libx264 -preset veryfast \
        -b:v 3000k -c:a aac -b:a 128k -shortest "$SOURCE"
fi

# Runs a command once; prints "<wall seconds> <cpu seconds> <peak KiB>", or fails.
measure_once() {
    local log rc=0
    log=$(mktemp)
    /usr/bin/time -f "%e %U %S %M" -o "$log" "$@" >/dev/null 2>&1 || rc=$?
    if [ "$rc" -ne 0 ]; then
        echo "failed ($rc): $*" >&2
        rm -f "$log"
        return 1
    fi
    awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}' "$log"
    rm -f "$log"
}

median() {
    sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

run_case() {
    local name=$1 ext=$2
    shift 2
    local ours=() theirs=() one two
    for run in $(seq "$RUNS"); do
        # Who goes first changes every run: a run right after the other one may find warmer
        # caches and memory.
        if [ $((run % 2)) -eq 1 ]; then
            one=$(measure_once "$ENCODER" -y -i "$SOURCE" "$@" "$WORK/ours.$ext")
            two=$(measure_once ffmpeg -nostdin -hide_banner -loglevel error -y -i "$SOURCE" "$@" \
                "$WORK/theirs.$ext")
        else
            two=$(measure_once ffmpeg -nostdin -hide_banner -loglevel error -y -i "$SOURCE" "$@" \
                "$WORK/theirs.$ext")
            one=$(measure_once "$ENCODER" -y -i "$SOURCE" "$@" "$WORK/ours.$ext")
        fi
        ours+=("$one")
        theirs+=("$two")
    done
    local ot oc om tt tc tm
    ot=$(printf '%s\n' "${ours[@]}" | awk '{print $1}' | median)
    oc=$(printf '%s\n' "${ours[@]}" | awk '{print $2}' | median)
    om=$(printf '%s\n' "${ours[@]}" | awk '{print $3}' | median)
    tt=$(printf '%s\n' "${theirs[@]}" | awk '{print $1}' | median)
    tc=$(printf '%s\n' "${theirs[@]}" | awk '{print $2}' | median)
    tm=$(printf '%s\n' "${theirs[@]}" | awk '{print $3}' | median)
    awk -v n="$name" -v ot="$ot" -v oc="$oc" -v om="$om" -v tt="$tt" -v tc="$tc" -v tm="$tm" 'BEGIN {
        printf "%-22s console %6.2f s (cpu %6.2f s) %6.1f MiB | ffmpeg %6.2f s (cpu %6.2f s) %6.1f MiB | time %.3f cpu %.3f memory %.3f\n",
               n, ot, oc, om/1024, tt, tc, tm/1024, ot/tt, oc/tc, om/tm }'
}

echo "source: 1280x720 H.264/AAC, ${DURATION} s; median of $RUNS runs"
run_case "h264-medium/aac mp4" mp4 -c:v libx264 -preset medium -c:a aac -b:a 128k
run_case "mpeg-2 pal-dvd" mpg -target pal-dvd
rm -f "$WORK"/ours.* "$WORK"/theirs.*
