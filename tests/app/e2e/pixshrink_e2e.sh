#!/usr/bin/env bash
# The program end to end, the real binary under Xvfb, in private network and
# IPC namespaces (no traffic can leave the machine) with its own home and XDG
# folders: the main window opens; a second start hands its arguments over
# and exits; the directory record is written; a start after kill -9 of the
# first opens the window again; a picture's path pasted with Ctrl+V is
# compressed into the output folder; the analytics hits fail as log lines;
# with no network the crash settings request fails as one log line and the
# first update check shows no window; a crash
# (SIGSEGV to the main thread) is sent by the crash handler to a loopback
# server with the user's consent, exactly once even with a second instance,
# and kept pending without consent. Then first starts in fresh homes: the
# agreement shows over the main window; Escape ends the program, Return keeps
# it and opens the thank-you page (through a fake xdg-open); a later start
# asks nothing. A messages document becomes a stored notification. A news
# feed served inside the namespace shows in the control panel: the badge, the
# story tiles, the stored states, a story played.
#   pixshrink_e2e.sh <pixshrink> <organisation domain> <test shell>
# Exit 77: the test cannot run here (no namespace, no Xvfb or X tools).
set -uo pipefail

program=$1
organization=$2
test_shell=$3

# Private network and IPC namespaces: no traffic leaves the machine, and the
# single-instance segments of the killed instances go with them.
. "$(dirname "$0")/isolate.sh"
e2e_isolate ni "xwininfo xclip xdotool cjpeg ip lldb import sqlite3" -- "$@"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2> /dev/null; done
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/common.sh"

install_fake_xdg_open
export LUMORA_E2E_OPENED="$work/opened.txt"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME/$organization" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Agreement]\neula_v1=true\n' > "$XDG_CONFIG_HOME/$organization/Vexa Pixshrink.conf"

# start_first <log name> [program arguments...]
start_first() {
  local name=$1
  shift
  "$program" "$@" > "$work/$name.log" 2>&1 &
  first=$!
  pids+=("$first")
  wait_for 30 window_listed || fail "no window titled \"Vexa Pixshrink\" within 30 s ($name)"
  kill -0 "$first" 2> /dev/null || fail "the first instance ended ($name)"
  grep -q 'ShowFailed' "$work/$name.log" && fail "the main window did not load ($name)"
  return 0
}

# 1. The main window opens, in a process whose OpenMP threads wait passively.
start_first run1
tr '\0' '\n' < "/proc/$first/environ" | grep -qx 'OMP_WAIT_POLICY=PASSIVE' \
  || fail "the program does not run with OMP_WAIT_POLICY=PASSIVE"
# The restart keeps the program's own name (ps -C, pgrep -x, top).
comm=$(cat "/proc/$first/comm")
[ "$comm" = "$(basename "$program" | cut -c1-15)" ] || fail "the restarted program is named \"$comm\""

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
wait_for 10 window_gone || fail "the killed window stayed listed"
start_first run2

# 5. A picture's path pasted with Ctrl+V is compressed.
compress_pasted_photo

# 6. Without a network the analytics hits fail as log lines, the client id
# redacted; no box was shown.
hit_failed() { grep -q 'request error: Request to .http://.*cid=<redacted>' "$work/run2.log"; }
wait_for 30 hit_failed || fail "no \"request error\" line for an analytics hit"
client_id=$(sed -n 's/^clientId=//p' "$XDG_CONFIG_HOME/$organization/Vexa Pixshrink.conf")
[[ -n "$client_id" ]] || fail "no analytics client id stored"
grep -qF "$client_id" "$work"/run1.log "$work"/run2.log && fail "the analytics client id is in the log"
grep -q 'ShowFailed' "$work/run2.log" && fail "a box was shown"
news_failed() { grep -qE '\[NewsCenter[^]]*\] failed to download' "$work/run2.log"; }
wait_for 30 news_failed || fail "no \"failed to download\" line from the news centre"
# Without news and network nothing opens besides the main window.
sleep 1
windows=$(timeout 10 xdotool search --onlyvisible --pid "$first" 2> /dev/null | wc -l)
[[ $windows -eq 1 ]] || fail "$windows visible windows without news, not the main window alone"

