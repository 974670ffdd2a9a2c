#!/usr/bin/env bash
# What showing the screen costs a whole run: the seconds velkra reports in an 80 x 25 tmux pane
# against a run with standard output redirected to a file and no terminal (so nothing is drawn),
# alternated in the same minute, RUNS of each (default 5). Prints both medians, their ranges and
# the ratio of the medians; the display should add at most 3 %. Both kinds of run go on the same
# processor (CPU, default the last one; CPU= for none), so a busy machine's difference between its
# processors does not pass for a difference between the runs.
#   benchmarks/paneRun.sh [path/to/velkra]
set -euo pipefail

velkra=$(realpath "${1:-build/velkra}")
runs=${RUNS:-5}
cpu=${CPU-$(($(nproc) - 1))}
pin=""
if [ -n "$cpu" ] && command -v taskset >/dev/null; then
    pin="taskset -c $cpu"
fi
work=$(mktemp -d)
socket="velkra-pane-$$"
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

command -v tmux >/dev/null || { echo "paneRun.sh: tmux is needed" >&2; exit 1; }

# The seconds of a result line ("Result:  1.75" -> 1.75).
seconds_of() { awk '/Result:/ { print $2; exit }'; }

redirected_run() {
    setsid $pin "$velkra" > "$work/out" < /dev/null 2>&1
    tr -d '\r' < "$work/out" | seconds_of
}

pane_run() {
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
        "env TERM=xterm-256color LANG=C.UTF-8 $pin $velkra; exec sleep 600" \; set-option -g status off
    local deadline=$((SECONDS + 120)) result=""
    while [ -z "$result" ]; do
        if [ $SECONDS -ge $deadline ]; then
            echo "paneRun.sh: no result in the pane within 120 s" >&2
            exit 1
        fi
        result=$(tmux -L "$socket" capture-pane -p | seconds_of || true)
        [ -n "$result" ] || sleep 0.05
    done
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
    echo "$result"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'; }

: > "$work/pane"
: > "$work/redirected"
for _ in $(seq "$runs"); do
    pane_run >> "$work/pane"
    redirected_run >> "$work/redirected"
done

pane=$(median < "$work/pane")
redirected=$(median < "$work/redirected")
echo "processor: ${cpu:-any}"
echo "pane 80x25:  median $pane s (range $(range < "$work/pane"), runs: $(tr '\n' ' ' < "$work/pane"))"
echo "redirected:  median $redirected s (range $(range < "$work/redirected"), runs: $(tr '\n' ' ' < "$work/redirected"))"
awk -v p="$pane" -v r="$redirected" 'BEGIN {
    ratio = p / r
    printf "pane / redirected: %.3f (target at most 1.03)%s\n", ratio, ratio <= 1.03 ? "" : "  (above target)"
}'
