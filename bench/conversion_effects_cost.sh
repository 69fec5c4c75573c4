#!/usr/bin/env bash
# What a picture effect costs: quavix-cli convert of one 1080p H.264 clip with the MP4
# full-HD profile, without effects and with `light` = 50 and `BLUR` = 2 (the output hook:
# BGRA frames, brightness, contrast 150 and two blur passes): median processor and wall
# times and the added share (goal: <= 25 %). All runs encode at the same bit rate.
# DURATION (seconds, default 20) and RUNS (default 3) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
DURATION=${DURATION:-20}
RUNS=${RUNS:-3}
CLI="$BUILD/bin/quavix-cli"
WORK="$BUILD/bench-fixtures/effects"
mkdir -p "$WORK"
CLIP="$WORK/clip_1080p_${DURATION}s.mp4"
if [ ! -s "$CLIP" ]; then
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=1920x1080:r=25:d=$DURATION" \
        -f lavfi -i "sine=f=440:r=48000:d=$DURATION" -ac 2 -c:v libx264 -preset veryfast \
        -b:v 8000k -c:a aac -b:a 128k -shortest "$CLIP"
fi

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Wall and processor seconds of one conversion ("wall cpu").
convert() {
    rm -rf "$WORK/out"
    /usr/bin/time -f '%e %U %S' -o "$WORK/time.txt" \
        "$CLI" --workdir "$WORK/wd" convert --profile 7 --set Video_Bitrate=7000000 "$@" \
        --out "$WORK/out" "$CLIP" >/dev/null 2>&1
    awk '{printf "%s %.2f\n", $1, $2 + $3}' "$WORK/time.txt"
}

declare -A wall cpu
for run in $(seq "$RUNS"); do
    for mode in plain effects; do
        case $mode in
            plain) r=$(convert) ;;
            effects) r=$(convert --set light=50 --set BLUR=2) ;;
        esac
        wall[$mode]+="${r% *} "
        cpu[$mode]+="${r#* } "
    done
done
echo "1920x1080 H.264 clip, $DURATION s, MP4 full-HD profile; median of $RUNS runs; $(nproc) cores"
for mode in plain effects; do
    w=$(echo ${wall[$mode]} | tr ' ' '\n' | median)
    c=$(echo ${cpu[$mode]} | tr ' ' '\n' | median)
    printf '%-8s wall %7.2f s  cpu %7.2f s\n' "$mode" "$w" "$c"
    eval "w_$mode=$w c_$mode=$c"
done
awk -v p="$c_plain" -v e="$c_effects" -v wp="$w_plain" -v we="$w_effects" 'BEGIN {
    printf "added by light + blur: cpu %+.1f %%, wall %+.1f %%\n", (e/p - 1) * 100, (we/wp - 1) * 100 }'
rm -rf "$WORK/out"