# The first update check, 10 s after start, fails without a network and
# shows no window.
update_check_failed() { grep -q 'check failed, error code: ' "$work/run2.log"; }
wait_for 30 update_check_failed || fail "no \"check failed, error code: \" line of the first update check"
timeout 10 xwininfo -root -tree | grep -q '"Software Update"' && fail "a \"Software Update\" window is listed"

# The product's documents ran without a QML warning.
qml_warnings=$(grep -hE '\[warning\].*qrc:/' "$work"/run1.log "$work"/run2.log | head -n 5)
[[ -z "$qml_warnings" ]] || fail "QML warnings: $qml_warnings"

# 7. Without network the crash settings request fails as one log line.
settings_failures=$(grep -c 'Failed to read settings ' "$work/run1.log")
[[ $settings_failures -eq 1 ]] || fail "$settings_failures crash settings failure lines in run1.log, not 1"

# 8. Crash reports: a loopback server records every POST.
kill -9 "$first"
wait "$first" 2> /dev/null
wait_for 10 window_gone || fail "the killed window stayed listed"
ip link set lo up || fail "cannot bring the loopback interface up"
mkdir -p "$work/posts"
python3 - "$work/posts" > "$work/server.log" 2>&1 << 'PY' &
import http.server, os, sys
folder = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    count = 0
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        Handler.count += 1
        base = os.path.join(folder, str(Handler.count))
        open(base + ".head", "w").write(self.path + "\n" + str(self.headers))
        open(base + ".body", "wb").write(body)
        self.send_response(200)
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"{}")
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
open(os.path.join(folder, "port"), "w").write(str(server.server_port))
server.serve_forever()
PY
pids+=($!)
wait_for 60 test -s "$work/posts/port" || fail "the loopback server did not start"
port=$(cat "$work/posts/port")
conf="$XDG_CONFIG_HOME/$organization/Vexa Pixshrink.conf"
printf '[Crash]\nSendCrashAttachments=true\nServerUrl=http://127.0.0.1:%s/api/minidump/?key=e2e\n' "$port" >> "$conf"

# SIGSEGV to the main thread (the process id as thread id).
crash_program() {
  python3 -c 'import ctypes, sys; pid = int(sys.argv[1]); sys.exit(ctypes.CDLL(None).syscall(234, pid, pid, 11))' "$1" \
    || fail "tgkill failed"
}
posts() { compgen -G "$work/posts/*.body" | wc -l; }

# In the sanitizer build the sanitizer's own handler stays away, so that the
# program's handler sees the signal.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0"
start_first run3
timeout 10 "$program" again > "$work/run-second2.log" 2>&1
second=$?
[[ $second -eq 0 ]] || fail "the second start before the crash exited with $second"
crash_program "$first"
wait "$first"
status=$?
[[ $status -eq 139 ]] || fail "the crashed program ended with $status, not by SIGSEGV (139)"
one_post() { [[ $(posts) -ge 1 ]]; }
wait_for 15 one_post || fail "no crash report reached the server within 15 s"
sleep 2
[[ $(posts) -eq 1 ]] || fail "$(posts) crash reports reached the server for one crash"
head -n 1 "$work/posts/1.head" | grep -qxF '/api/minidump/?key=e2e' || fail "the report went to $(head -n 1 "$work/posts/1.head")"
python3 - "$work/posts/1.head" "$work/posts/1.body" "$work/received.dmp" << 'PY' || fail "the POST holds no minidump part"
import sys
head = open(sys.argv[1]).read()
boundary = head.split("boundary=", 1)[1].split()[0].encode()
for part in open(sys.argv[2], "rb").read().split(b"--" + boundary):
    header, _, content = part.partition(b"\r\n\r\n")
    if b'name="upload_file_minidump"' in header:
        open(sys.argv[3], "wb").write(content[:-2])
        sys.exit(0)
