#!/usr/bin/env bash
# The start-up box ("Cannot initialize audio subsystem.", no sound device) and the game it
# belongs to, on an X server of the test's own (Xvfb):
# - started with SIGCHLD ignored, as a launcher that ignores it hands it on: the box shows, OK
#   closes it, and the game goes on to its main menu (it once waited for good on the box's end,
#   which the kernel had reaped);
# - the game killed (SIGKILL) or crashed (SIGSEGV) while the box shows: the box goes with it.
# Usage: box_with_its_game.sh path/to/game
set -u
# shellcheck source=program_support.sh
source "$(dirname "$0")/program_support.sh"
game=$1
make_work_folder
require_tools xwininfo xdotool
start_xvfb "$work"
# OpenAL Soft opens no device when the drivers it is told to use are none it knows.
export DISPLAY=$xvfb_display ALSOFT_DRIVERS=no_such_driver ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

box_window() { xwininfo -root -tree 2>/dev/null | awk '/"Warning"/ {print $1; exit}'; }
# The process of the game's box: a child of the game's, the program started again with the box's
# caption and text.
box_process() {
  local child arguments
  for child in $(child_processes "$1"); do
    mapfile -d '' arguments <"/proc/$child/cmdline" 2>/dev/null
    [[ ${arguments[1]:-} == Warning ]] && echo "$child" && return
  done
}
# Waits up to five minutes (a sanitizer build on a busy machine) for the box; sets `window`.
wait_for_box() {
  local pid=$1
  window=""
  waiting_for="the box of the game" waiting_pid=$pid
  for _ in $(seq 1 3000); do
    window=$(box_window)
    [[ -n $window ]] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    pause_for
  done
  return 1
}
failed=0

# Started with SIGCHLD ignored: OK, then the main menu.
home=$work/sigchld
mkdir -p "$home/run"
chmod 700 "$home/run"
HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run env --ignore-signal=CHLD "$game" \
  >"$home/output.txt" 2>&1 &
pid=$!
if ! wait_for_box "$pid"; then
  report_failure "SIGCHLD ignored" "the box never showed" "$home"
else
  xdotool windowfocus --sync "$window" key Return
  # Nothing gives the focus back to the game once its box went; without a window manager the
  # test does, or the inactive game would not draw its menu.
  for _ in $(seq 1 50); do
    [[ -z $(box_window) ]] && break
    pause_for
  done
  game_window=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1)
  [[ -n $game_window ]] && xdotool windowfocus "$game_window"
  wait_for_log_line "$pid" "$home/data" "main menu shown" 300
  kill -TERM "$pid" 2>/dev/null
  wait_for_end "$pid" 60
  if [[ $seen -ne 1 ]]; then
    report_failure "SIGCHLD ignored" "after OK the main menu never showed" "$home"
  elif [[ ${status:-x} != 0 ]]; then
    report_failure "SIGCHLD ignored" "the game did not end cleanly on SIGTERM (status ${status:-none})" "$home"
  else
    echo "SIGCHLD ignored: the box closed at OK and the game went on to its main menu"
  fi
  [[ -z $status ]] && kill -KILL "$pid" 2>/dev/null
fi

# Killed and crashed while the box shows.
for signal in KILL SEGV; do
  home=$work/$signal
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run "$game" >"$home/output.txt" 2>&1 &
  pid=$!
  if ! wait_for_box "$pid"; then
    report_failure "SIG$signal" "the box never showed" "$home"
    kill -KILL "$pid" 2>/dev/null
    continue
  fi
  box_pid=$(box_process "$pid")
  kill "-$signal" "$pid"
  wait_for_end "$pid" 60
  gone=0
  for _ in $(seq 1 50); do
    if [[ -z $(box_window) ]]; then
      gone=1
      break
    fi
    pause_for
  done
  if [[ $gone -ne 1 ]]; then
    report_failure "SIG$signal" "the box still shows five seconds after its game ended" "$home"
    # The box's process leads a group of its own (with the process that shows the box), which the
    # test takes down so that the next case starts clean: by its id, which leaves alone any box
    # of the same build that someone else started.
    [[ -n $box_pid ]] && kill -KILL -- "-$box_pid" 2>/dev/null
  else
    echo "SIG$signal while the box showed: the box went with its game"
  fi
done
exit $failed
