#!/usr/bin/env bash
# The built game on an X server of its own (Xvfb), started as a new player whose data folder
# cannot be made: XDG_DATA_HOME lies below a regular file, so every folder on the way fails with
# "Not a directory" (permission bits would not stop root). Before its window the game says in a
# "Warning" box and on standard error, naming the folder, that progress will not be kept; once
# the player presses OK it goes on to its main menu, with its log on standard error (there is no
# folder to keep it in). A SIGTERM then ends it with exit status 0, as any game closed normally.
# A German player's game (LANGUAGE=de) shows the box in German, titled "Warnung".
# Usage: unwritable_data_folder.sh path/to/game
set -u
# shellcheck source=program_support.sh
source "$(dirname "$0")/program_support.sh"
game=$1
make_work_folder
for tool in xwininfo xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps --test installs it)"; exit 1; }
done
start_xvfb "$work"
export DISPLAY=$xvfb_display ALSOFT_DRIVERS=null ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

home=$work/home
mkdir -p "$home/run"
chmod 700 "$home/run"
touch "$work/not-a-folder"
data=$work/not-a-folder/data
output=$work/output.txt
HOME=$home XDG_DATA_HOME=$data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
  "$game" >"$output" 2>&1 &
pid=$!

# The box by its title: "Warning", or the German game's "Warnung".
title=Warning
box_id() { xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1; exit}'; }
# The game's own window: the box's has no class.
game_window_shows() { xwininfo -root -tree 2>/dev/null | grep -qF '("game" "game")'; }
box_text() { box_text_of "$pid"; }
fail() {
  echo "FAIL: $1"
  kill -0 "$xvfb_pid" 2>/dev/null || echo "(Xvfb on $DISPLAY has ended)"
  echo "--- Xvfb"
  cat "$work/xvfb.txt"
  echo "--- output"
  cat "$output"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit 1
}

# Up to five minutes for a sanitizer build on a busy machine; the wait ends with the box, or
# with the game's window that shows without one.
wait_for_box() {
  box=""
  waiting_for="the game's box about its folder" waiting_pid=$pid
  for _ in $(seq 1 3000); do
    box=$(box_id)
    [[ -n $box ]] && break
    game_window_shows && fail "the game went on to its window without a word about its folder"
    [[ $title == Warning ]] || ! xwininfo -root -tree 2>/dev/null | grep -qF '"Warning"' ||
      fail "the German game's box is titled \"Warning\", not \"$title\""
    kill -0 "$pid" 2>/dev/null || fail "the game ended before any box showed"
    pause_for
  done
  [[ -n $box ]] || fail "no box showed within five minutes"
}
wait_for_box
text=$(box_text)
grep -qF "$data/" <<<"$text" || fail "the box does not name the folder under $data: $text"
grep -qF "your progress and settings will not be kept" <<<"$text" || fail "the box does not say that nothing is kept: $text"
grep -qF "Warning: the game cannot write to its folder \"$data/" "$output" ||
  fail "standard error does not name the folder"
grep -qF "(Not a directory)" "$output" || fail "standard error does not say why"
echo "the box and standard error name the folder: $(grep -F 'Warning: the game' "$output")"

# The player presses OK; the game goes on to its main menu.
xdotool windowfocus --sync "$box" key Return || fail "xdotool could not press OK"
waiting_for="the main menu after OK" waiting_pid=$pid
for _ in $(seq 1 3000); do
  grep -qF "main menu shown" "$output" && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended after OK"
  pause_for
done
grep -qF "main menu shown" "$output" || fail "no main menu within five minutes of OK"
[[ -z $(box_id) ]] || fail "the box still shows with the main menu"
game_window_shows || fail "the main menu shows in no window"
[[ ! -e $data ]] || fail "something was made in $data"

kill -TERM "$pid"
wait_for_end "$pid" 60
[[ -n $status ]] || fail "the game did not end within a minute of SIGTERM"
[[ $status -eq 0 ]] || fail "exit status $status, not 0"
grep -qF "shutdown complete" "$output" || fail "no \"shutdown complete\" on standard error"
grep -q "Sanitizer" "$output" && fail "sanitizer report"
echo "OK pressed: the main menu showed, and SIGTERM ended the game with status 0"

# A German player's game (LANGUAGE=de) says it in German in its box, under a German title;
# standard error keeps the English line. A SIGTERM while the box waits ends the game, and its
# box, with status 0.
title=Warnung
LANGUAGE=de HOME=$home XDG_DATA_HOME=$data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
  "$game" >"$output" 2>&1 &
pid=$!
wait_for_box
text=$(box_text)
grep -qF "Das Spiel kann nicht in seinen Ordner schreiben:" <<<"$text" || fail "the German box is not German: $text"
grep -qF "$data/" <<<"$text" || fail "the German box does not name the folder under $data: $text"
grep -qF "Du kannst spielen, aber dein Fortschritt und deine Einstellungen werden nicht gespeichert." <<<"$text" ||
  fail "the German box does not say that nothing is kept: $text"
grep -qF "Warning: the game cannot write to its folder \"$data/" "$output" ||
  fail "standard error does not have the English line in a German game"
kill -TERM "$pid"
wait_for_end "$pid" 60
[[ -n $status ]] || fail "the German game did not end within a minute of SIGTERM"
[[ $status -eq 0 ]] || fail "the German game's exit status $status, not 0"
[[ -z $(box_id) ]] || fail "the box stayed after its game ended"
grep -q "Sanitizer" "$output" && fail "sanitizer report"
echo "a German game: its box says it in German: $(tr '\n' ' ' <<<"$text")"
