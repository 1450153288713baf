#!/usr/bin/env bash
# The built game started where it cannot make its window or its OpenGL 3.3 context: on an X
# server without GLX, with a driver that offers only OpenGL 2.1 (Mesa told so), and on SDL's
# dummy driver. Each start must say why (an "Error" box where one can show, standard error and
# the log, naming what is missing and where), run no frame, and end with exit status 1: by itself
# without a box, at the box's OK or at a SIGTERM while the box shows. It must not hold its
# single-instance lock while the box shows: a start on a working display then opens the game.
# Usage: graphics_unavailable.sh path/to/game
set -u
# shellcheck source=program_support.sh
source "$(dirname "$0")/program_support.sh"
game=$1
make_work_folder
require_tools xwininfo xdotool
mkdir -m 700 "$work/run"
export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
export ALSOFT_DRIVERS=null ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
unset SDL_VIDEODRIVER DISPLAY WAYLAND_DISPLAY

mkdir "$work/good" "$work/noglx"
start_xvfb "$work/good"
good=$xvfb_display
good_pid=$xvfb_pid
start_xvfb "$work/noglx" 1366x768 -extension GLX
noglx=$xvfb_display
noglx_pid=$xvfb_pid
stop_both() {
  xvfb_pid=$good_pid stop_xvfb
  xvfb_pid=$noglx_pid stop_xvfb
  remove_work_folder
}
trap stop_both EXIT

failed=0
fail() { report_failure "$1" "$2" "$work"; }

# The box's window on the display, when it shows.
box_window() { xwininfo -display "$1" -root -tree 2>/dev/null | awk '/"Error"/ {print $1; exit}'; }

# Starts the game with the environment given; waits for its box on the display (none expected
# when the display is "-") and answers it as told (ok or TERM); checks the exit status 1 and that
# standard error and the log say the text.
cannot_draw() {
  local name=$1 display=$2 answer=$3 text=$4 pid window=""
  shift 4
  rm -rf "$work/data"
  env "$@" "$game" >"$work/output.txt" 2>&1 &
  pid=$!
  if [[ $display != - ]]; then
    waiting_for="the \"Error\" box on $display ($name)" waiting_pid=$pid
    for _ in $(seq 1 3000); do
      window=$(box_window "$display")
      [[ -n $window ]] && break
      kill -0 "$pid" 2>/dev/null || break
      pause_for
    done
    if [[ -z $window ]]; then
      kill -KILL "$pid" 2>/dev/null
      fail "$name" "no \"Error\" box showed"
      return
    fi
    # While the box shows, the lock is free: a start on a working display opens the game.
    if [[ $name == "no GLX" ]]; then
      local home=$work/second
      mkdir -p "$home/run"
      chmod 700 "$home/run"
      XDG_DATA_HOME=$home/data DISPLAY=$good "$game" >"$home/output.txt" 2>&1 &
      local second=$!
      wait_for_log_line "$second" "$home/data" "main menu shown" 300
      kill -TERM "$second" 2>/dev/null
      wait_for_end "$second" 60
      [[ $seen -eq 1 ]] || fail "$name" "a start on $good while the box showed did not open the game"
    fi
    if [[ $answer == ok ]]; then
      DISPLAY=$display xdotool windowfocus --sync "$window" key Return
    else
      kill "-$answer" "$pid"
    fi
  fi
  wait_for_end "$pid" 60
  local file
  file=$(game_log "$work/data")
  if [[ -z $status ]]; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    fail "$name" "the game was still running a minute after it was answered"
  elif [[ $status -ne 1 ]]; then
    fail "$name" "exit status $status, not 1"
  elif ! grep -qF -- "$text" "$work/output.txt"; then
    fail "$name" "standard error does not say: $text"
  elif [[ -z $file ]] || ! grep -qF -- "$text" "$file"; then
    fail "$name" "the log does not say: $text"
  elif (($(grep -c "InitGraphics called" "$file") > 1)); then
    # The screen mode's own start of the device, and no frame's try after it.
    fail "$name" "a frame ran without a device"
  elif grep -q "Sanitizer" "$work/output.txt"; then
    fail "$name" "sanitizer report"
  else
    echo "$name: ended with status 1, saying: $text"
  fi
}

cannot_draw "no GLX" "$noglx" ok \
  "The game cannot start: OpenGL is not available on display \"$noglx\"" DISPLAY="$noglx"
cannot_draw "OpenGL 2.1" "$good" TERM \
  "The game cannot start: OpenGL 3.3 is not available on display \"$good\": its driver offers OpenGL 2.1" \
  DISPLAY="$good" MESA_GL_VERSION_OVERRIDE=2.1
cannot_draw "dummy driver" - - \
  "The game cannot start: OpenGL is not available on SDL's video driver \"dummy\"" SDL_VIDEODRIVER=dummy

# Right after, on the working display: nothing of the starts above keeps the game from opening.
rm -rf "$work/data"
DISPLAY=$good "$game" >"$work/output.txt" 2>&1 &
pid=$!
wait_for_log_line "$pid" "$work/data" "main menu shown" 300
kill -TERM "$pid" 2>/dev/null
wait_for_end "$pid" 60
if [[ $seen -ne 1 || ${status:-x} != 0 ]]; then
  fail "the start after" "the game on $good did not open and end cleanly (status ${status:-none})"
else
  echo "the start on $good after them opened the game"
fi
exit $failed
