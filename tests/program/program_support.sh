# shellcheck shell=bash disable=SC2034  # its results are variables the sourcing test reads
# Shared by the program's tests (sourced): a test's own folder, waiting for a started game's log
# line and for its end, and an X server of a test's own.

# Makes a fresh folder, `work`, that goes at the test's end together with the X server the test
# may have started. It lies in the tests' folder (GAME_TEST_TMP), which is deep and named with
# spaces as a user's may be; the folder `sockets` beside it, in /tmp, is for unix sockets, whose
# path holds 107 bytes at most.
make_work_folder() {
  local base=${GAME_TEST_TMP:-${TMPDIR:-/tmp}}
  mkdir -p "$base"
  work=$(mktemp -d "$base/$(basename "$0" .sh)-XXXXXX")
  sockets=$(mktemp -d /tmp/lv-sockets-XXXXXX)
  xvfb_pid=""
  trap 'stop_xvfb; remove_work_folder' EXIT
  start_test_limit
}
remove_work_folder() { rm -rf "$work" "$sockets"; }

# One limit for the whole test, below CTest's (GAME_TEST_LIMIT seconds, given by the test's
# registration beside its TIMEOUT): however many waits a slow machine stretches, the test gives
# up by itself a minute before CTest would cut it short with a bare "Timeout", and says what it
# was waiting for then. Every wait pauses through pause_for, which keeps that limit; a wait names
# what it waits for in `waiting_for`, and the process it waits on, if any, in `waiting_pid`.
start_test_limit() {
  test_limit_seconds=$((${GAME_TEST_LIMIT:-900} - 60))
  test_deadline=$((SECONDS + test_limit_seconds))
  waiting_for="" waiting_pid=""
  # The pauses read a pipe that nobody writes: a `sleep` would start a process at every turn,
  # which a loaded machine makes dear over a wait of minutes.
  exec {pause_fd}<> <(:)
}
# Pauses for the seconds given (0.1 unless given), or gives the test up at its limit.
pause_for() {
  ((SECONDS < test_deadline)) || test_limit_reached
  read -r -t "${1:-0.1}" -u "$pause_fd" _
}
test_limit_reached() {
  echo "FAIL: the test gave up after ${test_limit_seconds} s, its own limit, while waiting for ${waiting_for:-nothing it had named}"
  if [[ -n $waiting_pid ]] && kill -0 "$waiting_pid" 2>/dev/null; then
    echo "process $waiting_pid: $(describe_process "$waiting_pid")"
    # What the test started goes with it.
    child_processes $$ | grep -qx "$waiting_pid" && kill -KILL "$waiting_pid" 2>/dev/null
  fi
  exit 1
}

# The text as one word of a POSIX shell's script, whatever it holds ('\'' for each quote).
shell_quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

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
  waiting_for="the line \"$text\" in the log of the game below $folder" waiting_pid=$pid
  for _ in $(seq 1 $((seconds * 10))); do
    file=$(game_log "$folder")
    if [[ -n $file ]] && grep -qF -- "$text" "$file"; then
      seen=1
      return
    fi
    kill -0 "$pid" 2>/dev/null || return
    pause_for
  done
}

# Waits up to the seconds for the child process to end and sets `status` to its exit status; an
# empty `status` means it still runs. The limit only guards against a hang.
wait_for_end() {
  local pid=$1 seconds=$2
  status=""
  waiting_for="the end of process $pid" waiting_pid=$pid
  for _ in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return
    fi
    pause_for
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
  waiting_for="process $pid to stop itself" waiting_pid=$pid
  for _ in $(seq 1 $((seconds * 10))); do
    [[ $(sed -E 's/.*\) (.).*/\1/' "/proc/$pid/stat" 2>/dev/null) == T ]] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    pause_for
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
  local folder=$1 size=${2:-1366x768} pid now started waited status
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
  waiting_for="Xvfb to name its display (its output: $folder/xvfb.txt)" waiting_pid=$pid
  clock_us
  started=$now
  while [[ ! -s $folder/display ]]; do
    clock_us
    waited=$((now - started))
    kill -0 "$pid" 2>/dev/null || break
    ((waited < limit * 1000000)) || break
    pause_for
  done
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
