#!/usr/bin/env bash
# The program updating itself, the real binary under Xvfb, in private network
# and IPC namespaces with its own home and XDG folders and the agreement
# accepted. The installation is a temporary folder holding a copy of the
# program named vexapixshrink; a loopback file server offers the update.
#   1. With the appcast on a closed loopback port, the first silent check
#      (10 s after start) fails as a log line and shows no update window.
#   2. With automatic updates on, the silent check downloads and prepares
#      1.5.1; Ctrl+Q ends the program, the installer copies it into the
#      installation and nothing is relaunched.
#   3. With automatic updates off, the offer of 1.5.2 shows the update view;
#      answered with the keyboard, the program quits, the installer copies
#      the update and relaunches the program.
#   update_e2e.sh <pixshrink> <organisation domain> <test shell>
# Exit 77: the test cannot run here (no namespace, no Xvfb or X tools).
set -uo pipefail

program=$1
organization=$2
test_shell=$3

. "$(dirname "$0")/isolate.sh"
e2e_isolate ni "xwininfo xdotool ip python3 strip" -- "$@"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2> /dev/null; done
  # Programs the installer relaunched are no children of this script.
  pkill -9 -f "^$work/install/vexapixshrink( |$)" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/common.sh"

# A fake xdg-open records the pages the program opens; no browser starts.
install_fake_xdg_open
export LUMORA_E2E_OPENED="$work/opened.txt"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb
# The windows as a user sees them: Qt Quick's own renderer, not the software
# one a test environment may name (it draws no shader effects).
unset QT_QUICK_BACKEND
mkdir -p "$HOME" "$XDG_CONFIG_HOME/$organization" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
settings="$XDG_CONFIG_HOME/$organization/Vexa Pixshrink.conf"

# set_auto_update true|false: the agreement accepted, the switch as given.
set_auto_update() {
  printf '[Agreement]\neula_v1=true\n\n[SoftwareUpdate]\nautoUpdate=%s\n' "$1" > "$settings"
}

# The installation: the program as vexapixshrink, with the files it finds
# beside itself.
install="$work/install"
mkdir -p "$install"
cp "$program" "$install/vexapixshrink"
bindir=$(dirname "$program")
for file in crashpad_handler picture_decoder gio_mailto_handler eula.txt; do
  [[ -e "$bindir/$file" ]] && cp "$bindir/$file" "$install/"
done
echo "1.5.0" > "$install/release-note.txt"

# A new network namespace starts with its loopback interface down.
ip link set lo up || fail "cannot bring the loopback interface up"

window_listed() { timeout 10 xwininfo -root -tree | grep -q "\"$1\""; }
main_listed() { window_listed "Vexa Pixshrink"; }
update_listed() { window_listed "Software Update"; }
ended() { ! kill -0 "$1" 2> /dev/null || [[ $(awk '{print $3}' "/proc/$1/stat" 2> /dev/null) == Z ]]; }

# start <log name> [program arguments...]: the installed program, its main
# window listed.
start() {
  local name=$1
  shift
  "$install/vexapixshrink" "$@" > "$work/$name.log" 2>&1 &
  running=$!
  pids+=("$running")
  wait_for 30 main_listed || fail "no window titled \"Vexa Pixshrink\" within 30 s ($name)"
}

main_gone() { ! main_listed; }
stop() {
  kill -9 "$1" 2> /dev/null
  wait "$1" 2> /dev/null
  wait_for 10 main_gone || fail "the killed window stayed listed"
}

# The screen, for the eyes of whoever reads the results; a window just
# mapped may not be drawn yet, which leaves the screen one colour.
screenshot() {
  wait_for 15 "$test_shell" --grab-screen "${LUMORA_SCREENSHOT_DIR:-$PWD}/$1" \
    || fail "the screen grab failed or is of one colour ($1)"
}

# 1. The first check, 10 s after start, on a closed loopback port.
start closed --appcast "http://127.0.0.1:9/appcast.xml"
check_failed() { grep -q 'check failed, error code: ' "$work/closed.log"; }
wait_for 40 check_failed || fail "no \"check failed, error code: \" within 40 s"
update_listed && fail "a \"Software Update\" window is listed after a failed silent check"
grep -q 'ShowFailed' "$work/closed.log" && fail "a box was shown after a failed silent check"
stop "$running"

# The loopback file server of the updates.
serve="$work/serve"
mkdir -p "$serve"
(cd "$serve" && exec python3 -u -m http.server --bind 127.0.0.1 0) > "$work/server.log" 2>&1 &
pids+=($!)
server_port() { sed -n 's/.*port \([0-9][0-9]*\).*/\1/p' "$work/server.log" | head -n 1; }
port_known() { [[ -n "$(server_port)" ]]; }
wait_for 60 port_known || fail "the file server did not start"
port=$(server_port)
# The platform the program's feed entries name (Base::Platform::buildPlatform).
platform="linux-64"

