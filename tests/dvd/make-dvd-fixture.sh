#!/bin/bash
# Builds a small DVD-Video structure for the DVD tests: clips made by the ffmpeg tool,
# authored with dvdauthor (subpictures muxed with spumux), optionally as a UDF image.
#   make-dvd-fixture.sh KIND DEST
# KIND: pal (three title sets, menu VOB, three audio codings, a subpicture stream),
#       ntsc (one title set, two audio tracks), six (six equal title sets),
#       long (one PAL title of LONG_SECONDS, default 60, for the benchmarks).
set -euo pipefail
kind=$1
dest=$(realpath -m "$2")
work=$(mktemp -d "${dest}.work.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

ff() { ffmpeg -nostdin -hide_banner -loglevel quiet -y "$@"; }

# clip NAME NORM SECONDS AUDIO...: MPEG-2 at a constant 8 Mbit/s so sizes follow lengths.
clip() {
    local name=$1 norm=$2 secs=$3
    shift 3
    local size=720x576 rate=25 target=pal-dvd
    if [ "$norm" = ntsc ]; then size=720x480 rate=30000/1001 target=ntsc-dvd; fi
    # Noise keeps the encoder at its full rate, so a title's size follows its length.
    local inputs=(-f lavfi -i "testsrc=size=$size:rate=$rate,noise=alls=30:allf=t")
    local maps=(-map 0:v) codecs=() i=0
    for a in "$@"; do
        i=$((i + 1))
        inputs+=(-f lavfi -i "sine=f=$((300 + 110 * i)):sample_rate=48000")
        maps+=(-map "$i:a")
        local k=$((i - 1))
        case $a in
            ac3-6) codecs+=(-c:a:$k ac3 -ac:a:$k 6 -b:a:$k 384k) ;;
            ac3-2) codecs+=(-c:a:$k ac3 -ac:a:$k 2 -b:a:$k 192k) ;;
            mp2) codecs+=(-c:a:$k mp2 -ac:a:$k 2 -b:a:$k 192k) ;;
            lpcm) codecs+=(-c:a:$k pcm_s16be -ac:a:$k 2) ;;
        esac
    done
    ff "${inputs[@]}" -t "$secs" "${maps[@]}" -target "$target" -b:v 8M -minrate 8M \
        -maxrate 8M -bufsize 1835k "${codecs[@]}" "$name.mpg"
}

# subpicture NAME: a white bar shown for the first two seconds of NAME.mpg.
subpicture() {
    ff -f lavfi -i "color=c=black@0.0:s=720x576,format=rgba,drawbox=x=100:y=450:w=300:h=40:color=white@1.0:t=fill" \
        -frames:v 1 -update 1 bar.png
    cat > spu.xml <<XML
<subpictures><stream><spu start="00:00:00.50" end="00:00:02.00" image="bar.png"/></stream></subpictures>
XML
    spumux -s 0 spu.xml < "$1.mpg" > "$1.sub.mpg" 2>/dev/null
    mv "$1.sub.mpg" "$1.mpg"
}

titleset() { # FORMAT FILE [AUDIO LANGS...] [--sub LANG] [--menu FILE]
    local format=$1 file=$2
    shift 2
    local audio="" sub="" menu=""
    while [ $# -gt 0 ]; do
        case $1 in
            --sub) sub="<subpicture lang=\"$2\"/>"; shift 2 ;;
            --menu) menu="<menus><pgc><vob file=\"$2\"/></pgc></menus>"; shift 2 ;;
            *) audio+="<audio lang=\"$1\"/>"; shift ;;
        esac
    done
    echo "<titleset>$menu<titles><video format=\"$format\"/>$audio$sub<pgc><vob file=\"$file\"/></pgc></titles></titleset>"
}

case $kind in
    pal)
        clip t1 pal 5 ac3-2
        clip menu pal 1 ac3-2
        clip t2 pal 11 ac3-6 mp2 lpcm
        subpicture t2
        clip t3 pal 8 mp2
        sets="$(titleset pal t1.mpg en --menu menu.mpg)$(titleset pal t2.mpg en ja fr --sub ja)$(titleset pal t3.mpg de)"
        format=PAL ;;
    ntsc)
        clip t1 ntsc 6 ac3-2 mp2
        sets="$(titleset ntsc t1.mpg en de)"
        format=NTSC ;;
    six)
        clip t pal 5 ac3-2
        sets=""
        for n in 1 2 3 4 5 6; do sets+="$(titleset pal t.mpg en)"; done
        format=PAL ;;
    long)
        clip t1 pal "${LONG_SECONDS:-60}" ac3-2
        sets="$(titleset pal t1.mpg en)"
        format=PAL ;;
    *) echo "unknown kind $kind" >&2; exit 2 ;;
esac

echo "<dvdauthor dest=\"disc\"><vmgm/>$sets</dvdauthor>" > disc.xml
VIDEO_FORMAT=$format dvdauthor -x disc.xml > author.log 2>&1 || { cat author.log >&2; exit 1; }
rm -f disc/VIDEO_TS/*.BUP
rm -rf "$dest"
mv disc "$dest"