sys.exit(1)
PY
backtrace=$(lldb --batch --no-lldbinit -c "$work/received.dmp" -o "thread backtrace" 2> /dev/null)
grep -q 'stop reason = signal SIGSEGV' <<< "$backtrace" || fail "lldb shows no SIGSEGV: $backtrace"
grep -q "$(basename "$program")\`" <<< "$backtrace" || fail "lldb shows no frame of $(basename "$program"): $backtrace"
crashdb=$(find "$XDG_DATA_HOME" -type d -name crashdb | head -n 1)
[[ -n "$crashdb" ]] || fail "no crash report database under $XDG_DATA_HOME"
completed=$(compgen -G "$crashdb/completed/*.dmp" | wc -l)
[[ $completed -eq 1 ]] || fail "$completed reports in completed/, not 1"

# Without consent the same crash stays pending and nothing is sent.
sed -i 's/^SendCrashAttachments=true$/SendCrashAttachments=false/' "$conf"
start_first run4
crash_program "$first"
wait "$first"
status=$?
[[ $status -eq 139 ]] || fail "the second crashed program ended with $status"
pending_report() { [[ $(compgen -G "$crashdb/pending/*.dmp" | wc -l) -eq 1 ]]; }
wait_for 10 pending_report || fail "no pending report after the crash without consent"
sleep 3
[[ $(posts) -eq 1 ]] || fail "a report was sent without consent"

# No crash handler outlives its program.
handlers_gone() { ! pgrep -f -- "--database=$crashdb" > /dev/null; }
wait_for 15 handlers_gone || fail "crash handlers still run: $(pgrep -af -- "--database=$crashdb")"


# 9. First starts, without the seeded agreement.
kill -9 "$first"
wait "$first" 2> /dev/null
wait_for 10 window_gone || fail "the killed window stayed listed"

fresh_home() {
  local base="$work/$1"
  export HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_DATA_HOME="$base/data" XDG_CACHE_HOME="$base/cache"
  export XDG_RUNTIME_DIR="$base/runtime" LUMORA_E2E_OPENED="$base/opened.txt"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  settings="$XDG_CONFIG_HOME/$organization/Vexa Pixshrink.conf"
}
# No window manager runs under bare Xvfb: the dialog is focused first. Only
# a mapped window is taken, as X reuses the ids of windows of ended programs.
answer_agreement() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Agreement$' | head -n 1)
  [[ -n "$id" ]] || return 1
  timeout 10 xdotool windowfocus --sync "$id" 2> /dev/null || timeout 10 xdotool windowfocus "$id"
  sleep 0.3
  timeout 10 xdotool key "$1"
}

start_unaccepted() {
  "$program" > "$work/$1.log" 2>&1 &
  first=$!
  pids+=("$first")
  wait_for 30 agreement_listed || fail "no \"Agreement\" window within 30 s ($1)"
  window_listed || fail "no main window besides the agreement ($1)"
}

fresh_home refused
start_unaccepted first-refused
screenshot="${LUMORA_SCREENSHOT_DIR:-$PWD}/first-start-agreement.png"
# A window listed may not be drawn yet.
wait_for 15 "$test_shell" --grab-screen "$screenshot" || fail "the screen grab failed or is of one colour"
grep -q 'ShowFailed' "$work/first-refused.log" && fail "a box was shown on the first start"
answer_agreement Escape || fail "could not answer the agreement with Escape"
wait_for 10 process_ended "$first" || fail "the program did not end within 10 s of Escape"
wait "$first"
refused_code=$?
[[ $refused_code -eq 0 ]] || fail "a refused agreement ended the program with $refused_code"
grep -q 'eula_v1' "$settings" 2> /dev/null && fail "a refusal stored the agreement"
[[ -e "$LUMORA_E2E_OPENED" ]] && fail "a refusal opened a page: $(cat "$LUMORA_E2E_OPENED")"

