#!/usr/bin/env bash
# Peak memory of the console encoder on a large file whose sound starts late: the copied
# pictures before the first sound must not pile up in memory while the header waits (goal:
# under 300 MiB for a 2 GB file). SIZE_MB (default 2048) sets the source's size.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SIZE_MB=${SIZE_MB:-2048}
ENCODER="$BUILD/bin/Data1/OrvaneEncodingEngine"
WORK="$BUILD/bench-fixtures/mux-queue"
mkdir -p "$WORK"
SEGMENT="$WORK/segment_1080p.mkv"
SOURCE="$WORK/late_sound_${SIZE_MB}mb.mkv"
if [ ! -s "$SEGMENT" ]; then
    # 10 s of 1080p MPEG-2 at 50 Mbit/s: about 60 MB.
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=1920x1080:r=25:d=10" \
        -c:v mpeg2video -b:v 50M -maxrate 50M -bufsize 20M "$SEGMENT"
fi
if [ ! -s "$SOURCE" ]; then
    segment_mb=$(( $(stat -c %s "$SEGMENT") / 1048576 ))
    loops=$(( SIZE_MB / segment_mb ))
    seconds=$(( (loops + 1) * 10 ))
    # The sound starts at nine tenths of the length.
    ffmpeg -nostdin -loglevel error -y -stream_loop "$loops" -i "$SEGMENT" \
        -itsoffset $(( seconds * 9 / 10 )) -f lavfi -i "sine=d=$(( seconds / 10 ))" \
        -map 0:v -map 1:a -c:v copy -c:a aac "$SOURCE"
fi
log=$(mktemp)
/usr/bin/time -f "%e %M" -o "$log" "$ENCODER" -y -i "$SOURCE" -c:v copy -c:a aac \
    "$WORK/out.mkv" >/dev/null 2>&1
read -r seconds peak < "$log"
rm -f "$log" "$WORK/out.mkv"
awk -v s="$seconds" -v p="$peak" -v size="$(stat -c %s "$SOURCE")" 'BEGIN {
    printf "late sound, %.0f MB source, video copied: %.1f s, peak memory %.1f MiB (goal < 300)\n",
           size / 1048576, s, p / 1024 }'
