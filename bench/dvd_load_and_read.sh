#!/usr/bin/env bash
# DVD source speed, on discs authored by the test fixtures' script:
#   1. loading a six-title image in all-titles mode until every probe has ended
#      (quavix-cli dvd --all, which waits for the last probe; goal <= 3 s);
#   2. converting one title (LONG_SECONDS, default 60, of PAL MPEG-2 at 8 Mbit/s) through the
#      DVD streams against the ffmpeg tool reading the title's VOB files concatenated, with
#      the same output options (goal: time ratio <= 1.05). The title is cut into three VOB
#      parts, so the part switching is part of the measure.
# Median of RUNS (default 5) runs each; the two programs take turns run by run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
RUNS=${RUNS:-5}
CLI="$BUILD/bin/quavix-cli"
WORK="$BUILD/bench-fixtures/dvd"
mkdir -p "$WORK"
[ -x "$CLI" ] || { echo "build quavix-cli first" >&2; exit 1; }

make_disc() { # KIND
    [ -f "$WORK/$1/VIDEO_TS/VIDEO_TS.IFO" ] || tests/dvd/make-dvd-fixture.sh "$1" "$WORK/$1"
}
make_disc six
make_disc long
[ -s "$WORK/six.iso" ] || genisoimage -quiet -dvd-video -udf -V QX_SIX -o "$WORK/six.iso" "$WORK/six"
# The long title in three parts cut at sector boundaries.
SPLIT="$WORK/long_split/VIDEO_TS"
if [ ! -f "$SPLIT/VTS_01_3.VOB" ]; then
    mkdir -p "$SPLIT"
    cp "$WORK/long/VIDEO_TS/"*.IFO "$SPLIT/"
    sectors=$(( $(stat -c %s "$WORK/long/VIDEO_TS/VTS_01_1.VOB") / 2048 ))
    third=$(( sectors / 3 ))
    dd if="$WORK/long/VIDEO_TS/VTS_01_1.VOB" of="$SPLIT/VTS_01_1.VOB" bs=2048 count=$third status=none
    dd if="$WORK/long/VIDEO_TS/VTS_01_1.VOB" of="$SPLIT/VTS_01_2.VOB" bs=2048 skip=$third count=$third status=none
    dd if="$WORK/long/VIDEO_TS/VTS_01_1.VOB" of="$SPLIT/VTS_01_3.VOB" bs=2048 skip=$((2 * third)) status=none
fi

measure() { # prints "<wall> <cpu>"
    local log
    log=$(mktemp)
    /usr/bin/time -f "%e %U %S" -o "$log" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; rm -f "$log"; return 1; }
    awk '{printf "%s %.2f\n", $1, $2 + $3}' "$log"
    rm -f "$log"
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

load=()
for _ in $(seq "$RUNS"); do
    load+=("$(measure "$CLI" --workdir "$WORK/work" dvd --all "$WORK/six.iso" | cut -d' ' -f1)")
done
echo "load six titles (all probes): median $(printf '%s\n' "${load[@]}" | median) s of ${load[*]}"

# Same output for both: H.264 (veryfast) + AAC in MP4, the title's video and its AC-3 track.
OUT="$WORK/out"
mkdir -p "$OUT"
PARTS="concat:$SPLIT/VTS_01_1.VOB|$SPLIT/VTS_01_2.VOB|$SPLIT/VTS_01_3.VOB"
ours=() theirs=() ours_cpu=() theirs_cpu=()
for _ in $(seq "$RUNS"); do
    read -r w c < <(measure "$CLI" --workdir "$WORK/work" convert --dvd "$WORK/long_split" \
        --title 1 --profile 5 --set Video_Bitrate=2000000 --set Audio_Bitrate=128000 --out "$OUT")
    ours+=("$w"); ours_cpu+=("$c")
    read -r w c < <(measure ffmpeg -nostdin -y -i "$PARTS" -map 0:v:0 -map 0:a:0 -c:v libx264 \
        -b:v 2000k -c:a aac -b:a 128k -ac 2 "$OUT/ffmpeg.mp4")
    theirs+=("$w"); theirs_cpu+=("$c")
done
mo=$(printf '%s\n' "${ours[@]}" | median); mt=$(printf '%s\n' "${theirs[@]}" | median)
co=$(printf '%s\n' "${ours_cpu[@]}" | median); ct=$(printf '%s\n' "${theirs_cpu[@]}" | median)
echo "convert title: quavix-cli $mo s (cpu $co s), ffmpeg $mt s (cpu $ct s)"
awk -v a="$mo" -v b="$mt" -v c="$co" -v d="$ct" \
    'BEGIN {printf "ratio wall %.3f, cpu %.3f (goal <= 1.05)\n", a / b, c / d}'
