#!/usr/bin/env bash
# The built game started on an X server that works (Xvfb of the test's own) while a D-Bus bus its
# start talks to does not answer: no session bus named and a stopped one in the runtime folder
# (where libdbus looks then), a session bus that lets the game in and then says nothing more, a
# stopped system bus, and a stopped IBus input method bus. Each start must show the main menu,
# its log naming the bus left out, and end cleanly on SIGTERM. A session bus that answers the
# game's first question and then stalls the start ends it after 10 seconds, with status 1 and a
# text naming that bus, not the display; a SIGTERM meanwhile ends it with 0, as asked.
# Usage: silent_buses.sh path/to/game path/to/fake_bus [aside|stalls] (both unless one is named:
# the buses left out, and the buses that stall the start; each is a test of its own)
set -u
# shellcheck source=program_support.sh
source "$(dirname "$0")/program_support.sh"
game=$1
fake_bus=$2
part=${3:-}
[[ -z $part || $part == @(aside|stalls) ]] || { echo "FAIL: no such part: $part"; exit 1; }
make_work_folder
require_tools dbus-daemon
# The buses started here go with the test, however it ends.
buses=()
trap 'kill -KILL "${buses[@]}" 2>/dev/null; stop_xvfb; remove_work_folder' EXIT
mkdir -m 700 "$sockets/run"
export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$sockets/run
export ALSOFT_DRIVERS=null ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
unset SDL_VIDEODRIVER WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS IBUS_ADDRESS SDL_IM_MODULE XMODIFIERS
# No system bus but the test's own.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$sockets/no-system-bus
start_xvfb "$work"
export DISPLAY=$xvfb_display
failed=0

# A dbus-daemon listening at the socket, stopped: it takes connections and never answers.
stopped_bus() {
  dbus-daemon --session --fork --print-pid=3 --address="unix:path=$1" 3>"$work/pid" >/dev/null
  buses+=("$(head -n 1 "$work/pid")")
  kill -STOP "${buses[-1]}"
}

# A bus that works, of the test's own: it starts no services, so a call to one is answered at once
# with an error.
working_bus() {
  cat >"$work/bus.conf" <<EOF
<busconfig><type>session</type><listen>unix:path=$1</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
EOF
  dbus-daemon --config-file="$work/bus.conf" --fork --print-pid=3 3>"$work/pid" >/dev/null 2>&1
  buses+=("$(head -n 1 "$work/pid")")
}

# The stand-in bus that answers the Hello of only its first connections (the number given).
# What it says goes to the file SOCKET.txt.
stalling_bus() {
  "$fake_bus" "$1" "$2" >"$1.txt" 2>&1 &
  buses+=("$!")
  waiting_for="the stand-in bus at $1 to listen" waiting_pid=$!
  for _ in $(seq 1 600); do
    grep -q listening "$1.txt" && return
    pause_for
  done
  echo "FAIL: the stand-in bus did not start"
  cat "$1.txt"
  exit 1
}

# Starts the game with the variables given; it must show the main menu, say the text in its log
# and end with status 0 on SIGTERM.
shows_menu() {
  local name=$1 text=$2 started file
  shift 2
  rm -rf "$work/data"
  started=$SECONDS
  env "$@" "$game" >"$work/output.txt" 2>&1 &
  local pid=$!
  wait_for_log_line "$pid" "$work/data" "main menu shown" 300
  local took=$((SECONDS - started))
  kill -TERM "$pid" 2>/dev/null
  wait_for_end "$pid" 60
  file=$(game_log "$work/data")
  if [[ $seen -ne 1 ]]; then
    [[ -z $status ]] && kill -KILL "$pid" 2>/dev/null
    report_failure "$name" "the main menu never showed (exit status ${status:-none})" "$work"
  elif [[ -z $status ]]; then
    kill -KILL "$pid" 2>/dev/null
    report_failure "$name" "the game did not end on SIGTERM" "$work"
  elif [[ $status -ne 0 ]] || ! grep -q "shutdown complete" "$file"; then
    report_failure "$name" "the game ended with status $status" "$work"
  elif ! grep -qF -- "$text" "$file"; then
    report_failure "$name" "the log does not say: $text" "$work"
  elif grep -q "Sanitizer" "$work/output.txt"; then
    report_failure "$name" "sanitizer report" "$work"
  else
    echo "$name: the main menu showed within ${took}s; the log says: $text"
  fi
}

if [[ -z $part || $part == aside ]]; then
# No session bus named: libdbus takes the one in the runtime folder.
stopped_bus "$sockets/run/bus"
shows_menu "silent session bus in the runtime folder" \
  "the D-Bus session bus at \"unix:path=$sockets/run/bus\" does not answer within 3 seconds: the game starts without it"
