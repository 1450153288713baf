#!/usr/bin/env bash
# The built game started where nobody could see it: with DISPLAY naming a display that no server
# answers, with no display named at all, on an X server that takes the connection but never
# answers (stopped), and on one that refuses the user. Each start must end by itself with a
# non-zero status and name the display and what went wrong there on standard error and in its
# log; a SIGTERM, SIGINT or SIGHUP while it waits for the stopped server ends it at once with 0,
# logged as an end on request, not as an error.
# None may leave its single-instance lock behind: a start right after, on an X server that works
# (Xvfb), shows the main menu, also with a session bus that never answers, and ends cleanly on
# SIGTERM. Then that server goes away in play: the game ends with 1, saying so in its log.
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

# A request to end the game as it starts to wait for that server ends it at once, with status 0,
# its log saying that it ended on request: no error, and nothing on standard error. The game stops
# itself just before, where the request is sent.
for signal in TERM INT HUP; do
  rm -rf "$work/data"
  DISPLAY=$server LV_STOP_AT="app init" env --default-signal=INT,HUP "$game" >"$work/output.txt" 2>&1 &
  pid=$!
  wait_until_stopped "$pid" 300
  kill "-$signal" "$pid"
  kill -CONT "$pid"
  wait_for_end "$pid" 60
  file=$(game_log "$work/data")
  if [[ ${status:-x} != 0 ]]; then
    echo "FAIL (SIG$signal while waiting for $server): exit status ${status:-none}, not 0"
    failed=1
  elif [[ -z $file ]] || ! grep -qF "[app][1]: the game ended on request before the window system on display \"$server\" answered" "$file" ||
    ! grep -q "shutdown complete" "$file"; then
    echo "FAIL (SIG$signal while waiting for $server): the log does not say that the game ended on request"
    [[ -n $file ]] && cat "$file"
    failed=1
  elif grep -q "no window system\|\]\[3\]: " "$file" "$work/output.txt"; then
    echo "FAIL (SIG$signal while waiting for $server): a request to end is told as an error"
    cat "$file" "$work/output.txt"
    failed=1
  else
    echo "SIG$signal while waiting for $server: ended with status 0"
  fi
done
kill -CONT "$xvfb_pid"

# An X server that refuses this user (it asks for a key the game does not have); it needs no
# OpenGL, whose driver would only make its start slower.
mkdir "$work/refusing"
xauth -f "$work/refusing/auth" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
saved_pid=$xvfb_pid
start_xvfb "$work/refusing" 1024x768 -auth "$work/refusing/auth" -extension GLX
refusing_pid=$xvfb_pid
xvfb_pid=$saved_pid
unseen "refusing server on $xvfb_display" "cannot open display \"$xvfb_display\": the X server there refused the connection" \
  DISPLAY="$xvfb_display" XAUTHORITY=/dev/null
kill "$refusing_pid"
wait "$refusing_pid" 2>/dev/null

# Right after, the same user on a display that works: nothing of the starts above may make the
# game step aside as a second copy. A session bus that takes the connection and never answers
# (stopped) must not keep it from its main menu either: the game starts without the bus.
mkdir "$work/bus"
dbus-daemon --session --fork --print-pid=3 --address="unix:path=$sockets/bus" 3>"$work/bus/pid" >/dev/null
bus_pid=$(head -n 1 "$work/bus/pid")
kill -STOP "$bus_pid"
rm -rf "$work/data"
DISPLAY=$server DBUS_SESSION_BUS_ADDRESS="unix:path=$sockets/bus" "$game" >"$work/output.txt" 2>&1 &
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
elif ! grep -qF "the D-Bus session bus at \"unix:path=$sockets/bus\" does not answer" "$file"; then
  echo "FAIL: the log does not say that the session bus does not answer"
  failed=1
else
  echo "the start on $server, with a session bus that does not answer, showed the main menu and ended cleanly"
fi
kill -KILL "$bus_pid"

# The X server gone in play: the game ends with status 1, its log saying that it lost the display.
if [[ $failed -eq 0 ]]; then
  rm -rf "$work/data"
  DISPLAY=$server "$game" >"$work/output.txt" 2>&1 &
  pid=$!
  wait_for_log_line "$pid" "$work/data" "main menu shown" 300
  stop_xvfb
  xvfb_pid=""
  wait_for_end "$pid" 60
  file=$(game_log "$work/data")
  if [[ $seen -ne 1 ]]; then
    echo "FAIL (server gone): the main menu never showed"
    failed=1
  elif [[ ${status:-x} != 1 ]]; then
    [[ -z $status ]] && kill -KILL "$pid"
    echo "FAIL (server gone): exit status ${status:-none}, not 1"
    failed=1
  elif [[ -z $file ]] || ! grep -qF "lost display \"$server\": the connection to its window system broke" "$file"; then
    echo "FAIL (server gone): the log does not say that the display was lost"
    failed=1
  else
    echo "the server gone in play: the game ended with status 1 and said so in its log"
  fi
fi
if [[ $failed -ne 0 ]]; then
  echo "--- output"
  cat "$work/output.txt"
  echo "--- log"
  [[ -n $file ]] && cat "$file"
  exit 1
fi
