#!/usr/bin/env bash
# The built game started where nobody could see it: with DISPLAY naming a display that no server
# answers, with no display named at all, and on an X server that takes the connection but never
# answers (stopped). Each start must end by itself with a non-zero status and name the display
# on standard error and in its log. None may leave its single-instance lock behind: a start right
# after, on an X server that works (Xvfb), shows the main menu and ends cleanly on SIGTERM.
# Usage: display_unavailable.sh path/to/game
set -u
# shellcheck source=program_support.sh
source "$(dirname "$0")/program_support.sh"
game=$1
make_work_folder
mkdir -m 700 "$work/run"
export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
export ALSOFT_DRIVERS=null ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
unset SDL_VIDEODRIVER DISPLAY WAYLAND_DISPLAY

# An X server of the test's own.
start_xvfb "$work"
server=$xvfb_display
# A display number nothing serves: no lock file, no socket of that number.
free=""
for n in $(seq 300 399); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]] && ! grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix; then
    free=":$n"
    break
  fi
done
[[ -n $free ]] || { echo "FAIL: no free display number"; exit 1; }

failed=0

# Starts the game with the display variables given, expects it to end by itself within a
# minute with a non-zero status, with the text on standard error and in the log.
unseen() {
  local name=$1 text=$2
  shift 2
  rm -rf "$work/data"
  env "$@" "$game" >"$work/output.txt" 2>&1 &
  local pid=$!
  wait_for_end "$pid" 60
  if [[ -z $status ]]; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "FAIL ($name): the game was still running a minute after its start"
    failed=1
    return
  fi
  local file
  file=$(game_log "$work/data")
  if [[ $status -eq 0 ]]; then
    echo "FAIL ($name): exit status 0"
    failed=1
  elif ! grep -qF -- "$text" "$work/output.txt"; then
    echo "FAIL ($name): standard error does not say: $text"
    cat "$work/output.txt"
    failed=1
  elif [[ -z $file ]] || ! grep -qF -- "no window system: $text" "$file"; then
    echo "FAIL ($name): the log does not say: no window system: $text"
    [[ -n $file ]] && cat "$file"
    failed=1
  elif grep -q "Sanitizer" "$work/output.txt"; then
    echo "FAIL ($name): sanitizer report"
    cat "$work/output.txt"
    failed=1
  else
    echo "$name: ended with status $status, saying: $text"
  fi
}

unseen "no server on $free" "cannot open display \"$free\": no window system answers there" DISPLAY="$free"
unseen "no display" "cannot open a display: no display is named" -u DISPLAY
kill -STOP "$xvfb_pid"
unseen "stopped server on $server" "display \"$server\" does not answer" DISPLAY="$server"
kill -CONT "$xvfb_pid"

# Right after, the same user on a display that works: nothing of the starts above may make the
# game step aside as a second copy.
rm -rf "$work/data"
DISPLAY=$server "$game" >"$work/output.txt" 2>&1 &
pid=$!
wait_for_log_line "$pid" "$work/data" "main menu shown" 300
kill -TERM "$pid" 2>/dev/null
wait_for_end "$pid" 60
file=$(game_log "$work/data")
if [[ $seen -ne 1 ]]; then
  echo "FAIL: the start on $server never showed the main menu"
  failed=1
elif [[ -z $status ]]; then
  kill -KILL "$pid" 2>/dev/null
  echo "FAIL: the game on $server did not end on SIGTERM"
  failed=1
elif [[ $status -ne 0 ]] || ! grep -q "shutdown complete" "$file"; then
  echo "FAIL: the game on $server ended with status $status"
  failed=1
else
  echo "the start on $server showed the main menu and ended cleanly"
fi
if [[ $failed -ne 0 ]]; then
  echo "--- output"
  cat "$work/output.txt"
  echo "--- log"
  [[ -n $file ]] && cat "$file"
  exit 1
fi
