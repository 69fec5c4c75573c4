#!/usr/bin/env bash
# The console encoder against the ffmpeg tool with the same options: median wall time and
# median peak memory of RUNS runs each, and their ratios (goals: time <= 1.05, memory <= 1.2).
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

# Runs a command RUNS times; prints "<median seconds> <median peak KiB>".
measure() {
    local times=() mems=()
    for _ in $(seq "$RUNS"); do
        local log
        log=$(mktemp)
        /usr/bin/time -v "$@" >/dev/null 2>"$log"
        times+=("$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,p,":"); s=0;
                   for(i=1;i<=n;i++) s=s*60+p[i]; print s}' "$log")")
        mems+=("$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")")
        rm -f "$log"
    done
    local t m
    t=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    m=$(printf '%s\n' "${mems[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    echo "$t $m"
}

run_case() {
    local name=$1 ext=$2
    shift 2
    local ours theirs
    ours=$(measure "$ENCODER" -y -i "$SOURCE" "$@" "$WORK/ours.$ext")
    theirs=$(measure ffmpeg -nostdin -hide_banner -loglevel error -y -i "$SOURCE" "$@" \
        "$WORK/theirs.$ext")
    read -r ot om <<<"$ours"
    read -r tt tm <<<"$theirs"
    awk -v n="$name" -v ot="$ot" -v om="$om" -v tt="$tt" -v tm="$tm" 'BEGIN {
        printf "%-28s console %7.2f s %7.1f MiB | ffmpeg %7.2f s %7.1f MiB | time %.3f memory %.3f\n",
               n, ot, om/1024, tt, tm/1024, ot/tt, om/tm }'
}

echo "source: 1280x720 H.264/AAC, ${DURATION} s; median of $RUNS runs"
run_case "h264-medium/aac mp4" mp4 -c:v libx264 -preset medium -c:a aac -b:a 128k
run_case "mpeg-2 pal-dvd" mpg -target pal-dvd
rm -f "$WORK"/ours.* "$WORK"/theirs.*
