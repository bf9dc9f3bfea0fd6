#!/usr/bin/env bash
# The program end to end, the real binary under Xvfb, in private network and
# IPC namespaces (no traffic can leave the machine) with its own home and XDG
# folders: the main window opens; a second start hands its arguments over
# and exits; the directory record is written; a start after kill -9 of the
# first opens the window again; a picture's path pasted with Ctrl+V is
# compressed into the output folder.
#   pixshrink_e2e.sh <pixshrink> <organisation domain>
# Exit 77: the test cannot run here (no namespace, no Xvfb or X tools).
set -uo pipefail

program=$1
organization=$2

if [[ -z "${LUMORA_E2E_ISOLATED:-}" ]]; then
  for tool in xvfb-run xwininfo xclip xdotool cjpeg unshare; do
    command -v "$tool" > /dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  export LUMORA_E2E_ISOLATED=1
  # A private IPC namespace too: the single-instance segments of the killed
  # instances go with it.
  if unshare -ni true 2> /dev/null; then
    exec unshare -ni "$0" "$@"
  elif unshare -rni true 2> /dev/null; then
    exec unshare -rni "$0" "$@"
  fi
  echo "SKIP: no private network and IPC namespaces can be made here"
  exit 77
fi

if [[ -z "${DISPLAY:-}" ]]; then
  # Qt's accessibility bridge would otherwise start a session bus.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/lumora-e2e-bus"
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2> /dev/null; done
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for log in "$work"/run*.log; do
    [[ -f $log ]] && { echo "--- $log (last lines)"; tail -n 40 "$log"; }
  done
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME/$organization" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Agreement]\neula_v1=true\n' > "$XDG_CONFIG_HOME/$organization/Vexa Pixshrink.conf"

window_listed() { timeout 10 xwininfo -root -tree | grep -q '"Vexa Pixshrink"'; }
window_id() { timeout 10 xdotool search --onlyvisible --name '^Vexa Pixshrink$' | head -n 1; }

start_first() {
  "$program" > "$work/$1.log" 2>&1 &
  first=$!
  pids+=("$first")
  wait_for 30 window_listed || fail "no window titled \"Vexa Pixshrink\" within 30 s ($1)"
  kill -0 "$first" 2> /dev/null || fail "the first instance ended ($1)"
  grep -q 'ShowFailed' "$work/$1.log" && fail "the main window did not load ($1)"
  return 0
}

# 1. The main window opens, in a process whose OpenMP threads wait passively.
start_first run1
tr '\0' '\n' < "/proc/$first/environ" | grep -qx 'OMP_WAIT_POLICY=PASSIVE' \
  || fail "the program does not run with OMP_WAIT_POLICY=PASSIVE"

# 2. A second start hands its arguments over and exits 0 within 10 s.
timeout 10 "$program" a 'b c' > "$work/run-second.log" 2>&1
second=$?
[[ $second -eq 0 ]] || fail "the second start exited with $second"
kill -0 "$first" 2> /dev/null || fail "the first instance ended after the second start"
received() { grep -Eq 'Received a message of [0-9]+ bytes from a later instance' "$work/run1.log"; }
wait_for 10 received || fail "the first instance did not record the message"

# 3. The directory record holds the program's folder.
record="$XDG_CONFIG_HOME/$organization/ApplicationDirectories.conf"
bindir=$(cd "$(dirname "$program")" && pwd -P)
grep -qxF '[Vexa%20Pixshrink]' "$record" || fail "no \"Vexa Pixshrink\" group in $record"
grep -qxF "1.5.0.0280\\Directory=$bindir" "$record" || fail "no directory entry for $bindir in $record"

# 4. After kill -9 of the first, a new start is the first again.
kill -9 "$first"
wait "$first" 2> /dev/null
window_gone() { ! window_listed; }
wait_for 10 window_gone || fail "the killed window stayed listed"
start_first run2

# 5. A picture's path pasted with Ctrl+V is compressed.
python3 - "$work/photo.ppm" << 'PY'
import sys, random
random.seed(7)
w, h = 640, 480
rows = bytearray()
for y in range(h):
    for x in range(w):
        n = random.randint(-12, 12)
        rows += bytes(((x * 255 // w + n) % 256, (y * 255 // h + n) % 256, ((x + y) * 255 // (w + h) + n) % 256))
open(sys.argv[1], "wb").write(b"P6\n%d %d\n255\n" % (w, h) + rows)
PY
mkdir -p "$HOME/input"
input="$HOME/input/photo.jpg"
cjpeg -quality 100 "$work/photo.ppm" > "$input" || fail "cjpeg failed"
before=$(sha256sum < "$input")
# In the foreground of its own job, so that it serves until the end.
printf '%s' "$input" | xclip -quiet -selection clipboard > /dev/null 2>&1 &
pids+=($!)
id=$(window_id)
[[ -n "$id" ]] || fail "no visible window to paste into"
timeout 10 xdotool windowfocus --sync "$id" 2> /dev/null || timeout 10 xdotool windowfocus "$id"
# The focus change reaches the window through the event loop.
sleep 0.5
timeout 10 xdotool key --clearmodifiers ctrl+v
output_dir="$HOME/Pictures/Vexa Pixshrink"
output_written() { compgen -G "$output_dir/photo*.jpg" > /dev/null; }
wait_for 60 output_written || fail "no compressed file in $output_dir within 60 s"
output=$(compgen -G "$output_dir/photo*.jpg" | head -n 1)
# The file is renamed into place whole; its size is final once it is there.
in_size=$(stat -c %s "$input")
out_size=$(stat -c %s "$output")
((out_size > 0 && out_size < in_size)) || fail "output $out_size bytes is not smaller than input $in_size bytes"
[[ "$(sha256sum < "$input")" == "$before" ]] || fail "the input changed"

# The product's documents ran without a QML warning.
qml_warnings=$(grep -hE '\[warning\].*qrc:/' "$work"/run1.log "$work"/run2.log | head -n 5)
[[ -z "$qml_warnings" ]] || fail "QML warnings: $qml_warnings"

echo "PASS: window, second start, directory record, restart after kill -9, paste and compress ($in_size -> $out_size bytes)"
