#!/usr/bin/env bash
# The built game, offscreen, told to end by SIGTERM, SIGINT and SIGHUP (its terminal closed) in
# each state it can be in: starting (before the window system), loading its content, in its frame
# loop at the main menu, and saving as it quits (a second request while the first one's save is
# written). Each request must end it within a minute with exit status 0 and "shutdown complete"
# in its log, after everything its quit writes. The game stops itself at the moment named by LV_STOP_AT,
# so that the request arrives there and nowhere else.
# Usage: termination_requests.sh path/to/game
set -u
# shellcheck source=program_support.sh
source "$(dirname "$0")/program_support.sh"
game=$1
make_work_folder
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
unset DISPLAY WAYLAND_DISPLAY

failed=0
# state: where the request comes. "app init" and "content loaded" are phases of the start,
# "main menu" the frame loop, "saving" the save at the quit a first SIGTERM asked for.
for state in "app init" "content loaded" "main menu" "saving"; do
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
      saving)
        wait_for_log_line "$pid" "$home/data" "main menu shown" 300
        [[ $seen -eq 1 ]] || problem="the main menu never showed"
        kill -TERM "$pid"
        wait_until_stopped "$pid" 60 || problem="the game never reached its save"
        kill "-$signal" "$pid"
        kill -CONT "$pid"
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
