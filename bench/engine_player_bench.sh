#!/usr/bin/env bash
# The player's figures (goals in brackets):
#   1. A/V sync on a 60 s clip with a flash and a beep every second: largest and median
#      difference between a picture's time at its hook call and the sound clock (<= 40 ms,
#      <= 15 ms median).
#   2. CPU time of playing 30 s of 1080p H.264 + AAC to the hook against ffplay -autoexit of
#      the same file under Xvfb, in the same run (<= 1.2x).
#   3. Seek latency on 1080p with a key frame every 2 s: accurate seek to the first picture
#      shown, median of 20 (<= 150 ms).
# Sound goes to SDL's dummy driver in both programs, so neither depends on a sound server.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
BENCH="$BUILD/bench/engine_player_bench"
WORK="$BUILD/bench-fixtures/player"
mkdir -p "$WORK"
export SDL_AUDIODRIVER=dummy

SYNC="$WORK/sync_60s.mp4"
if [ ! -s "$SYNC" ]; then
    ffmpeg -nostdin -loglevel error -y \
        -f lavfi -i "testsrc2=s=640x360:r=25:d=60,drawbox=c=white:t=fill:enable='lt(mod(t,1),0.04)'" \
        -f lavfi -i "sine=f=1000:r=48000:d=60,volume='if(lt(mod(t,1),0.04),1,0)':eval=frame" \
        -ac 2 -c:v libx264 -preset veryfast -c:a aac -b:a 128k -shortest "$SYNC"
fi
HD="$WORK/hd_30s.mp4"
if [ ! -s "$HD" ]; then
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=1920x1080:r=25:d=30" \
        -f lavfi -i "sine=f=440:r=48000:d=30" -ac 2 -c:v libx264 -preset veryfast -b:v 8000k \
        -g 50 -keyint_min 50 -sc_threshold 0 -c:a aac -b:a 128k -shortest "$HD"
fi

echo "== A/V sync ($SYNC)"
"$BENCH" sync "$SYNC"

echo "== CPU time, 30 s of 1080p ($HD)"
"$BENCH" cpu "$HD"
log=$(mktemp)
xvfb-run -a -s '-screen 0 1920x1080x24' /usr/bin/time -f "%U %S %e" -o "$log" \
    ffplay -loglevel error -autoexit "$HD" >/dev/null 2>&1
awk '{printf "ffplay: %.2f s CPU, %.1f s wall\n", $1 + $2, $3}' "$log"
rm -f "$log"

echo "== Seek latency ($HD)"
"$BENCH" seek "$HD"