fresh_home accepted
start_unaccepted first-accepted
answer_agreement Return || fail "could not answer the agreement with Return"
stored() { grep -qx 'eula_v1=true' "$settings" 2> /dev/null; }
wait_for 5 stored || fail "the acceptance is not in $settings"
page_opened() { [[ -s "$LUMORA_E2E_OPENED" ]]; }
wait_for 5 page_opened || fail "no page opened within 5 s of the acceptance"
sleep 1
[[ $(wc -l < "$LUMORA_E2E_OPENED") -eq 1 ]] || fail "more than one page opened: $(cat "$LUMORA_E2E_OPENED")"
grep -q '/thanks-for-installing?.*&install=first$' "$LUMORA_E2E_OPENED" ||
  fail "not the thank-you page of a first run: $(cat "$LUMORA_E2E_OPENED")"
kill -0 "$first" 2> /dev/null || fail "the program ended after the acceptance"
window_listed || fail "the main window went after the acceptance"

kill -9 "$first"
wait "$first" 2> /dev/null
wait_for 10 window_gone || fail "the killed window stayed listed"
start_first later-start
sleep 2
agreement_listed && fail "a later start asked for the agreement again"
[[ $(wc -l < "$LUMORA_E2E_OPENED") -eq 1 ]] || fail "a later start opened a page: $(cat "$LUMORA_E2E_OPENED")"

# 10. A message of a messages document becomes a stored notification.
kill -9 "$first"
wait "$first" 2> /dev/null
wait_for 10 window_gone || fail "the killed window stayed listed"
cat > "$work/messages.xml" << 'XML'
<messages>
  <message>
    <id>e2e-spring</id>
    <title>Spring offer</title>
    <content>Save on every picture</content>
    <actions><action title="Open" url="https://example.org/spring"/></actions>
  </message>
</messages>
XML
start_first messages --messages "$work/messages.xml"
extracted() { grep -q 'extracted 1 messages' "$work/messages.log"; }
wait_for 45 extracted || fail "no \"extracted 1 messages\" within 45 s"
flagged() { sed -n '/^\[MessageCenter\]/,/^\[/p' "$settings" | grep -qx 'e2e-spring=true'; }
wait_for 10 flagged || fail "no e2e-spring=true under [MessageCenter] in $settings"
sleep 1
kill -0 "$first" 2> /dev/null || fail "the program ended after the message"
grep -q 'ShowFailed' "$work/messages.log" && fail "a box was shown with the message"
qml_warnings=$(grep -hE '\[warning\].*qrc:/' "$work/messages.log" | head -n 5)
[[ -z "$qml_warnings" ]] || fail "QML warnings with the message: $qml_warnings"
kill -9 "$first"
wait "$first" 2> /dev/null
database=$(find "$XDG_DATA_HOME" -name app.db | head -n 1)
[[ -n "$database" ]] || fail "no app.db under $XDG_DATA_HOME"
stored_titles=$(sqlite3 "$database" "SELECT title FROM Notifications")
[[ "$stored_titles" == "Spring offer" ]] || fail "the Notifications table holds \"$stored_titles\""

# 11. News: a feed served inside the namespace shows in the control panel.
fresh_home news
mkdir -p "$(dirname "$settings")"
printf '[Agreement]\neula_v1=true\n' > "$settings"
shots="${LUMORA_SCREENSHOT_DIR:-$PWD}"
mkdir -p "$work/newsserver"
# Story 1 has one slide, story 2 two; each picture is one flat colour with a
# white disc, so that the screenshots can be searched for it.
python3 - "$work/newsserver" > "$work/newsserver.log" 2>&1 << 'PY' &
import http.server, json, os, struct, sys, zlib
folder = sys.argv[1]
def png(width, height, colour):
    rows = b""
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            inside = (x - width / 2) ** 2 + (y - height / 3) ** 2 < (width / 5) ** 2
            row += bytes((255, 255, 255)) if inside else bytes(colour)
        rows += bytes(row)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
