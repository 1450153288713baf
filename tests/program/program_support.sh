# shellcheck shell=bash disable=SC2034  # its results are variables the sourcing test reads
# Shared by the program's tests (sourced): a test's own folder, waiting for a started game's log
# line and for its end, and an X server of a test's own.

# Makes a fresh folder, `work`, that goes at the test's end together with the X server the test
# may have started.
make_work_folder() {
  work=$(mktemp -d)
  xvfb_pid=""
  trap 'stop_xvfb; rm -rf "$work"' EXIT
}

# Ends the test when one of the tools named is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps --test installs it)"; exit 1; }
  done
}

# The game's log below the folder, when it has written one.
game_log() { find "$1" -name log.lvlog -print -quit 2>/dev/null; }

# Says that the case failed and why, with the game's output and log from the folder (its
# "output.txt" and the log below its "data"), and sets `failed`.
report_failure() {
  local name=$1 problem=$2 folder=$3 file
  echo "FAIL ($name): $problem"
  echo "--- output"
  cat "$folder/output.txt"
  file=$(game_log "$folder/data")
  echo "--- log"
  [[ -n $file ]] && cat "$file"
  failed=1
}

# Waits up to the seconds for the text in the log below the folder of the game running as the
# process; sets `seen` to 1 when it came. It ends early when the game ends; the limit only guards
# against a hang on a slow machine. The game writes its log out at least once a second.
wait_for_log_line() {
  local pid=$1 folder=$2 text=$3 seconds=$4 file
  seen=0
  for _ in $(seq 1 $((seconds * 10))); do
    file=$(game_log "$folder")
    if [[ -n $file ]] && grep -qF -- "$text" "$file"; then
      seen=1
      return
    fi
    kill -0 "$pid" 2>/dev/null || return
    sleep 0.1
  done
}

# Waits up to the seconds for the child process to end and sets `status` to its exit status; an
# empty `status` means it still runs. The limit only guards against a hang.
wait_for_end() {
  local pid=$1 seconds=$2
  status=""
  for _ in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return
    fi
    sleep 0.1
  done
}

# The ids of the process's children, one a line, from /proc (no procps needed). A process's
# parent is the second field after its name, which ends with ")".
child_processes() {
  local stat line parent
  for stat in /proc/[0-9]*/stat; do
    read -r line <"$stat" 2>/dev/null || continue
    read -r _ parent _ <<<"${line##*) }"
    [[ $parent == "$1" ]] && echo "${stat//[!0-9]/}"
  done
}

# Waits up to the seconds for the process to stand stopped (state T), as a game started with
# LV_STOP_AT stops itself at that moment; false when it ended or did not stop in time.
wait_until_stopped() {
  local pid=$1 seconds=$2
  for _ in $(seq 1 $((seconds * 10))); do
    [[ $(sed -E 's/.*\) (.).*/\1/' "/proc/$pid/stat" 2>/dev/null) == T ]] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# What a running process is doing, from /proc: its state, where in the kernel it waits, the
# processor time it has used and how often it has waited for the disk (major page faults).
describe_process() {
  local pid=$1 state wchan stat ticks fields
  state=$(sed -n 's/^State:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)
  wchan=$(cat "/proc/$pid/wchan" 2>/dev/null)
  stat=$(cat "/proc/$pid/stat" 2>/dev/null)
  read -r -a fields <<<"${stat##*) }"
  ticks=$(getconf CLK_TCK)
  printf 'state %s%s, %d.%02d s of processor time, %d page faults that read the disk' "${state:-unknown}" \
    "$([[ -n $wchan && $wchan != 0 ]] && printf ', waiting in %s' "$wchan")" \
    $(((fields[11] + fields[12]) / ticks)) $(((fields[11] + fields[12]) % ticks * 100 / ticks)) $((fields[9]))
}

# Microseconds on the shell's clock, in `now`.
clock_us() { now=${EPOCHREALTIME//[!0-9]/}; now=$((10#$now)); }

# Starts Xvfb on a display number it picks itself, in the folder given, with a screen of the size
# given (WIDTHxHEIGHT, 1366x768 when none is) and any further Xvfb options (such as
# "-extension GLX", which also spares the server its OpenGL driver where a test needs none); sets
# `xvfb_pid` and `xvfb_display` (":N"). It keeps running as it is when its last client goes
# (-noreset): a start right after another's end would otherwise find it resetting and refusing
# connections. A server that does not start ends the test, saying what the server was doing,
# its output and how long it was waited for; `xvfb_pid` then still names the server started
# before, if any, which the test's end takes down.
start_xvfb() {
  local folder=$1 size=${2:-1366x768} pid pause now started waited status
  shift $(($# < 2 ? $# : 2))
  # A server loads its OpenGL driver (Mesa's, with LLVM: some 200 MB) from disk as it starts; on a
  # loaded machine whose page cache a build has just emptied, several servers starting together
  # have taken most of a minute. The wait ends as soon as the server names its display, or ends:
  # its limit, in seconds, only guards against a hang (a test of these helpers sets its own).
  local limit=${XVFB_START_SECONDS:-300}
  require_tools Xvfb
  rm -f "$folder/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 3>"$folder/display" >"$folder/xvfb.txt" 2>&1 &
  pid=$!
  clock_us
  started=$now
  # Its pauses read a pipe that nobody writes: a `sleep` would start a process at every turn,
  # which a loaded machine makes dear over a wait of minutes.
  exec {pause}<> <(:)
  while [[ ! -s $folder/display ]]; do
    clock_us
    waited=$((now - started))
    kill -0 "$pid" 2>/dev/null || break
    ((waited < limit * 1000000)) || break
    read -r -t 0.1 -u "$pause" _
  done
  exec {pause}>&-
  if [[ ! -s $folder/display ]]; then
    waited=$(printf '%d.%d s' $((waited / 1000000)) $((waited / 100000 % 10)))
    if kill -0 "$pid" 2>/dev/null; then
      echo "FAIL: Xvfb did not start: it still runs, $waited after its start, without having named its display ($(describe_process "$pid"))"
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    else
      wait "$pid"
      status=$?
      echo "FAIL: Xvfb did not start: it ended with status $status within $waited of its start, before it named its display"
    fi
    echo "--- Xvfb's output"
    cat "$folder/xvfb.txt"
    exit 1
  fi
  xvfb_pid=$pid
  xvfb_display=":$(head -n 1 "$folder/display")"
}

# Ends the X server start_xvfb started, also when a test left it stopped.
stop_xvfb() {
  if [[ -n ${xvfb_pid:-} ]]; then
    kill -CONT "$xvfb_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}

# The words of the box that the game running as the process shows: the box's process, a child of
# the game's, is the program started again with caption and text.
box_text_of() {
  local child
  for child in $(child_processes "$1"); do
    tr '\0' '\n' <"/proc/$child/cmdline" 2>/dev/null
  done
}
