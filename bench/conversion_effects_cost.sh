#!/usr/bin/env bash
# What a picture effect costs: quavix-cli convert of one 1080p H.264 clip with the MP4
# full-HD profile, without effects and with `light` = 50 and `BLUR` = 2 (the output hook:
# BGRA frames, brightness, contrast 150 and two blur passes): median processor and wall
# times and the added share (goal: <= 25 %). All runs encode at the same bit rate.
# DURATION (seconds, default 20) and RUNS (default 3) may be set.
set -euo pipefail
WORK_NAME=effects
source "$(cd "$(dirname "$0")" && pwd)/lib/conversion_cost.sh"

run_mode() {
    case $1 in
        plain) convert ;;
        effects) convert --set light=50 --set BLUR=2 ;;
    esac
}

measure_modes plain effects
awk -v p="$c_plain" -v e="$c_effects" -v wp="$w_plain" -v we="$w_effects" 'BEGIN {
    printf "added by light + blur: cpu %+.1f %%, wall %+.1f %%\n", (e/p - 1) * 100, (we/wp - 1) * 100 }'