pictures = {
    "/tile-1.png": png(90, 160, (194, 24, 91)),
    "/tile-2.png": png(90, 160, (0, 137, 123)),
    "/slide-1.png": png(285, 507, (245, 124, 0)),
    "/slide-2a.png": png(285, 507, (94, 53, 177)),
    "/slide-2b.png": png(285, 507, (121, 85, 72)),
}
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(os.path.join(folder, "requests"), "a") as log:
            log.write(self.path + "\n")
        if self.path == "/news.json":
            base = "http://127.0.0.1:%d" % self.server.server_port
            stories = [
                {"title": "One slide", "preview_image": base + "/tile-1.png", "timestamp": 1765700000000,
                 "id": "6f1c1a52-0000-4000-8000-000000000001", "url": "https://example.org/news/1",
                 "slides": [{"background": base + "/slide-1.png", "duration": "60000",
                             "items": [{"type": "app-button", "text": "Read more", "url": "https://example.org/news/1"}]}]},
                {"title": "Two slides", "preview_image": base + "/tile-2.png", "timestamp": 1765700001000,
                 "id": "6f1c1a52-0000-4000-8000-000000000002", "url": "https://example.org/news/2",
                 "slides": [{"background": base + "/slide-2a.png", "duration": "60000"},
                            {"background": base + "/slide-2b.png", "duration": "60000"}]},
            ]
            body, kind = json.dumps({"news": stories}).encode(), "application/json"
        elif self.path in pictures:
            body, kind = pictures[self.path], "image/png"
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
open(os.path.join(folder, "port"), "w").write(str(server.server_port))
server.serve_forever()
PY
pids+=($!)
wait_for 60 test -s "$work/newsserver/port" || fail "the news server did not start"
news_port=$(cat "$work/newsserver/port")
feed_requests() { grep -cx '/news.json' "$work/newsserver/requests" 2> /dev/null || true; }

# Grabs the screen; false when the picture is of one colour (nothing drawn yet).
shot() {
  import -window root "$shots/$1" || fail "import could not grab the screen for $1"
  [[ $(convert "$shots/$1" -format '%k' info:) -gt 1 ]]
}

