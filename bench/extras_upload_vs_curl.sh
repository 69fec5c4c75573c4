#!/usr/bin/env bash
# quavix-cli upload of one SIZE_MB file (default 200) to the loopback FTP server of the tests
# against `curl -T` of the same file to the same server in the same run. Both are timed the
# same way, over the data transfer alone (from the data connection to the server's answer:
# libcurl's total time less its pre-transfer time, which quavix-cli reports per file and
# curl's -w prints), so neither program's start-up nor the login counts; the speed ratio is
# curl time / our time, best and median (goal: >= 0.90). The whole commands' wall times are
# shown beside. RUNS (default 5) runs, each copy compared with the local file.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SIZE_MB=${SIZE_MB:-200}
RUNS=${RUNS:-5}
CLI="$BUILD/bin/quavix-cli"
WORK="$BUILD/bench-fixtures/upload"
mkdir -p "$WORK/remote/in" "$WORK/local"
FILE="$WORK/local/upload_${SIZE_MB}mb.bin"
[ -s "$FILE" ] || head -c "$((SIZE_MB * 1024 * 1024))" /dev/urandom > "$FILE"

# The server runs until its standard input closes.
exec 3> >(/usr/bin/python3 tests/extras/ftp_server.py --root "$WORK/remote" > "$WORK/port.txt")
for _ in $(seq 50); do grep -q PORT "$WORK/port.txt" 2>/dev/null && break; sleep 0.1; done
PORT=$(awk '/PORT/ {print $2}' "$WORK/port.txt")
[ -n "$PORT" ] || { echo "the FTP server did not start" >&2; exit 1; }

now() { date +%s.%N; }
ours_once() {
    rm -f "$WORK/remote/in/"*
    local t0 t1 said
    t0=$(now)
    said=$(QUAVIX_FTP_PASSWORD=secret "$CLI" upload --no-tls --host 127.0.0.1 --port "$PORT" \
        --user user --dir /in "$FILE" 2>/dev/null)
    t1=$(now)
    cmp -s "$FILE" "$WORK/remote/in/$(basename "$FILE")" || { echo "ours: copy differs" >&2; exit 1; }
    ours+=("$(echo "$said" | sed -n 's/.*bytes sent in \([0-9.]*\) s.*/\1/p')")
    ours_wall+=("$(echo "$t1 - $t0" | bc)")
}
curl_once() {
    rm -f "$WORK/remote/in/"*
    local t0 t1 times
    t0=$(now)
    times=$(curl -s -w '%{time_pretransfer} %{time_total}' -T "$FILE" --user user:secret \
        "ftp://127.0.0.1:$PORT/in/")
    t1=$(now)
    cmp -s "$FILE" "$WORK/remote/in/$(basename "$FILE")" || { echo "curl: copy differs" >&2; exit 1; }
    theirs+=("$(echo "$times" | awk '{printf "%.6f", $2 - $1}')")
    theirs_wall+=("$(echo "$t1 - $t0" | bc)")
}
ours=() theirs=() ours_wall=() theirs_wall=()
# Alternating who goes first, so neither always meets a cold cache or a busy moment first.
for run in $(seq "$RUNS"); do
    if [ $((run % 2)) -eq 1 ]; then ours_once; curl_once; else curl_once; ours_once; fi
    [ -n "${ours[-1]}" ] || { echo "quavix-cli reported no transfer time" >&2; exit 1; }
    printf 'run %d: transfer quavix-cli %.3f s, curl %.3f s (whole commands %.2f s, %.2f s)\n' \
        "$run" "${ours[-1]}" "${theirs[-1]}" "${ours_wall[-1]}" "${theirs_wall[-1]}"
done
exec 3>&-
best() { printf '%s\n' "$@" | sort -n | head -1; }
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
for stat in best median; do
    o=$($stat "${ours[@]}")
    t=$($stat "${theirs[@]}")
    printf 'transfer of %d MB, %s of %d: quavix-cli %.3f s (%.0f MB/s), curl %.3f s (%.0f MB/s), speed ratio %.2f (goal >= 0.90)\n' \
        "$SIZE_MB" "$stat" "$RUNS" "$o" "$(echo "$SIZE_MB / $o" | bc -l)" "$t" \
        "$(echo "$SIZE_MB / $t" | bc -l)" "$(echo "$t / $o" | bc -l)"
    o=$($stat "${ours_wall[@]}")
    t=$($stat "${theirs_wall[@]}")
    printf 'whole commands, %s of %d: quavix-cli %.2f s, curl %.2f s, ratio %.2f\n' \
        "$stat" "$RUNS" "$o" "$t" "$(echo "$t / $o" | bc -l)"
done
