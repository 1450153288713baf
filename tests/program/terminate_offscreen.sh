#!/usr/bin/env bash
# Starts the built game offscreen with its user folder in a fresh temporary folder, waits until
# it has come up, ends it with SIGTERM and checks that it shut down cleanly: exit status 0, no
# sanitizer report on its output, and "shutdown complete" in its log. The start-up lines must
# reach the log while the game runs. The game must have read every property image from the
# content built beside it, none of their XML.
# Usage: terminate_offscreen.sh path/to/game
set -u
# shellcheck source=program_support.sh
source "$(dirname "$0")/program_support.sh"
game=$1
make_work_folder
# Its own runtime folder too: the single-instance lock lives there, and another copy of the game
# started by a parallel test must not make this one step aside.
mkdir -m 700 "$work/run"
export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

"$game" >"$work/output.txt" 2>&1 &
pid=$!

# Up to five minutes for a slow sanitizer build on a busy machine.
wait_for_log_line "$pid" "$work/data" "app init complete" 300
kill -TERM "$pid" 2>/dev/null
wait_for_end "$pid" 300
if [[ -z $status ]]; then
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "FAIL: the game did not end after SIGTERM"
  cat "$work/output.txt"
  exit 1
fi

failed=0
if [[ $seen -ne 1 ]]; then
  echo "FAIL: \"app init complete\" never reached the log while the game ran"
  failed=1
fi
if [[ $status -ne 0 ]]; then
  echo "FAIL: exit status $status"
  failed=1
fi
if grep -q "Sanitizer" "$work/output.txt"; then
  echo "FAIL: sanitizer report"
  failed=1
fi
file=$(game_log "$work/data")
if [[ -z $file ]] || ! grep -q "shutdown complete" "$file"; then
  echo "FAIL: no \"shutdown complete\" line in the log"
  failed=1
fi
if [[ -n $file ]] && { ! grep -q "content loaded (6 of 6 property images)" "$file" || grep -q "no property image" "$file"; }; then
  echo "FAIL: the property images of the built content were not all read"
  failed=1
fi
if [[ $failed -ne 0 ]]; then
  echo "--- output"
  cat "$work/output.txt"
  echo "--- log"
  [[ -n $file ]] && cat "$file"
  exit 1
fi
echo "game ended cleanly on SIGTERM"