# The program keeps its database locked while it runs: sqlite3 reads it after kill -9.
news_rows() {
  local database
  database=$(find "$XDG_DATA_HOME" -name app.db | head -n 1)
  [[ -n "$database" ]] || fail "no app.db under $XDG_DATA_HOME"
  sqlite3 "$database" "SELECT id, state FROM News ORDER BY id" | tr '\n' ' '
}
# start_news <log name>: the program with the feed; one feed request, fetched.
start_news() {
  rm -f "$work/newsserver/requests"
  start_first "$1" --news "http://127.0.0.1:$news_port/news.json"
  id=$(window_id)
  [[ -n "$id" ]] || fail "no visible window with the news ($1)"
  news_log="$work/$1.log"
  news_downloaded() { grep -qE '\[NewsCenter[^]]*\] downloaded' "$news_log"; }
  wait_for 30 news_downloaded || fail "no \"downloaded\" line from the news centre ($1)"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  win_x=$X win_y=$Y win_width=$WIDTH
  timeout 10 xdotool windowfocus --sync "$id" 2> /dev/null || timeout 10 xdotool windowfocus "$id"
  sleep 0.5
}
# Ends the run: one feed request came, only the main window opened, no box and no QML warning.
end_news() {
  sleep 1
  [[ $(feed_requests) -eq 1 ]] || fail "$(feed_requests) news feed requests, not 1 ($1)"
  local windows
  windows=$(timeout 10 xdotool search --onlyvisible --pid "$first" 2> /dev/null | wc -l)
  [[ $windows -eq 1 ]] || fail "$windows visible windows with the news, not the main window alone ($1)"
  kill -0 "$first" 2> /dev/null || fail "the program ended with the news ($1)"
  grep -q 'ShowFailed' "$work/$1.log" && fail "a box was shown with the news ($1)"
  qml_warnings=$(grep -hE '\[warning\].*qrc:/' "$work/$1.log" | head -n 5)
  [[ -z "$qml_warnings" ]] || fail "QML warnings with the news ($1): $qml_warnings"
  kill -9 "$first"
  wait "$first" 2> /dev/null
  wait_for 10 window_gone || fail "the killed window stayed listed ($1)"
}
# A click on the user button, again if the panel does not show.
open_panel_with_tiles() {
  panel_shot=$1
  tiles_shown() {
    shot "$panel_shot" || return 1
    first_tile=$(find_colour "$shots/$panel_shot" 194 24 91)
    second_tile=$(find_colour "$shots/$panel_shot" 0 137 123)
    [[ -n "$first_tile" && -n "$second_tile" ]]
  }
  local attempt
  for attempt in 1 2 3; do
    # "mousemove --sync" waits for the pointer to move: it starts elsewhere
    # (it may rest on the button since the last run).
    timeout 10 xdotool mousemove --sync 2 2
    sleep 0.3
    timeout 10 xdotool mousemove --sync $((win_x + button_x)) $((win_y + button_y)) click 1
    wait_for 20 tiles_shown && return 0
    echo "the control panel did not open at click $attempt ($1)"
  done
  fail "the control panel does not show both story tiles ($1)"
}

# The user button's badge shows the two received stories in the primary
# colour, at the right end of the tool bar.
start_news news1
badge=""
badge_shown() {
  shot e2e-news-badge.png || return 1
  badge=$(find_colour "$shots/e2e-news-badge.png" 63 102 255 $((win_x + win_width - 120)) "$win_y" \
    $((win_x + win_width)) $((win_y + 160)))
  [[ -n "$badge" ]]
}
wait_for 30 badge_shown || fail "no primary badge on the user button (e2e-news-badge.png)"
read -r _ by0 bx1 _ <<< "$badge"
# The badge overhangs the 36 by 36 button's top right corner by 6 pixels.
button_x=$((bx1 - 24 - win_x)) button_y=$((by0 + 18 - win_y))
# A click on it opens the control panel with both tiles, which marks them seen.
open_panel_with_tiles e2e-news-panel.png
sleep 1
end_news news1
expected='{6f1c1a52-0000-4000-8000-000000000001}|1 {6f1c1a52-0000-4000-8000-000000000002}|1 '
[[ "$(news_rows)" == "$expected" ]] || fail "the News table holds \"$(news_rows)\", not both stories seen"

# Again: a click on the one-slide tile plays it; the story is watched.
start_news news2
open_panel_with_tiles e2e-news-panel2.png
read -r tx0 ty0 tx1 ty1 <<< "$first_tile"
timeout 10 xdotool mousemove --sync $(((tx0 + tx1) / 2)) $(((ty0 + ty1) / 2)) click 1
playing() {
  shot e2e-news-story.png || return 1
  [[ -n "$(find_colour "$shots/e2e-news-story.png" 245 124 0)" ]]
}
wait_for 30 playing || fail "the one-slide story does not play (e2e-news-story.png)"
sleep 1
end_news news2
expected='{6f1c1a52-0000-4000-8000-000000000001}|2 {6f1c1a52-0000-4000-8000-000000000002}|1 '
[[ "$(news_rows)" == "$expected" ]] || fail "the News table holds \"$(news_rows)\" after the story played"

echo "PASS: window, second start, directory record, restart after kill -9, paste and compress ($in_size -> $out_size bytes), crash reports, agreement refused and accepted, a message stored as a notification, news in the control panel"