# offer <version>: a zip holding vexapixshrink/vexapixshrink (the program,
# without debug information) and vexapixshrink/release-note.txt, and an
# appcast naming it with its MD5.
offer() {
  local version=$1 note=${1%.*}
  strip --strip-debug -o "$work/stripped" "$program" || fail "strip failed"
  write_update_zip "$serve/update-$version.zip" "$work/stripped" vexapixshrink release-note.txt "$note"
  local md5
  md5=$(md5sum < "$serve/update-$version.zip" | cut -d' ' -f1)
  cat > "$serve/appcast.xml" << XML
<?xml version="1.0"?>
<rss version="2.0"><channel>
<item><title>Vexa Pixshrink $note</title><sparkle:version>$version</sparkle:version>
<enclosure url="http://127.0.0.1:$port/update-$version.zip" md5="$md5" sparkle:os="$platform"/>
<description>&lt;p&gt;Version $note: faster and smaller.&lt;/p&gt;</description></item>
</channel></rss>
XML
}
appcast="http://127.0.0.1:$port/appcast.xml"
note_is() { [[ "$(cat "$install/release-note.txt" 2> /dev/null)" == "$1" ]]; }

# 2. Automatic update: prepared silently, installed when the program ends,
# nothing relaunched.
set_auto_update true
installed_as "$install/vexapixshrink" 1.5.0.0001
offer 1.5.1.0001
start silent --appcast "$appcast"
silent=$running
prepared() { grep -q 'shell commands: .*--sunolaunch="true"$' "$work/silent.log"; }
wait_for 60 prepared || fail "no \"shell commands: \" line ending in --sunolaunch=\"true\" within 60 s"
update_listed && fail "the silent update showed a \"Software Update\" window"
id=$(timeout 10 xdotool search --onlyvisible --name '^Vexa Pixshrink$' | head -n 1)
[[ -n "$id" ]] || fail "no visible main window"
timeout 10 xdotool windowactivate --sync "$id" 2> /dev/null || timeout 10 xdotool windowfocus --sync "$id"
sleep 0.5
timeout 10 xdotool key --clearmodifiers ctrl+q
wait_for 15 ended "$silent" || fail "Ctrl+Q did not end the program within 15 s"
wait "$silent" 2> /dev/null
installed() { grep -q '\[Installer\] completed$' "$work/silent.log"; }
wait_for 60 installed || fail "no \"completed\" line of the installer within 60 s"
wait_for 10 note_is 1.5.1 || fail "release-note.txt reads \"$(cat "$install/release-note.txt")\", not 1.5.1"
[[ -x "$install/vexapixshrink" ]] || fail "the installed program is not executable"
[[ -e "$install/eula.txt" || ! -e "$bindir/eula.txt" ]] || fail "a file only the installation had is gone"
sleep 3
main_listed && fail "a program window came back after an update without relaunch"
grep -q -- '--suupdated' "$work/silent.log" && fail "the installer relaunched the program"

# 3. The offer answered with the keyboard: install, then install and relaunch.
set_auto_update false
installed_as "$install/vexapixshrink" 1.5.0.0001
offer 1.5.2.0001
start offered --appcast "$appcast"
offered=$running
wait_for 40 update_listed || fail "no \"Software Update\" window within 40 s of the start"
sleep 1
screenshot update-offer.png
# No window manager runs under bare Xvfb: the dialog is activated first.
# windowactivate needs one; focusing the window does without.
answer_update() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Software Update$' | tail -n 1)
  [[ -n "$id" ]] || return 1
  timeout 10 xdotool windowactivate --sync "$id" 2> /dev/null || timeout 10 xdotool windowfocus --sync "$id" \
    || return 1
  sleep 0.3
  timeout 10 xdotool key Return
}
answer_update || fail "could not answer the update view"
ready() { grep -q 'extract completed' "$work/offered.log"; }
wait_for 60 ready || fail "the update was not ready within 60 s"
sleep 1
screenshot update-ready.png
answer_update || fail "could not answer the ready view"
wait_for 15 ended "$offered" || fail "the program did not quit within 15 s of \"Install and Relaunch\""
wait "$offered" 2> /dev/null
relaunched_pid() { pgrep -f "^$install/vexapixshrink --suupdated=true$" | head -n 1; }
relaunched() { [[ -n "$(relaunched_pid)" ]] && main_listed; }
wait_for 60 relaunched || fail "the updated program was not relaunched with a window within 60 s"
note_is 1.5.2 || fail "release-note.txt reads \"$(cat "$install/release-note.txt")\", not 1.5.2"
main_visible() { [[ -n "$(timeout 10 xdotool search --onlyvisible --name '^Vexa Pixshrink$')" ]]; }
wait_for 30 main_visible || fail "the relaunched program's window is not shown"
sleep 1
screenshot update-relaunched.png
kill -9 "$(relaunched_pid)"

# In a sanitizer build: no report from the programs or the installers.
reports=$(grep -lE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work"/*.log)
[[ -z "$reports" ]] || fail "sanitizer reports in $reports"

echo "PASS: failed first check without a window, silent update installed at exit without relaunch, offered update installed and relaunched"
