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
WORK_NAME=subtitles
source "$(cd "$(dirname "$0")" && pwd)/lib/conversion_cost.sh"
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

run_mode() {
    case $1 in
        plain) convert ;;
        hook) convert --subtitle "$LATE" ;;
        burnt) convert --subtitle "$SRT" ;;
    esac
}

measure_modes plain hook burnt
awk -v p="$c_plain" -v h="$c_hook" -v b="$c_burnt" -v wp="$w_plain" -v wb="$w_burnt" 'BEGIN {
    printf "added by the subtitle: cpu %+.1f %% (hook alone %+.1f %%, drawing %+.1f %%), wall %+.1f %%\n",
        (b/p - 1) * 100, (h/p - 1) * 100, (b/h - 1) * 100, (wb/wp - 1) * 100 }'
