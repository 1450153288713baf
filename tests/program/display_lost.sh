#!/usr/bin/env bash
# The built game on X servers of its own (Xvfb), each ended under it as a logout ends the
# session's X server: at the main menu and in a scene, once with nothing else and once with a
# SIGTERM that arrived at the same moment (the game stopped while both happen, as a loaded machine
# may run it). Before it ends the game must make the save a close makes, and end with status 0
# and "shutdown complete" in its log after a request, with 1 otherwise; its log says that it lost
# the display and that the game was saved. The next start goes on from there: the players made at
# the menu are kept, and in the scene Play goes straight back into the game, with the key the
# player took off the table after the game's last save of its own (and, after the second loss,
# the lamp's close-up that was open).
# Usage: display_lost.sh path/to/game [menu|scene] (both unless one is named: each is a test of
# its own, run side by side)
set -u
# shellcheck source=program_support.sh
source "$(dirname "$0")/program_support.sh"
game=$1
part=${2:-}
[[ -z $part || $part == @(menu|scene) ]] || { echo "FAIL: no such part: $part"; exit 1; }
make_work_folder
require_tools xdotool xwd
export ALSOFT_DRIVERS=null ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

failed=0
# Long enough for a sanitizer build's start on a busy machine; each wait ends as soon as it can.
patience=300

