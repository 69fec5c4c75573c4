# Shared by the conversion cost scripts: sourced after `WORK_NAME` is set. Makes the 1080p
# H.264 clip (cached in the build folder) and gives the helpers that time one conversion
# and take the medians. DURATION (seconds, default 20), RUNS (default 3) and BUILD may be set.
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
BUILD=${BUILD:-build}
DURATION=${DURATION:-20}
RUNS=${RUNS:-3}
CLI="$BUILD/bin/quavix-cli"
WORK="$BUILD/bench-fixtures/$WORK_NAME"
mkdir -p "$WORK"
CLIP="$WORK/clip_1080p_${DURATION}s.mp4"
if [ ! -s "$CLIP" ]; then
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=1920x1080:r=25:d=$DURATION" \
        -f lavfi -i "sine=f=440:r=48000:d=$DURATION" -ac 2 -c:v libx264 -preset veryfast \
        -b:v 8000k -c:a aac -b:a 128k -shortest "$CLIP"
fi

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Wall and processor seconds of one conversion of the clip ("wall cpu"), all at the same
# bit rate; the processor time is the steadier figure on a shared machine.
convert() {
    rm -rf "$WORK/out"
    /usr/bin/time -f '%e %U %S' -o "$WORK/time.txt" \
        "$CLI" --workdir "$WORK/wd" convert --profile 7 --set Video_Bitrate=7000000 "$@" \
        --out "$WORK/out" "$CLIP" >/dev/null 2>&1
    awk '{printf "%s %.2f\n", $1, $2 + $3}' "$WORK/time.txt"
}

# RUNS rounds over the given modes, each timed by `run_mode MODE` (defined by the script);
# then one line per mode with its medians, kept in w_MODE and c_MODE.
measure_modes() {
    declare -A wall cpu
    local run mode r w c
    for run in $(seq "$RUNS"); do
        for mode in "$@"; do
            r=$(run_mode "$mode")
            wall[$mode]+="${r% *} "
            cpu[$mode]+="${r#* } "
        done
    done
    echo "1920x1080 H.264 clip, $DURATION s, MP4 full-HD profile; median of $RUNS runs; $(nproc) cores"
    for mode in "$@"; do
        w=$(echo ${wall[$mode]} | tr ' ' '\n' | median)
        c=$(echo ${cpu[$mode]} | tr ' ' '\n' | median)
        printf '%-8s wall %7.2f s  cpu %7.2f s\n' "$mode" "$w" "$c"
        eval "w_$mode=$w c_$mode=$c"
    done
    rm -rf "$WORK/out"
}
