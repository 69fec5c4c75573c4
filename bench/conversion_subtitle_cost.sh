#!/usr/bin/env bash
# What burning in a subtitle costs: quavix-cli convert of one 1080p H.264 clip with the
# MP4 full-HD profile, without and with `--subtitle` (a SubRip file whose cues cover about
# three quarters of the frames, now and then two at once): median wall and processor
# times and the added share (goal: <= 5 %). A third run takes a subtitle whose only cue
# lies after the end: every frame is asked about but none is drawn on, which tells the
# cost of the input hook's question from that of the drawing (the cues' box to BGRA and
# back). All runs encode at the same bit rate (without a subtitle the picture
# would otherwise be copied).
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

# A cue after the end: the frames take the input hook's way, nothing is drawn.
LATE="$WORK/late.srt"
printf '1\n10:00:00,000 --> 10:00:01,000\nnever\n' > "$LATE"

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Wall and processor seconds of one conversion ("wall cpu"); the processor time is the
# steadier figure on a shared machine.
convert() {
    rm -rf "$WORK/out"
    /usr/bin/time -f '%e %U %S' -o "$WORK/time.txt" \
        "$CLI" --workdir "$WORK/wd" convert --profile 7 --set Video_Bitrate=7000000 "$@" \
        --out "$WORK/out" "$CLIP" >/dev/null 2>&1
    awk '{printf "%s %.2f\n", $1, $2 + $3}' "$WORK/time.txt"
}

declare -A wall cpu
for run in $(seq "$RUNS"); do
    for mode in plain hook burnt; do
        case $mode in
            plain) r=$(convert) ;;
            hook) r=$(convert --subtitle "$LATE") ;;
            burnt) r=$(convert --subtitle "$SRT") ;;
        esac
        wall[$mode]+="${r% *} "
        cpu[$mode]+="${r#* } "
    done
done
echo "1920x1080 H.264 clip, $DURATION s, MP4 full-HD profile; median of $RUNS runs; $(nproc) cores"
for mode in plain hook burnt; do
    w=$(echo ${wall[$mode]} | tr ' ' '\n' | median)
    c=$(echo ${cpu[$mode]} | tr ' ' '\n' | median)
    printf '%-6s wall %7.2f s  cpu %7.2f s\n' "$mode" "$w" "$c"
    eval "w_$mode=$w c_$mode=$c"
done
awk -v p="$c_plain" -v h="$c_hook" -v b="$c_burnt" -v wp="$w_plain" -v wb="$w_burnt" 'BEGIN {
    printf "added by the subtitle: cpu %+.1f %% (hook alone %+.1f %%, drawing %+.1f %%), wall %+.1f %%\n",
        (b/p - 1) * 100, (h/p - 1) * 100, (b/h - 1) * 100, (wb/wp - 1) * 100 }'
rm -rf "$WORK/out"