# The screen's pixel at x,y as "rrggbb", from xwd's dump of the root window: its header, in
# big-endian 32-bit words, gives its own size, the bytes per line and the colour map's entries
# (12 bytes each) that come before the pixels; a pixel of a 24-bit screen is 4 bytes, blue first.
pixel_at() {
  local x=$1 y=$2 file=$work/screen.xwd
  xwd -root -silent -display "$DISPLAY" >"$file" 2>/dev/null || return 1
  word() { od -An -tu1 -j "$1" -N4 "$file" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}'; }
  local header line colours
  header=$(word 0)
  line=$(word 48)
  colours=$(word 76)
  od -An -tx1 -j $((header + colours * 12 + y * line + x * 4)) -N3 "$file" | awk '{print $3 $2 $1}'
}
# Whether the pixel's red, green and blue (each 0-255) are within 24 of the colour's.
pixel_near() {
  local pixel=$1 colour=$2 i a b
  [[ ${#pixel} -eq 6 ]] || return 1
  for i in 0 2 4; do
    a=$((16#${pixel:i:2}))
    b=$((16#${colour:i:2}))
    ((a - b <= 24 && b - a <= 24)) || return 1
  done
}
# Waits until the pixel at x,y is near the colour; false after the patience.
wait_for_pixel() {
  local x=$1 y=$2 colour=$3
  waiting_for="the colour $colour at $x,$y on the screen" waiting_pid=$pid
  for _ in $(seq 1 $((patience * 4))); do
    pixel_near "$(pixel_at "$x" "$y")" "$colour" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    pause_for 0.25
  done
  return 1
}
click() { xdotool mousemove "$1" "$2" click 1 >/dev/null 2>&1; }
# The main menu's Play, while the menu shows it: a click there in a scene would hit the scene.
click_play() { pixel_near "$(pixel_at 650 640)" "$play_brown" && click 706 626; }

# The colours the checks look for (the demo's own pictures): the main menu's Play button, the
# difficulty window's OK button, the key on the hall's table, the hall's floor and the lamp's
# glass in its close-up.
play_brown=8d5b29
ok_green=5f7f40
key_gold=c89a3a
floor=462d1e
lamp_glass=aea48d

# Starts the game as the player whose home is the folder, on DISPLAY; sets `pid`.
start_game() {
  local home=$1 name=$2
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  # The last start's log is kept beside: its lines must not count as this start's.
  local log
  log=$(game_log "$home/data")
  [[ -n $log ]] && mv "$log" "$log.$(date +%s%N)"
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
    "$game" >"$home/output.txt" 2>&1 &
  pid=$!
  wait_for_log_line "$pid" "$home/data" "main menu shown" "$patience"
  [[ $seen -eq 1 ]] || { problem="$name: the main menu never showed"; return 1; }
}
# Play, "Hard" (no tutorial) and OK: a new game in the hall, where the key lies on the table.
start_new_game() {
  local shown=0
  for _ in $(seq 1 30); do
    click_play
    if wait_briefly_for_pixel 580 350 "$ok_green"; then
      shown=1
      break
    fi
  done
  [[ $shown -eq 1 ]] || { problem="Play showed no difficulty window"; return 1; }
  click 565 300
  click 613 362
  wait_for_pixel 712 560 "$key_gold" || { problem="the hall never showed the key"; return 1; }
}
# Up to ten seconds for the pixel to come near the colour; the caller tries again.
wait_briefly_for_pixel() {
  waiting_for="the colour $3 at $1,$2 on the screen" waiting_pid=$pid
  for _ in $(seq 1 40); do
    pixel_near "$(pixel_at "$1" "$2")" "$3" && return 0
    pause_for 0.25
  done
  return 1
}
# Whether the hall shows, or the lamp's close-up over it.
in_the_hall() {
  pixel_near "$(pixel_at 450 550)" "$floor" || pixel_near "$(pixel_at 683 450)" "$lamp_glass"
}
# Play goes on with the saved game: the hall (or its close-up) shows, and no difficulty window.
continue_game() {
  local shown=0
  waiting_for="the saved game's hall after Play" waiting_pid=$pid
  for _ in $(seq 1 30); do
    click_play
    for _ in $(seq 1 40); do
      in_the_hall && { shown=1; break 2; }
      pause_for 0.25
    done
    pixel_near "$(pixel_at 580 350)" "$ok_green" && { problem="Play began a new game"; return 1; }
  done
  [[ $shown -eq 1 ]] || { problem="Play did not go on with the saved game"; return 1; }
  # Away from the picture the checks look at, and past the scene's fade.
  xdotool mousemove 1300 100 >/dev/null 2>&1
  pause_for 1
}
# Takes the key off the table.
take_key() {
  waiting_for="the key to leave the table" waiting_pid=$pid
  for _ in $(seq 1 30); do
    click 720 560
    xdotool mousemove 1300 100 >/dev/null 2>&1
    for _ in $(seq 1 8); do
      pixel_near "$(pixel_at 712 560)" "$floor" && return 0
      pause_for 0.25
    done
  done
  problem="the key stayed on the table"
  return 1
}
open_lamp() {
  for _ in $(seq 1 30); do
    click 520 300
    xdotool mousemove 1300 100 >/dev/null 2>&1
    wait_briefly_for_pixel 683 450 "$lamp_glass" && return 0
  done
  problem="the lamp's close-up never opened"
  return 1
}

# Ends the X server under the running game, after a SIGTERM when asked, and checks how the game
# ended: its status, its log, and the saved file that must be there.
lose_display() {
  local home=$1 request=$2 saved=$3 display=$DISPLAY log
  if [[ $request == yes ]]; then
    kill -STOP "$pid"
    kill -TERM "$pid"
  fi
  stop_xvfb
  xvfb_pid=""
  kill -CONT "$pid"
  wait_for_end "$pid" "$patience"
  log=$(game_log "$home/data")
  local expected=1
  [[ $request == yes ]] && expected=0
  lost_status=$status
  if [[ -z $status ]]; then
    kill -KILL "$pid" 2>/dev/null
    problem="the game did not end once its X server was gone"
  elif [[ $status -ne $expected ]]; then
    problem="exit status $status, not $expected"
  elif [[ -z $log ]] || ! grep -qF "lost display \"$display\": the connection to its window system broke" "$log"; then
    problem="the log does not say that the display was lost"
  elif ! grep -qF "the game was saved before its end" "$log"; then
    problem="the log does not say that the game was saved"
  elif [[ $request == yes ]] && ! grep -q "shutdown complete" "$log"; then
    problem="no \"shutdown complete\" in the log after the request"
  elif ! compgen -G "$home/data/*/*/saves/$saved" >/dev/null; then
    problem="no saves/$saved was written"
  elif grep -q "Sanitizer" "$home/output.txt"; then
    problem="sanitizer report"
  fi
}

# Says how the case went; a failure shows the game's output and log.
verdict() {
  local name=$1 home=$2 done=$3
  if [[ -n $problem ]]; then
    [[ -n ${pid:-} ]] && kill -KILL "$pid" 2>/dev/null
    report_failure "$name" "$problem" "$home"
  else
    echo "$name: $done"
  fi
}

# At the main menu of a new player, with and without a request: the players and settings a close
# keeps are written, and the next start (offscreen) finds them.
for request in no yes; do
  [[ -z $part || $part == menu ]] || break
  home=$work/menu-$request
  name="lost at the main menu, request: $request"
  problem=""
  start_xvfb "$work"
  export DISPLAY=$xvfb_display
  start_game "$home" "$name" && lose_display "$home" "$request" "settings.xml"
  if [[ -z $problem ]]; then
    SDL_VIDEODRIVER=offscreen start_game "$home" "$name, started again" &&
      ! grep -qF "game started (existing profiles)" "$(game_log "$home/data")" &&
      problem="the next start found no players"
    kill -TERM "$pid" 2>/dev/null
    wait_for_end "$pid" "$patience"
  fi
  verdict "$name" "$home" "the players were kept, exit status $lost_status"
done

# In a scene: a new game, the key taken, the X server gone. The next start goes on with the key
# taken; the player opens the lamp's close-up and the X server ends with a request at once. The
# start after that goes on in the close-up.
[[ -z $part || $part == scene ]] || exit $failed
home=$work/scene
problem=""
start_xvfb "$work"
export DISPLAY=$xvfb_display
start_game "$home" "scene" && start_new_game && take_key && lose_display "$home" no "*.save"
verdict "lost in a scene after the key was taken" "$home" "the game was saved, exit status $lost_status"
if [[ -z $problem ]]; then
  start_xvfb "$work"
  export DISPLAY=$xvfb_display
  start_game "$home" "scene, started again" && continue_game &&
    { pixel_near "$(pixel_at 712 560)" "$floor" || problem="the key was back on the table"; }
  [[ -z $problem ]] && open_lamp && lose_display "$home" yes "*.save"
  verdict "the next start went on without the key; lost in the close-up with a request" "$home" \
    "the game was saved, exit status $lost_status"
fi
if [[ -z $problem ]]; then
  start_xvfb "$work"
  export DISPLAY=$xvfb_display
  start_game "$home" "close-up, started again" && continue_game &&
    { wait_briefly_for_pixel 683 450 "$lamp_glass" || problem="the close-up was not open"; }
  kill -TERM "$pid" 2>/dev/null
  wait_for_end "$pid" "$patience"
  verdict "the start after that went on in the close-up" "$home" "it did"
fi
exit $failed
