#!/usr/bin/env bash
# What burning in a subtitle costs: quavix-cli convert of one 1080p H.264 clip with the
# MP4 full-HD profile, without and with `--subtitle` (a SubRip file whose cues cover about
# three quarters of the frames, now and then two at once): median wall times and the added
# share (goal: <= 5 %). Both runs encode at the same bit rate (the run without a subtitle
# would otherwise copy the picture); the subtitle run includes the frames' trip through the
# input hook.
# DURATION (seconds, default 20) and RUNS (default 3) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
DURATION=${DURATION:-20}
RUNS=${RUNS:-3}
CLI="$BUILD/bin/quavix-cli"
WORK="$BUILD/bench-fixtures/subtitles"
mkdir -p "$WORK"
CLIP="$WORK/clip_1080p_${DURATION}s.mp4"
if [ ! -s "$CLIP" ]; then
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=1920x1080:r=25:d=$DURATION" \
        -f lavfi -i "sine=f=440:r=48000:d=$DURATION" -ac 2 -c:v libx264 -preset veryfast \
        -b:v 8000k -c:a aac -b:a 128k -shortest "$CLIP"
fi
SRT="$WORK/cues.srt"
python3 - "$DURATION" > "$SRT" <<'PY'
import sys
duration = int(sys.argv[1])
def t(ms):
    return "%02d:%02d:%02d,%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)
n = 0
for start in range(0, duration * 1000, 2000):
    n += 1
    print(n); print(t(start) + " --> " + t(start + 1500))
    print("字幕のテスト Subtitle line %d" % n); print("二行目 second line"); print()
    if n % 4 == 0:  # now and then a second cue at the same time
        n += 1
        print(n); print(t(start + 500) + " --> " + t(start + 1400))
        print("重なる字幕 overlapping"); print()
PY

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

plain=() burnt=()
for run in $(seq "$RUNS"); do
    for mode in plain burnt; do
        rm -rf "$WORK/out"
        extra=()
        [ "$mode" = burnt ] && extra=(--subtitle "$SRT")
        t0=$(now)
        "$CLI" --workdir "$WORK/wd" convert --profile 7 --set Video_Bitrate=7000000 \
            "${extra[@]}" --out "$WORK/out" \
            "$CLIP" >/dev/null 2>&1
        t1=$(now)
        if [ "$mode" = plain ]; then plain+=("$(echo "$t1 - $t0" | bc)"); else burnt+=("$(echo "$t1 - $t0" | bc)"); fi
    done
done
p=$(printf '%s\n' "${plain[@]}" | median)
b=$(printf '%s\n' "${burnt[@]}" | median)
echo "1920x1080 H.264 clip, $DURATION s, MP4 full-HD profile; median of $RUNS runs; $(nproc) cores"
awk -v p="$p" -v b="$b" 'BEGIN {
    printf "without subtitle %7.2f s | with subtitle %7.2f s | added %+.1f %%\n", p, b, (b/p - 1) * 100 }'
rm -rf "$WORK/out"