kill -KILL "${buses[-1]}"
rm -f "$sockets/run/bus"

stalling_bus "$sockets/stalling" 0
shows_menu "session bus that stalls after the authentication" \
  "the D-Bus session bus at \"unix:path=$sockets/stalling\" does not answer within 3 seconds" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$sockets/stalling"

# With a session bus that works, the start goes on to the system bus and to IBus.
working_bus "$sockets/session"
stopped_bus "$sockets/system"
shows_menu "silent system bus" \
  "the D-Bus system bus at \"unix:path=$sockets/system\" does not answer within 3 seconds: the game starts without it" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$sockets/session" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$sockets/system"
if grep -qF "the D-Bus session bus" "$(game_log "$work/data")"; then
  report_failure "silent system bus" "the session bus that works was left out too" "$work"
fi

# IBus's address file, where SDL looks for it: named after the machine, the host and the display.
machine=$(cat /var/lib/dbus/machine-id 2>/dev/null || cat /etc/machine-id)
mkdir -p "$XDG_CONFIG_HOME/ibus/bus"
stopped_bus "$sockets/ibus"
printf 'IBUS_ADDRESS=unix:path=%s\nIBUS_DAEMON_PID=1\n' "$sockets/ibus" >"$XDG_CONFIG_HOME/ibus/bus/$machine-unix-${DISPLAY#:}"
shows_menu "silent IBus bus" \
  "the IBus input method's bus at \"unix:path=$sockets/ibus\" does not answer within 3 seconds: the game starts without it" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$sockets/session"
rm -rf "$XDG_CONFIG_HOME/ibus"
fi
[[ -z $part || $part == stalls ]] || exit $failed

# A bus that answers the game's own question and then stalls: the start is ended, and the text
# names the bus.
stalling_bus "$sockets/stalls-later" 1
rm -rf "$work/data"
started=$SECONDS
DBUS_SESSION_BUS_ADDRESS="unix:path=$sockets/stalls-later" "$game" >"$work/output.txt" 2>&1 &
pid=$!
wait_for_end "$pid" 300
text="the start on display \"$DISPLAY\" did not finish within 10 seconds: the D-Bus session bus at \"unix:path=$sockets/stalls-later\" does not answer"
file=$(game_log "$work/data")
if [[ -z $status ]]; then
  kill -KILL "$pid" 2>/dev/null
  report_failure "bus that stalls the start" "the game was still running after 5 minutes" "$work"
elif [[ $status -ne 1 ]]; then
  report_failure "bus that stalls the start" "exit status $status, not 1" "$work"
elif ! grep -qF -- "$text" "$work/output.txt" || [[ -z $file ]] || ! grep -qF -- "$text" "$file"; then
  report_failure "bus that stalls the start" "standard error and the log do not say: $text" "$work"
else
  echo "bus that stalls the start: ended after $((SECONDS - started))s with status 1, saying: $text"
fi

# A SIGTERM while that bus stalls the start (its second client, after the game's own question):
# the start is cut short a moment later, as asked, with status 0 and no failure told.
stalling_bus "$sockets/stalls-again" 1
rm -rf "$work/data"
DBUS_SESSION_BUS_ADDRESS="unix:path=$sockets/stalls-again" "$game" >"$work/output.txt" 2>&1 &
pid=$!
waiting_for="the game's start to reach the stand-in bus" waiting_pid=$pid
for _ in $(seq 1 3000); do
  grep -q "client 2" "$sockets/stalls-again.txt" && break
  kill -0 "$pid" 2>/dev/null || break
  pause_for
done
kill -TERM "$pid" 2>/dev/null
wait_for_end "$pid" 300
text="the game ended on request while the window system's start on display \"$DISPLAY\" had not come back"
file=$(game_log "$work/data")
if ! grep -q "client 2" "$sockets/stalls-again.txt"; then
  report_failure "SIGTERM while a bus stalls the start" "the start never reached the bus" "$work"
elif [[ -z $status ]]; then
  kill -KILL "$pid" 2>/dev/null
  report_failure "SIGTERM while a bus stalls the start" "the game was still running after 5 minutes" "$work"
elif [[ $status -ne 0 ]]; then
  report_failure "SIGTERM while a bus stalls the start" "exit status $status, not 0" "$work"
elif [[ -z $file ]] || ! grep -qF -- "[app][1]: $text" "$file" || ! grep -q "shutdown complete" "$file"; then
  report_failure "SIGTERM while a bus stalls the start" "the log does not say, as no error: $text" "$work"
elif [[ -s $work/output.txt ]]; then
  report_failure "SIGTERM while a bus stalls the start" "standard error tells a failure" "$work"
else
  echo "SIGTERM while a bus stalls the start: ended with status 0, the log saying: $text"
fi
exit $failed
