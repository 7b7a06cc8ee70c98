# A virtual display with a window manager, for scripts/run and
# scripts/screenshots. Source it, then call xsession_start; xsession_stop
# (also from an EXIT trap) ends everything it started.
#
# Xvfb picks a free display number itself (-displayfd), so two sessions on
# one machine never fight over a number or a lock file.

XSESSION_DIR=""
XSESSION_XVFB=""
XSESSION_WM=""

# xsession_start [WIDTHxHEIGHTxDEPTH]: exports DISPLAY.
xsession_start() {
  local screen=${1:-1280x800x24} fd i
  XSESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/velnor-x.XXXXXX")
  exec {fd}>"$XSESSION_DIR/display"
  Xvfb -displayfd "$fd" -screen 0 "$screen" -nolisten tcp -noreset >"$XSESSION_DIR/Xvfb.log" 2>&1 &
  XSESSION_XVFB=$!
  exec {fd}>&-
  for ((i = 0; i < 150; i++)); do
    grep -q . "$XSESSION_DIR/display" 2>/dev/null && break
    xsession_alive "$XSESSION_XVFB" || { cat "$XSESSION_DIR/Xvfb.log" >&2; return 1; }
    sleep 0.1
  done
  grep -q . "$XSESSION_DIR/display" || { echo "xsession: Xvfb named no display" >&2; return 1; }
  DISPLAY=:$(head -n 1 "$XSESSION_DIR/display")
  export DISPLAY
  HOME="$XSESSION_DIR" openbox --sm-disable >"$XSESSION_DIR/openbox.log" 2>&1 &
  XSESSION_WM=$!
  # Windows mapped before the manager runs would be placed differently.
  for ((i = 0; i < 150; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  echo "xsession: openbox did not start on $DISPLAY" >&2
  return 1
}

xsession_stop() {
  local pid
  for pid in "$XSESSION_WM" "$XSESSION_XVFB"; do
    [[ -n "$pid" ]] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  XSESSION_WM=""
  XSESSION_XVFB=""
  [[ -z "$XSESSION_DIR" ]] || rm -rf "$XSESSION_DIR"
  XSESSION_DIR=""
}

# xsession_alive PID: the process runs (an ended child stays a zombie until waited for).
xsession_alive() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [[ -n "$state" && "$state" != Z ]]
}

# xsession_windows PID: the mapped top-level windows of a process, one id a line.
xsession_windows() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null || true
}

# xsession_wait_windows PID COUNT [SECONDS]: waits until the process shows
# COUNT windows; fails when it ends or the time runs out.
xsession_wait_windows() {
  local pid=$1 count=$2 tenths=$((${3:-20} * 10)) i
  for ((i = 0; i < tenths; i++)); do
    (($(xsession_windows "$pid" | wc -l) >= count)) && return 0
    xsession_alive "$pid" || return 1
    sleep 0.1
  done
  return 1
}

# xsession_end_process PID [SECONDS]: SIGTERM, then SIGKILL when it lingers.
xsession_end_process() {
  local pid=$1 tenths=$((${2:-10} * 10)) i
  kill -TERM "$pid" 2>/dev/null || return 0
  for ((i = 0; i < tenths; i++)); do
    xsession_alive "$pid" || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
