#!/usr/bin/env bash
# The built game on an X server of its own (Xvfb) with no sound device it can open: it shows the
# "Cannot initialize audio subsystem." box and waits for OK. A SIGTERM (a logout, a service stop),
# in a second start a SIGINT (Ctrl+C in its terminal) and in a third a SIGHUP (its terminal
# closed) sent while the box shows must end the game within a minute: exit status 0, "shutdown
# complete" in its log, and the box gone.
# With "small-screen": a screen narrower than the game needs (800x600) and a sound device. The
# game, a German player's (LANGUAGE=de), says in German in a box titled "Fehler" (German for
# "Error") that it cannot run at that resolution, and in English in its log; a SIGTERM while that box shows ends it as OK would,
# with exit status 1: the start failed.
# Usage: signal_during_message_box.sh path/to/game [small-screen]
set -u
# shellcheck source=program_support.sh
source "$(dirname "$0")/program_support.sh"
game=$1
mode=${2:-}
make_work_folder
command -v xwininfo >/dev/null || { echo "FAIL: xwininfo is missing (scripts/install-deps --test installs it)"; exit 1; }
if [[ $mode == small-screen ]]; then
  # That box comes before the game's window: the server needs no OpenGL, whose driver would only
  # make its start slower.
  start_xvfb "$work" 800x600 -extension GLX
  export ALSOFT_DRIVERS=null
  box='"Fehler"'
  # The English title in a German game ends the wait at once.
  english_box='"Error"'
  signals=(TERM)
  expected_status=1
  expected_line="The game can't run at your current screen resolution."
  export LANGUAGE=de
  expected_box_text="Das Spiel kann mit deiner aktuellen Bildschirmauflösung nicht laufen."
else
  start_xvfb "$work"
  # OpenAL Soft opens no device when the drivers it is told to use are none it knows.
  export ALSOFT_DRIVERS=no_such_driver
  box='"Warning"'
  english_box=""
  signals=(TERM INT HUP)
  expected_status=0
  expected_line=""
  expected_box_text=""
fi
export DISPLAY=$xvfb_display ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

box_shows() { xwininfo -root -tree 2>/dev/null | grep -qF "$box"; }
# The server takes a window down once it notices that its client went.
box_gone() {
  for _ in $(seq 1 50); do
    box_shows || return 0
    pause_for
  done
  return 1
}
failed=0
for signal in "${signals[@]}"; do
  home=$work/$signal
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  # SIGINT and SIGHUP at their default in the game, as a terminal's Ctrl+C finds them: a
  # background job of a script would otherwise start with SIGINT ignored.
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
    env --default-signal=INT,HUP "$game" >"$home/output.txt" 2>&1 &
  pid=$!
  shown=0
  waiting_for="the box \"$box\" or the main menu (SIG$signal)" waiting_pid=$pid
  # Up to five minutes for a sanitizer build on a busy machine; the wait ends with the box, or
  # with the main menu: both boxes come before it, so none will once it shows.
  for _ in $(seq 1 3000); do
    if box_shows; then
      shown=1
      text=$(box_text_of "$pid")
      break
    fi
    if [[ -n $english_box ]] && xwininfo -root -tree 2>/dev/null | grep -qF "$english_box"; then
      shown=2
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    log=$(game_log "$home/data")
    [[ -n $log ]] && grep -qF "main menu shown" "$log" && break
    pause_for
  done
  kill "-$signal" "$pid" 2>/dev/null
  wait_for_end "$pid" 60
  log=$(game_log "$home/data")
  if [[ $shown -eq 2 ]]; then
    echo "FAIL (SIG$signal): the German game's box is titled $english_box, not $box"
    failed=1
  elif [[ $shown -ne 1 ]]; then
    echo "FAIL (SIG$signal): the box never showed"
    failed=1
  elif [[ -z $status ]]; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "FAIL (SIG$signal): the game did not end within a minute of the signal"
    failed=1
  elif [[ $status -ne $expected_status ]]; then
    echo "FAIL (SIG$signal): exit status $status, not $expected_status"
    failed=1
  elif [[ -z $log ]] || ! grep -q "shutdown complete" "$log"; then
    echo "FAIL (SIG$signal): no \"shutdown complete\" in the log"
    failed=1
  elif [[ -n $expected_line ]] && ! grep -qF "$expected_line" "$log"; then
    echo "FAIL (SIG$signal): no \"$expected_line\" in the log"
    failed=1
  elif [[ -n $expected_box_text ]] && ! grep -qF "$expected_box_text" <<<"$text"; then
    echo "FAIL (SIG$signal): the box does not say \"$expected_box_text\": $text"
    failed=1
  elif ! box_gone; then
    echo "FAIL (SIG$signal): the box still shows five seconds after the game ended"
    failed=1
  elif grep -q "Sanitizer" "$home/output.txt"; then
    echo "FAIL (SIG$signal): sanitizer report"
    failed=1
  else
    echo "SIG$signal while the $box box showed: the game ended with status $status and took the box with it"
  fi
  if [[ $failed -ne 0 ]]; then
    kill -0 "$xvfb_pid" 2>/dev/null || echo "(Xvfb on $DISPLAY has ended)"
    echo "--- Xvfb"
    cat "$work/xvfb.txt"
    echo "--- output"
    cat "$home/output.txt"
    echo "--- log"
    [[ -n $log ]] && cat "$log"
    exit 1
  fi
done
