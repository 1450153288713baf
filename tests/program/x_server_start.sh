#!/usr/bin/env bash
# The program tests' own X servers (start_xvfb of program_support.sh), started through stand-ins
# for Xvfb earlier on PATH:
# - one that takes 45 seconds before it starts the real server, as several servers starting
#   together on a loaded machine with a cold page cache have: the test waits for it and gets its
#   display;
# - one that never names a display: the test gives up at its limit, saying that the server still
#   runs, what it was doing, its output and how long it waited, and ends it;
# - one that ends at once: the test says so, with its status and output, without waiting out
#   its limit;
# - one that never names a display in a test whose own limit comes first: the test gives up at
#   that limit, saying what it was waiting for and what the server was doing, and ends it.
# Usage: x_server_start.sh
set -u
# shellcheck source=program_support.sh
source "$(dirname "$0")/program_support.sh"
make_work_folder
require_tools Xvfb xwininfo
real=$(command -v Xvfb)
failed=0

# A stand-in for Xvfb in the folder's "bin", running the shell text given.
stand_in() {
  mkdir -p "$1/bin"
  printf '#!/bin/sh\n%s\n' "$2" >"$1/bin/Xvfb"
  chmod +x "$1/bin/Xvfb"
}
# Runs start_xvfb in a shell of its own with the folder's stand-in first on PATH, and asks the
# server it started whether it answers; the output goes to the folder's "start.txt", the status
# to "status". The server ends with that shell.
start_through() {
  local folder=$1
  (
    trap stop_xvfb EXIT
    PATH=$folder/bin:$PATH
    start_xvfb "$folder" 1024x768 -extension GLX
    xwininfo -display "$xvfb_display" -root >/dev/null && echo "answers on $xvfb_display"
  ) >"$folder/start.txt" 2>&1
  echo $? >"$folder/status"
}
fail() {
  echo "FAIL ($1): $2"
  echo "--- start_xvfb's output"
  cat "$work/$1/start.txt"
  failed=1
}

# Slow: the real server after 45 seconds, waited for in the background while the others run.
mkdir "$work/slow"
stand_in "$work/slow" "sleep 45; exec $(shell_quoted "$real") \"\$@\""
start_through "$work/slow" &
slow=$!

# Stalled: never names a display; given up after two seconds and ended.
mkdir "$work/stalled"
stand_in "$work/stalled" "echo \$\$ >$(shell_quoted "$work/stalled/pid"); echo 'loading its driver'; exec sleep 600"
XVFB_START_SECONDS=2 start_through "$work/stalled"
output=$(cat "$work/stalled/start.txt")
if [[ $(cat "$work/stalled/status") != 1 ]]; then
  fail stalled "start_xvfb did not end the test (status $(cat "$work/stalled/status"))"
elif ! grep -qE '^FAIL: Xvfb did not start: it still runs, [0-9]+\.[0-9] s after its start, without having named its display \(state [A-Z] \(' <<<"$output"; then
  fail stalled "it does not say that the server still runs, how long it waited and what the server was doing"
elif ! grep -qE 'still runs, ([2-9]|1[0-9])\.[0-9] s after' <<<"$output"; then
  fail stalled "it did not give up at its limit of two seconds"
elif ! grep -qx 'loading its driver' <<<"$output"; then
  fail stalled "it does not show the server's output"
elif kill -0 "$(cat "$work/stalled/pid")" 2>/dev/null; then
  kill -KILL "$(cat "$work/stalled/pid")"
  fail stalled "the server it gave up on still runs"
else
  echo "stalled: $(head -n 1 <<<"$output")"
fi

# Ended at once: told as such, long before the limit.
mkdir "$work/ended"
stand_in "$work/ended" "echo '_XSERVTransMakeAllCOTSServerListeners: server already running'; exit 3"
XVFB_START_SECONDS=30 start_through "$work/ended"
output=$(cat "$work/ended/start.txt")
waited=$(sed -nE 's/.* within ([0-9]+)\.[0-9] s of its start.*/\1/p' <<<"$output")
if [[ $(cat "$work/ended/status") != 1 ]]; then
  fail ended "start_xvfb did not end the test (status $(cat "$work/ended/status"))"
elif [[ -z $waited ]] || ! grep -q '^FAIL: Xvfb did not start: it ended with status 3 within ' <<<"$output"; then
  fail ended "it does not say that the server ended, with its status"
elif ! grep -q 'server already running' <<<"$output"; then
  fail ended "it does not show the server's output"
elif ((waited >= 30)); then
  fail ended "it waited out its limit for a server that had ended"
else
  echo "ended: $(head -n 1 <<<"$output")"
fi

# The test's own limit, three seconds (a minute less than the CTest limit it is given), comes
# before the server's: a test of its own, in a shell of its own.
mkdir "$work/limit"
stand_in "$work/limit" "echo \$\$ >$(shell_quoted "$work/limit/pid"); exec sleep 600"
started=$SECONDS
PATH=$work/limit/bin:$PATH GAME_TEST_LIMIT=63 GAME_TEST_TMP=$work/limit bash -c \
  'source "$1"; make_work_folder; start_xvfb "$work"; echo "no limit"' _ "$(dirname "$0")/program_support.sh" \
  >"$work/limit/start.txt" 2>&1
echo $? >"$work/limit/status"
output=$(cat "$work/limit/start.txt")
if [[ $(cat "$work/limit/status") != 1 ]]; then
  fail limit "the test did not end at its limit (status $(cat "$work/limit/status"))"
elif ! grep -qx 'FAIL: the test gave up after 3 s, its own limit, while waiting for Xvfb to name its display (its output: .*)' <<<"$output"; then
  fail limit "it does not say that it gave up at its limit and what it was waiting for"
elif ! grep -qE '^process [0-9]+: state [A-Z] \(' <<<"$output"; then
  fail limit "it does not say what the server was doing"
elif ((SECONDS - started >= 60)); then
  fail limit "it took $((SECONDS - started)) s to give up"
elif kill -0 "$(cat "$work/limit/pid")" 2>/dev/null; then
  kill -KILL "$(cat "$work/limit/pid")"
  fail limit "the server it gave up on still runs"
elif [[ -n $(find "$work/limit" -mindepth 1 -maxdepth 1 -name '_-*') ]]; then
  fail limit "its folder was left behind"
else
  echo "limit: $(head -n 1 <<<"$output")"
fi

wait "$slow"
if [[ $(cat "$work/slow/status") != 0 ]] || ! grep -q '^answers on :' "$work/slow/start.txt"; then
  fail slow "a server that took 45 seconds to start was not waited for"
else
  echo "slow: the server that took 45 seconds to start was waited for and $(cat "$work/slow/start.txt")"
fi
exit $failed
