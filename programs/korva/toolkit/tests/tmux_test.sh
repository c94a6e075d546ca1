#!/usr/bin/env bash
# Runs tk_demo in a detached 80 x 25 tmux session, drives it with send-keys
# and reads it back with capture-pane: frames, colours, F-keys, arrows,
# Escape and Backspace through the ncurses backend, a too-small terminal,
# and the terminal put back at the end with the cursor where it stood.
set -euo pipefail

demo=${1:?usage: tmux_test.sh path/to/tk_demo}
if ! command -v tmux >/dev/null; then
  echo "FAIL: tmux is not installed; this test needs it" >&2
  exit 1
fi

sock="korva-tk-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null || true; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  tm capture-pane -p -t t >&2 || true
  exit 1
}

# Polls the screen until it holds the text (fixed string), or fails.
waitfor() {
  local text=$1 limit=${2:-5}
  local end=$((SECONDS + limit))
  while ((SECONDS <= end)); do
    if tm capture-pane -p -t t | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "did not see: $text"
}

tm new-session -d -s t -x 80 -y 25 \
  "printf 'before-demo'; env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color '$demo'; echo DEMO-DONE \$?; sleep 60"

waitfor "[0000/0029]"
screen=$(tm capture-pane -p -t t)
grep -qF "╔" <<<"$screen" || fail "no double frame"
grep -qF "╝" <<<"$screen" || fail "no double frame corner"
grep -qF "┌" <<<"$screen" || fail "no single frame"
grep -qF "Item 09" <<<"$screen" || fail "list not drawn"
grep -qF "before-demo" <<<"$screen" && fail "not on the alternate screen"

colours=$(tm capture-pane -e -p -t t)
grep -qE $'\e\\[[0-9;]*44m' <<<"$colours" || fail "no blue background in the main window"
grep -qE $'\e\\[[0-9;]*41m' <<<"$colours" || fail "no red highlight"

cursor() { tm display-message -p -t t '#{cursor_x},#{cursor_y}'; }
# The hardware cursor sits on the list's left frame column, current row.
[[ $(cursor) == "4,3" ]] || fail "cursor at $(cursor), not 4,3"

# Arrows and paging in the list: Down 3, PgDn (10 lines), Up 1 -> item 12.
tm send-keys -t t Down Down Down
waitfor "[0003/0029]"
[[ $(cursor) == "4,6" ]] || fail "cursor at $(cursor), not 4,6"
tm send-keys -t t NPage
waitfor "[0013/0029]"
tm send-keys -t t Up
waitfor "[0012/0029]"
tm send-keys -t t End
waitfor "[0029/0029]"
waitfor "Item 29"
tm send-keys -t t Home
waitfor "[0000/0029]"
tm send-keys -t t PageDown Down Down Up Enter
waitfor "list chose 11"

# The form: type, Backspace one character, end with F2.
waitfor "Press F1 To Continue"
tm send-keys -t t -l "abcx"
waitfor "abcx"
# Form: maxw 29, left 25; the field text starts at column 32 (0-based).
[[ $(cursor) == "36,12" ]] || fail "cursor at $(cursor), not after the text"
tm send-keys -t t BSpace
tm send-keys -t t F2
waitfor "form ended by -60 with [abc]"

