#!/usr/bin/env bash
# quavix-cli convert of COUNT short 720p clips (automatic batch count) against the ffmpeg
# tool converting the same files with the same option texts one after another: wall times
# and their ratio (goal: <= 1.0, parallel batches win on light jobs).
#   1. MP4 HD profile scaled to 640x360: H.264/AAC (two at once)
#   2. MPEG-1 profile scaled to 640x360 (up to ten at once)
# COUNT (default 8), DURATION (seconds per clip, default 10) and RUNS (default 3) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
COUNT=${COUNT:-8}
DURATION=${DURATION:-10}
RUNS=${RUNS:-3}
CLI="$BUILD/bin/quavix-cli"
WORK="$BUILD/bench-fixtures/cli"
mkdir -p "$WORK/clips"
CLIPS=()
for i in $(seq 1 "$COUNT"); do
    clip="$WORK/clips/clip${i}_720p_${DURATION}s.mp4"
    if [ ! -s "$clip" ]; then
        ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=1280x720:r=25:d=$DURATION" \
            -f lavfi -i "sine=f=$((300 + 40 * i)):r=48000:d=$DURATION" -ac 2 -c:v libx264 \
            -preset veryfast -b:v 3000k -c:a aac -b:a 128k -shortest "$clip"
    fi
    CLIPS+=("$clip")
done

now() { date +%s.%N; }

# The engine's option spellings that the ffmpeg tool names differently.
ffmpeg_options() {
    sed -e 's/-vol \([0-9]*\)/-af volume=\1\/256/' -e 's/-astrict experimental/-strict:a experimental/' \
        -e 's/ -deinterlace/ -vf yadif/'
}

run_case() {
    local name=$1 profile=$2
    local sets=(--set Width=640 --set Height=360)
    local ours=() theirs=()
    for run in $(seq "$RUNS"); do
        rm -rf "$WORK/out" "$WORK/ff"
        mkdir -p "$WORK/ff"
        local t0 t1
        t0=$(now)
        "$CLI" --workdir "$WORK/wd" convert --profile "$profile" "${sets[@]}" --out "$WORK/out" \
            "${CLIPS[@]}" >/dev/null 2>&1
        t1=$(now)
        ours+=("$(echo "$t1 - $t0" | bc)")
        # The same option texts, file by file.
        local commands=()
        for clip in "${CLIPS[@]}"; do
            local json in_opts out_opts out_name
            json=$("$CLI" --workdir "$WORK/wd" options --profile "$profile" "${sets[@]}" \
                --out "$WORK/ff" --json "$clip" 2>/dev/null)
            in_opts=$(echo "$json" | python3 -c 'import json,sys; print(json.load(sys.stdin)["input_options"])')
            out_opts=$(echo "$json" | python3 -c 'import json,sys; print(json.load(sys.stdin)["output_options"])' | ffmpeg_options)
            out_name=$(echo "$json" | python3 -c 'import json,sys; print(json.load(sys.stdin)["output_file"])')
            commands+=("ffmpeg -nostdin -loglevel error -y $in_opts -i '$clip' $out_opts '$out_name'")
        done
        t0=$(now)
        for c in "${commands[@]}"; do
            eval "$c"
        done
        t1=$(now)
        theirs+=("$(echo "$t1 - $t0" | bc)")
    done
    local o t
    o=$(printf '%s\n' "${ours[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    t=$(printf '%s\n' "${theirs[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    awk -v n="$name" -v o="$o" -v t="$t" 'BEGIN {
        printf "%-32s quavix-cli %7.2f s | ffmpeg one by one %7.2f s | ratio %.3f\n", n, o, t, o/t }'
}

echo "$COUNT clips of 1280x720 H.264/AAC, $DURATION s each; median of $RUNS runs; $(nproc) cores"
run_case "mp4-hd 640x360 (h264/aac)" 6
run_case "mpeg-1 640x360" 18
rm -rf "$WORK/out" "$WORK/ff"
