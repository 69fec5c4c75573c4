#!/usr/bin/env bash
# quavix-cli merge of three 720p clips against converting the same clips with quavix-cli
# convert plus joining the results with the ffmpeg tool's concat demuxer (-c copy): wall
# times and their ratio (goal: merge <= 1.1 x (convert + concat)). Merge parts are always
# encoded with the pack's common settings, so the clips are MPEG-4/MP3 in AVI, which the
# MP4 profile encodes on its own too (an MP4 H.264/AAC clip would just be copied and the
# comparison would set an encode against a copy). The join phase only copies packets, so
# the difference is the join's share. The join alone, against the same concat copy, is
# timed afterwards by build/bench/engine_join_bench on three 1-minute 720p MP4 files.
# DURATION (seconds per clip, default 60) and RUNS (default 3) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
DURATION=${DURATION:-60}
RUNS=${RUNS:-3}
CLI="$BUILD/bin/quavix-cli"
WORK="$BUILD/bench-fixtures/merge"
mkdir -p "$WORK/clips"
CLIPS=()
for i in 1 2 3; do
    clip="$WORK/clips/part${i}_720p_${DURATION}s.avi"
    if [ ! -s "$clip" ]; then
        ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=1280x720:r=25:d=$DURATION" \
            -f lavfi -i "sine=f=$((300 + 40 * i)):r=48000:d=$DURATION" -ac 2 -c:v mpeg4 \
            -b:v 3000k -c:a libmp3lame -b:a 128k -shortest "$clip"
    fi
    CLIPS+=("$clip")
done

now() { date +%s.%N; }
best_merge=999999
best_parts=999999
best_concat=999999
for run in $(seq "$RUNS"); do
    rm -rf "$WORK/out" "$WORK/work"
    t0=$(now)
    "$CLI" --workdir "$WORK/work" merge --profile 5 --out "$WORK/out/merge" "${CLIPS[@]}" \
        >/dev/null 2>&1
    t1=$(now)
    "$CLI" --workdir "$WORK/work" convert --profile 5 --out "$WORK/out/parts" "${CLIPS[@]}" \
        >/dev/null 2>&1
    t2=$(now)
    : >"$WORK/list.txt"
    for f in "$WORK"/out/parts/*.mp4; do echo "file '$PWD/$f'" >>"$WORK/list.txt"; done
    ffmpeg -nostdin -loglevel error -y -f concat -safe 0 -i "$WORK/list.txt" -c copy \
        "$WORK/out/concat.mp4"
    t3=$(now)
    best_merge=$(echo "m=$t1-$t0; if (m<$best_merge) m else $best_merge" | bc -l)
    best_parts=$(echo "m=$t2-$t1; if (m<$best_parts) m else $best_parts" | bc -l)
    best_concat=$(echo "m=$t3-$t2; if (m<$best_concat) m else $best_concat" | bc -l)
done
ls "$WORK/out/merge"
printf 'merge (convert + join):       %.2f s\n' "$best_merge"
printf 'convert parts:                %.2f s\n' "$best_parts"
printf 'ffmpeg concat -c copy:        %.2f s\n' "$best_concat"
printf 'ratio merge / (parts+concat): %.3f (goal <= 1.1)\n' \
    "$(echo "$best_merge / ($best_parts + $best_concat)" | bc -l)"

# The join alone.
JOIN_BENCH="$BUILD/bench/engine_join_bench"
if [ -x "$JOIN_BENCH" ]; then
    # The smallest time is an aggregate, which needs two repetitions at least.
    out=$("$JOIN_BENCH" --benchmark_repetitions=$((RUNS < 2 ? 2 : RUNS)) \
        --benchmark_report_aggregates_only=true 2>/dev/null)
    engine=$(echo "$out" | awk '/BM_JoinEngine.*_min/ {print $2}')
    tool=$(echo "$out" | awk '/BM_JoinConcatTool.*_min/ {print $2}')
    printf 'join, engine:                 %s ms\n' "$engine"
    printf 'join, ffmpeg concat -c copy:  %s ms\n' "$tool"
    printf 'ratio engine / tool:          %.3f (goal <= 1.1)\n' "$(echo "$engine / $tool" | bc -l)"
fi
