#!/usr/bin/env bash
# The built game told to end by SIGTERM, SIGINT and SIGHUP (its terminal closed) in each state it
# can be in: offscreen, starting (before the window system), loading its content and in its frame
# loop at the main menu; with "saving", on an X server of the test's own where a player's clicks
# take it into a game, saving that game as it quits (the request comes as the quit a first SIGTERM
# asked for begins its save, and must not cut it short). Each request must end it within a minute
# with exit status 0 and "shutdown complete" in its log, after everything its quit writes: the
# next start continues the game it saved. The game stops itself at the moment named by
# LV_STOP_AT, so that the request arrives there and nowhere else.
# Usage: termination_requests.sh path/to/game [saving | "app init" | "content loaded" | "main menu"]
# (with a state, only the requests that come there: each state is a test of its own)
set -u
# shellcheck source=program_support.sh
source "$(dirname "$0")/program_support.sh"
game=$1
mode=${2:-}
make_work_folder
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
unset DISPLAY WAYLAND_DISPLAY

failed=0
if [[ $mode == saving ]]; then
  require_tools xdotool
  # Saving a game in a scene, one player throughout. Each start presses the main menu's Play (and,
  # for the first game, the difficulty window's OK) and enters a game: the first a new one, every
  # later one the game the start before saved as it quit. A first SIGTERM quits; the game stops
  # itself as its quit begins the save, and the row's signal comes then. The last start only checks
  # that it continues the game the one before saved.
  start_xvfb "$work"
  export DISPLAY=$xvfb_display
  unset SDL_VIDEODRIVER
  home=$work/saving
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  # Presses Play, then where the difficulty window's OK shows, on the game's window as a player
  # does, until the game says in its log that it entered a scene; false when it does not within
  # five minutes. A press that comes too early (the window not shown yet, the menu still starting)
  # is done again; neither place holds anything to click in the scene the game starts in.
  enter_game() {
    local pid=$1 window
    for _ in $(seq 1 30); do
      window=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1)
      [[ -n $window ]] &&
        xdotool windowfocus "$window" mousemove 706 626 click 1 sleep 0.5 mousemove 613 362 click 1 2>/dev/null
      wait_for_log_line "$pid" "$home/data" " in scene '" 10
      [[ $seen -eq 1 ]] && return 0
      kill -0 "$pid" 2>/dev/null || return 1
    done
    return 1
  }
  save_file() { find "$home/data" -name '*.save' -print -quit 2>/dev/null; }
  entered="a new game begins in scene"
  for signal in TERM INT HUP ""; do
    name=${signal:+SIG$signal while saving}
    name=${name:-the start after}
    HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
      LV_STOP_AT=${signal:+saving} env --default-signal=INT,HUP "$game" >"$home/output.txt" 2>&1 &
    pid=$!
    problem=""
    wait_for_log_line "$pid" "$home/data" "main menu shown" 300
    if [[ $seen -ne 1 ]]; then
      problem="the main menu never showed"
    elif ! enter_game "$pid"; then
      problem="pressing Play did not enter a game"
    elif ! grep -qF "$entered" "$(game_log "$home/data")"; then
      problem="the game entered is not the one expected (\"$entered\")"
    fi
    before=$(stat -c %i "$(save_file)" 2>/dev/null)
    kill -TERM "$pid"
    if [[ -z $problem && -n $signal ]]; then
      if wait_until_stopped "$pid" 300; then
        kill "-$signal" "$pid"
      else
        problem="the game never reached its save"
      fi
      kill -CONT "$pid"
    fi
    wait_for_end "$pid" 60
    log=$(game_log "$home/data")
    after=$(stat -c %i "$(save_file)" 2>/dev/null)
    if [[ -n $problem ]]; then
      :
    elif [[ -z $status ]]; then
      problem="the game did not end within a minute"
    elif [[ $status -ne 0 ]]; then
      problem="exit status $status"
    elif [[ -z $log ]] || ! grep -q "shutdown complete" "$log"; then
      problem="no \"shutdown complete\" in the log"
    elif [[ -z $after || $after == "$before" ]]; then
      problem="the quit wrote no save of the game"
    elif grep -q "Sanitizer" "$home/output.txt"; then
      problem="sanitizer report"
    fi
    if [[ -n $problem ]]; then
      [[ -z $status ]] && kill -KILL "$pid" 2>/dev/null
      echo "FAIL ($name): $problem"
      echo "--- output"
      cat "$home/output.txt"
      echo "--- log"
      [[ -n $log ]] && cat "$log"
      failed=1
      break
    fi
    echo "$name: $(grep -o "$entered '[^']*'" "$log" | head -n 1); the game ended with status 0, its save written"
    # The next start must not find this start's lines.
    mv "$log" "$home/log-${signal:-last}.txt"
    entered="the saved game continues in scene"
  done
  exit $failed
fi

# state: where the request comes. "app init" and "content loaded" are phases of the start,
# "main menu" the frame loop.
case $mode in
  "" | "app init" | "content loaded" | "main menu") ;;
  *) echo "FAIL: no such state: $mode"; exit 1 ;;
esac
for state in "app init" "content loaded" "main menu"; do
  [[ -z $mode || $mode == "$state" ]] || continue
  for signal in TERM INT HUP; do
    home=$work/${state// /-}-$signal
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    stop_at=$state
    [[ $state == "main menu" ]] && stop_at=""
    # Every signal at its default, as a game started from a terminal finds them.
    HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
      LV_STOP_AT=$stop_at env --default-signal=INT,HUP "$game" >"$home/output.txt" 2>&1 &
    pid=$!
    problem=""
    case $state in
      "main menu")
        wait_for_log_line "$pid" "$home/data" "main menu shown" 300
        [[ $seen -eq 1 ]] || problem="the main menu never showed"
        kill "-$signal" "$pid"
        ;;
      *)
        wait_until_stopped "$pid" 300 || problem="the game never stopped at \"$state\""
        kill "-$signal" "$pid"
        kill -CONT "$pid"
        ;;
    esac
    wait_for_end "$pid" 60
    log=$(game_log "$home/data")
    if [[ -n $problem ]]; then
      :
    elif [[ -z $status ]]; then
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      problem="the game did not end within a minute"
    elif [[ $status -ne 0 ]]; then
      problem="exit status $status"
    elif [[ -z $log ]] || ! grep -q "shutdown complete" "$log"; then
      problem="no \"shutdown complete\" in the log"
    elif grep -q "Sanitizer" "$home/output.txt"; then
      problem="sanitizer report"
    fi
    if [[ -n $problem ]]; then
      kill -KILL "$pid" 2>/dev/null
      echo "FAIL (SIG$signal while $state): $problem"
      echo "--- output"
      cat "$home/output.txt"
      echo "--- log"
      [[ -n $log ]] && cat "$log"
      failed=1
    else
      echo "SIG$signal while $state: the game ended with status 0"
    fi
  done
done

exit $failed