# Key codes, numbered in the order sent. Backspace arrives as 127 (BSpace)
# or 8 (C-h), Enter as 13 (C-m) or 10 (C-j).
n=0
for k in F1:-59 F10:-68 F5:-63 Up:-72 Down:-80 Left:-75 Right:-77 Home:-71 End:-79 \
         PPage:-73 NPage:-81 IC:-82 DC:-83 BSpace:8 C-h:8 Enter:13 C-m:13 C-j:13 a:97 Z:90; do
  n=$((n + 1))
  tm send-keys -t t "${k%%:*}"
  waitfor "$(printf '#%02d key %s' "$n" "${k##*:}")"
done
# Escape must be answered at once, not after the usual one-second wait.
n=$((n + 1))
start=$(date +%s%N)
tm send-keys -t t Escape
waitfor "$(printf '#%02d key 27' "$n")"
elapsed=$((($(date +%s%N) - start) / 1000000))
((elapsed < 600)) || fail "Escape took ${elapsed} ms"

# Too small: a message instead of a broken screen, then a full repaint.
tm resize-window -t t -x 60 -y 20
waitfor "needs a terminal of at least 80 x 25"
# On a narrow terminal the message breaks between words: its rows, put
# back together with one blank each, are the message again.
tm resize-window -t t -x 30 -y 20
waitfor "30 x 20. Please"
msg="KORVA needs a terminal of at least 80 x 25; this one is 30 x 20. Please make it larger."
joined=$(tm capture-pane -p -t t | sed 's/^ *//; s/ *$//' | grep -v '^$' | paste -sd ' ')
[[ $joined == "$msg" ]] || fail "message broken inside a word: $joined"
tm resize-window -t t -x 80 -y 25
waitfor " Keys "
waitfor "Toolkit terminal test"

tm send-keys -t t q
# The cursor is back on the row and in the column it started in.
waitfor "before-demoDEMO-DONE 0"
tm capture-pane -p -t t | grep -qF "╔" && fail "the demo's screen was not taken down"
# A fatal signal still puts the terminal back: normal screen, echo and
# line mode on again.
for sig in TERM HUP; do
  tm new-window -t t -n "$sig" \
    "printf 'before-$sig'; env LANG=C.UTF-8 TERM=tmux-256color '$demo'; echo \"$sig-DONE \$?\"; stty -a | tr ' ' '\n' | grep -x -e echo -e icanon | sort | tr '\n' ' '; echo; sleep 60"
  waitfor "[0000/0029]"
  shell=$(tm display-message -p -t t '#{pane_pid}')
  pid=$(pgrep -P "$shell" -x tk_demo || true)
  [[ -n $pid ]] || fail "tk_demo not found under pane $shell"
  kill -s "$sig" "$pid"
  waitfor "$sig-DONE"
  # The shell's own report of the signal starts where the cursor stood.
  first=$(tm capture-pane -p -t t | head -n 1)
  [[ $first == "before-$sig"?* ]] || fail "cursor not back in its column after SIG$sig"
  waitfor "echo icanon"
  tm capture-pane -p -t t | grep -qF "╔" && fail "screen not restored after SIG$sig"
done

# The viewer on a 4992-line listing: what the terminal is sent for each
# one-line scroll, read from the pane's output stream.
work=$(mktemp -d)
trap 'cleanup; rm -rf "$work"' EXIT
for ((i = 1; i <= 4992; i++)); do
  printf '      LINE %-48d %10s\n' "$i" "1.23E-05"
done >"$work/big.lis"
tm new-window -t t -n view "env LANG=C.UTF-8 TERM=tmux-256color '$demo' '$work/big.lis'; echo VIEW-DONE; sleep 60"
waitfor "[0000/4995]"
waitfor "LINE 18 "
tm pipe-pane -t t -O "cat >>'$work/out'"
for ((i = 1; i <= 19; i++)); do tm send-keys -t t Down; done
waitfor "[0019/4995]"
size() { stat -c %s "$work/out" 2>/dev/null || echo 0; }
settle() {   # until tmux has passed on everything the demo wrote
  local last=-1 now
  while now=$(size); [[ $now != "$last" ]]; do last=$now; sleep 0.05; done
  echo "$now"
}
before=$(settle)
sizes=()
for ((i = 20; i <= 59; i++)); do
  tm send-keys -t t Down
  waitfor "$(printf '[%04d/4995]' "$i")"
  after=$(settle)
  sizes+=($((after - before)))
  before=$after
done
tm pipe-pane -t t
median=$(printf '%s\n' "${sizes[@]}" | sort -n | sed -n "$(( (${#sizes[@]} + 1) / 2 ))p")
waitfor "LINE 58 "
((median < 600)) || fail "a one-line scroll sent $median bytes"
tm send-keys -t t Escape
waitfor "VIEW-DONE"

echo "one-line scroll in the viewer: median $median bytes sent"
echo "tmux test passed (Escape answered in ${elapsed} ms)"
