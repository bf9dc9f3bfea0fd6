#!/usr/bin/env bash
# The whole program end to end: the installed program (cmake --install into a
# temporary prefix, so the crash handler and eula.txt stand beside it as a
# user gets them) under Xvfb, in private network, IPC and mount namespaces,
# with its own home and XDG folders, against a stand-in of the maker's servers
# (maker_servers.py) on 127.0.0.1. A bind-mounted /etc/hosts maps the link
# values' hosts to 127.0.0.1, and SSL_CERT_FILE and a bind-mounted
# /etc/ssl/certs trust only a test authority that signed the stand-in's
# certificate, so the program reaches the stand-in through its ordinary link
# values.
#   1. first start: the agreement, accepted; the first-run hits arrive;
#   2. the messages document's message as a pinned notification whose button
#      opens its link;
#   3. the news feed's stories in the control panel's strip, the badge
#      counting them; a story played; their states in app.db;
#   4. the advertisement of the feed with its banner, and
#   5. a picture pasted with Ctrl+V compressed, in a later start;
#   6. "Check For Updates": the appcast's newer version downloaded, checked
#      and unpacked; "Install and Relaunch" quits; the installer mode copies
#      the update into the installation folder and relaunches the program;
#   7. a crash sent once, with consent, by the crash handler;
#   8. quit with Ctrl+W: nothing of the program left, no secrets in its logs;
# then the same first start with nothing listening: the agreement once, no
# box, notification or dialog about the network, only log lines.
# One screenshot per step (LUMORA_SCREENSHOT_DIR, else the working folder).
#   whole_program_e2e.sh <build dir> <application folder under the prefix> <product id>
#       <organisation domain> <test shell> <CA files helper> <role>=<host>...
# with the roles download, web, crash, analytics, statistics, measurement, feedback.
# Exit 77: the test cannot run here (no namespaces, no Xvfb or X tools).
set -uo pipefail

build_dir=$1
app_dir=$2
product_id=$3
organization=$4
test_shell=$5
ca_files=$6
shift 6
declare -A host=()
for pair in "$@"; do
  host[${pair%%=*}]=${pair#*=}
done
for role in download web crash analytics statistics measurement feedback; do
  [[ -n "${host[$role]:-}" ]] || { echo "FAIL: no host given for $role"; exit 1; }
done
here=$(cd "$(dirname "$0")" && pwd)

# Network: no traffic leaves the machine. IPC: the single-instance segments
# go with it. Mount: /etc/hosts and /etc/ssl/certs are replaced for this run
# only.
. "$here/isolate.sh"
e2e_isolate nim "xwininfo xclip xdotool cjpeg ip mount python3 sqlite3 convert openssl" -- \
  "$build_dir" "$app_dir" "$product_id" "$organization" "$test_shell" "$ca_files" "$@"

work=$(mktemp -d)
pids=()
cleanup() {
  # The processes this script started that still run as its children (a
  # reused process id belongs to another parent), and a relaunched program.
  local pid
  for pid in "${pids[@]}"; do
    [[ $(awk '{print $4}' "/proc/$pid/stat" 2> /dev/null) == "$$" ]] && kill -9 "$pid" 2> /dev/null
  done
  pid=$(relaunched_pid 2> /dev/null)
  [[ -n "$pid" ]] && kill -9 "$pid" 2> /dev/null
  wait 2> /dev/null
  # LUMORA_E2E_KEEP_LOGS: a folder that gets the program's logs and the
  # stand-in's record.
  if [[ -n "${LUMORA_E2E_KEEP_LOGS:-}" ]]; then
    cp "$work"/*.log "$LUMORA_E2E_KEEP_LOGS"/ 2> /dev/null
    cp -r "$work/record" "$LUMORA_E2E_KEEP_LOGS"/ 2> /dev/null
    find "$work" -path "$work/record" -prune -o -name '*.log' -path '*/data/*' -exec cp --backup=numbered {} "$LUMORA_E2E_KEEP_LOGS"/ \; 2> /dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

. "$here/common.sh"

screenshots="${LUMORA_SCREENSHOT_DIR:-$PWD}"
mkdir -p "$screenshots"
# shot <name>: the whole screen, once it is of more than one colour (a window
# listed may not be drawn yet).
shot() {
  wait_for 15 "$test_shell" --grab-screen "$screenshots/whole-$1.png" \
    || fail "the screen grab $1 failed or is of one colour"
}

# The installation a user gets.
cmake --install "$build_dir" --prefix "$work/prefix" --component application > "$work/install.out" 2>&1 \
  || { cat "$work/install.out"; fail "cmake --install failed"; }
install_dir="$work/prefix/$app_dir"
program="$install_dir/$product_id"
for name in "$product_id" crashpad_handler picture_decoder gio_mailto_handler eula.txt; do
  [[ -e "$install_dir/$name" ]] || fail "$name is not in the installation folder $install_dir"
done

# The maker's hosts are this machine, for this run only.
{
  printf '127.0.0.1 localhost\n::1 localhost\n'
  for role in "${!host[@]}"; do printf '127.0.0.1 %s\n' "${host[$role]}"; done
} > "$work/hosts"
mount --bind "$work/hosts" /etc/hosts || fail "cannot bind-mount /etc/hosts"
ip link set lo up || fail "cannot bring the loopback interface up"

mkdir -p "$work/ca"
"$ca_files" "$work/ca" "DNS:${host[download]}" "DNS:${host[crash]}" "DNS:${host[web]}" "DNS:${host[feedback]}" \
  || fail "cannot make the test authority's files"
export SSL_CERT_FILE="$work/ca/ca.pem"
# Qt's own network access (the QML pictures) reads the system's certificate
# folder, not SSL_CERT_FILE: for this run the folder trusts the test authority
# alone, hashed for OpenSSL's lookup.
mkdir -p "$work/certs"
cp "$work/ca/ca.pem" "$work/certs/ca-certificates.crt"
ln -s ca-certificates.crt "$work/certs/$(openssl x509 -hash -noout -in "$work/ca/ca.pem").0" \
  || fail "cannot hash the test authority's certificate"
mount --bind "$work/certs" /etc/ssl/certs || fail "cannot bind-mount /etc/ssl/certs"

# The documents the stand-in serves, by host and path.
docs="$work/documents"
feeds="$docs/${host[download]}"
media="https://${host[download]}/e2e"
mkdir -p "$feeds/app/messages" "$feeds/app/news" "$feeds/app/advertisement" "$feeds/app/appcast" \
  "$feeds/app/settings" "$feeds/e2e"
cat > "$feeds/app/messages/pixshrink.xml" << XML
<messages>
  <message>
    <id>e2e-spring</id>
    <title>Spring offer</title>
    <content>Save on every picture this spring</content>
    <actions><action title="Read more" url="https://${host[web]}/e2e-spring"/></actions>
  </message>
</messages>
XML
now_ms=$(($(date +%s) * 1000))
cat > "$feeds/app/news/pixshrink.json" << JSON
{"news": [
  {"title": "Smaller PDFs", "preview_image": "$media/news-one.png", "timestamp": $now_ms,
   "id": "{7e2e0001-0000-4000-8000-000000000001}",
   "slides": [{"background": "$media/slide-one.png", "duration": "60000", "text": "PDFs now shrink further"}]},
  {"title": "Tips and tricks", "preview_image": "$media/news-two.png", "timestamp": $((now_ms - 1000)),
   "id": "{7e2e0002-0000-4000-8000-000000000002}", "url": "https://${host[web]}/e2e-tips"}
]}
JSON
cat > "$feeds/app/advertisement/pixshrink.xml" << XML
<feed>
  <group>
    <ad>
      <context>
        <rotation id="e2e-studio" rate="1"><url>https://${host[web]}/e2e-studio</url><text>Try Vexa Studio for your photos</text><bannerurl>$media/banner.png</bannerurl></rotation>
      </context>
    </ad>
  </group>
</feed>
XML
# The collect and statistics endpoints answer every hit with an empty 200.
for endpoint in "${host[analytics]}/collect" "${host[measurement]}/collect" "${host[statistics]}/vdr"; do
  mkdir -p "$docs/$(dirname "$endpoint")"
  : > "$docs/$endpoint"
done
crash_url="https://${host[crash]}/api/e2e/minidump/"
printf '{"crashpad": {"url": "%s"}}\n' "$crash_url" > "$feeds/app/settings/${product_id}.crash.json"
# Pictures: a banner and the news pictures, drawn as PNG files of colours the
# screenshots are searched for.
python3 - "$feeds/e2e" << 'PY' || fail "cannot draw the pictures"
import os, struct, sys, zlib
def png(name, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(os.path.join(sys.argv[1], name), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
# The banner: orange with a blue stripe, easy to tell in a screenshot.
png("banner.png", 240, 60, lambda x, y: (30, 90, 220) if 20 <= y < 40 else (250, 140, 20))
png("news-one.png", 90, 160, lambda x, y: (40, 160, 90))
png("news-two.png", 90, 160, lambda x, y: (160, 60, 160))
png("slide-one.png", 285, 507, lambda x, y: (230, 90, 30))
PY

# The stand-in: TLS on 443, plain HTTP on 80 and on the statistics and
# analytics port 8018.
record="$work/record"
python3 "$here/maker_servers.py" --documents "$docs" --record "$record" --cert "$work/ca/server.pem" \
  --key "$work/ca/server.key" --tls-port 443 --http-port 80 --http-port 8018 > "$work/servers.log" 2>&1 &
server_pid=$!
pids+=("$server_pid")
wait_for 60 test -e "$record/ready" || fail "the stand-in servers did not start: $(cat "$work/servers.log")"

# requests <python condition on r, q>: the number of recorded requests for
# which it holds (r the record, q its query as a dict of first values).
requests() {
  python3 - "$record/requests.jsonl" "$1" << 'PY'
import json, sys, urllib.parse
count = 0
try:
    lines = open(sys.argv[1]).read().splitlines()
except FileNotFoundError:
    lines = []
for line in lines:
    r = json.loads(line)
    q = {k: v[0] for k, v in urllib.parse.parse_qs(r["query"], keep_blank_values=True).items()}
    if eval(sys.argv[2]):
        count += 1
print(count)
PY
}
requested() { [[ $(requests "$1") -ge 1 ]]; }
feed_get() { printf 'r["host"] == "%s" and r["path"] == "%s" and r["method"] == "GET"' "${host[download]}" "$1"; }
hit() {
  printf 'r["host"] == "%s" and r["port"] == 8018 and r["path"] == "/collect" and q.get("ec") == "%s" and q.get("ea") == "%s"' \
    "${host[analytics]}" "$1" "$2"
}

install_fake_xdg_open
export QT_QPA_PLATFORM=xcb
# The windows as a user sees them: Qt Quick's own renderer, not the software
# one a test environment may name (it draws no shader effects).
unset QT_QUICK_BACKEND

fresh_home() {
  local base="$work/$1"
  export HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_DATA_HOME="$base/data" XDG_CACHE_HOME="$base/cache"
  export XDG_RUNTIME_DIR="$base/runtime" TMPDIR="$base/tmp" LUMORA_E2E_OPENED="$base/opened.txt"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME/$organization" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  settings="$XDG_CONFIG_HOME/$organization/Vexa Pixshrink.conf"
}

# The titles of shown windows other than the main window and the agreement.
other_windows() {
  local id
  for id in $(timeout 10 xdotool search --onlyvisible --name '.' 2> /dev/null); do
    timeout 10 xdotool getwindowname "$id" 2> /dev/null
  done | grep -vx -e 'Vexa Pixshrink' -e 'Agreement' -e '' || true
}

# The program the installer mode relaunched (not a child of this script).
relaunched_pid() { pgrep -f -x -- "$program --suupdated=true" | head -n 1; }

# start <log name>: the program, first instance of this home.
start() {
  "$program" > "$work/$1.log" 2>&1 &
  running=$!
  pids+=("$running")
}

# first_start <log name>: a start that asks for the agreement; Return accepts.
first_start() {
  start "$1"
  wait_for 30 agreement_listed || fail "no \"Agreement\" window within 30 s ($1)"
  window_listed || fail "no main window besides the agreement ($1)"
}
accept_agreement() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Agreement$' | head -n 1)
  [[ -n "$id" ]] || fail "no visible agreement window to answer"
  focus_window "$id"
  timeout 10 xdotool key Return
  stored() { grep -qx 'eula_v1=true' "$settings" 2> /dev/null; }
  wait_for 10 stored || fail "the acceptance is not stored in $settings"
}

# quit_program <log name> [not-a-child]: Ctrl+W in the main window, the
# user's way out; the exit status is known only for a child of this script.
quit_program() {
  local id
  id=$(window_id)
  [[ -n "$id" ]] || fail "no visible window to close ($1)"
  focus_window "$id"
  timeout 10 xdotool key --clearmodifiers ctrl+w
  wait_for 30 process_ended "$running" || fail "the program did not end within 30 s of Ctrl+W ($1)"
  [[ -n "${2:-}" ]] && return 0
  wait "$running"
  local code=$?
  [[ $code -eq 0 ]] || fail "the program ended with $code after Ctrl+W ($1)"
}

# no_box <log name>: no window besides the main window, no box that failed
# to show and no QML warning so far.
no_box() {
  grep -q 'ShowFailed' "$work/$1.log" && fail "a box failed to show ($1)"
  local others warnings
  others=$(other_windows)
  [[ -z "$others" ]] || fail "windows besides the main window ($1): $others"
  warnings=$(grep -hE '\[warning\].*qrc:/' "$work/$1.log" | head -n 5)
  [[ -z "$warnings" ]] || fail "QML warnings ($1): $warnings"
}

# ---------------------------------------------------------------------------
# 1. First start: the agreement, accepted; the window opens; the first-run
# hits reach the collect endpoint. The user allowed crash reports before.
fresh_home served
printf '[Crash]\nSendCrashAttachments=true\nServerUrl=%s\n' "$crash_url" > "$settings"
first_start run1
shot 01-agreement
accept_agreement
agreement_gone() { ! agreement_listed; }
wait_for 10 agreement_gone || fail "the agreement stayed after Return"
window_listed || fail "the main window went after the acceptance"
client_id=$(sed -n 's/^clientId=//p' "$settings")
[[ -n "$client_id" ]] || fail "no analytics client id stored"
first_run_hit="$(hit Application Run) and q.get(\"el\") == \"First\" and q.get(\"cid\") == \"$client_id\""
wait_for 20 requested "$first_run_hit" || fail "no first-run hit (Application/Run/First) reached ${host[analytics]}:8018"
wait_for 20 requested "$(hit Application Platform)" || fail "no platform hit reached the collect endpoint"
thanks_opened() { grep -q "^https://${host[web]}/thanks-for-installing?.*&install=first$" "$LUMORA_E2E_OPENED" 2> /dev/null; }
wait_for 10 thanks_opened || fail "the thank-you page of a first run did not open"
wait_for 20 requested "$(feed_get /app/settings/${product_id}.crash.json)" || fail "the crash settings were not fetched"
wait_for 20 requested "$(feed_get /app/news/pixshrink.json)" || fail "the news feed was not fetched"
wait_for 20 requested "$(feed_get /app/advertisement/pixshrink.xml)" || fail "the advertisement feed was not fetched"
no_box run1

# 2. The message of the messages document (fetched 30 s after the start) as
# a pinned notification in the window's list; its button opens its link.
wait_for 60 requested "$(feed_get /app/messages/pixshrink.xml)" || fail "the messages document was not fetched"
extracted() { grep -q 'extracted 1 messages' "$work/run1.log"; }
wait_for 20 extracted || fail "no \"extracted 1 messages\" after the fetch"
flagged() { sed -n '/^\[MessageCenter\]/,/^\[/p' "$settings" | grep -qx 'e2e-spring=true'; }
wait_for 10 flagged || fail "no e2e-spring=true under [MessageCenter] in $settings"
# The card slides in.
sleep 1.5
shot 02-message
id=$(window_id)
eval "$(timeout 10 xdotool getwindowgeometry --shell "$id")"
# The card stands 16 px from the right and 14 px from the bottom; its only
# button ends 28 px inside its right edge, in the card's last 18 px margin.
button_x=$((X + WIDTH - 16 - 28 - 30))
button_y=$((Y + HEIGHT - 14 - 18 - 9))
timeout 10 xdotool mousemove --sync "$button_x" "$button_y" click 1
message_opened() { grep -q "^https://${host[web]}/e2e-spring" "$LUMORA_E2E_OPENED" 2> /dev/null; }
wait_for 10 message_opened || fail "the message's button did not open https://${host[web]}/e2e-spring: $(cat "$LUMORA_E2E_OPENED")"
no_box run1

# 3. The user button's badge (in the primary colour) counts the feed's two
# stories; a click on it opens the control panel with the news strip, which
# marks both seen; a click on the first story plays its slide.
badge=""
badge_shown() {
  shot 03-badge || return 1
  badge=$(find_colour "$screenshots/whole-03-badge.png" 63 102 255 $((X + WIDTH - 120)) "$Y" $((X + WIDTH)) $((Y + 160)))
  [[ -n "$badge" ]]
}
wait_for 20 badge_shown || fail "no badge on the user button (whole-03-badge.png)"
read -r _ badge_y0 badge_x1 _ <<< "$badge"
# The badge overhangs the 36 by 36 button's top right corner by 6 pixels.
tiles_shown() {
  shot 03-news-strip || return 1
  first_tile=$(find_colour "$screenshots/whole-03-news-strip.png" 40 160 90)
  second_tile=$(find_colour "$screenshots/whole-03-news-strip.png" 160 60 160)
  [[ -n "$first_tile" && -n "$second_tile" ]]
}
for attempt in 1 2 3; do
  # "mousemove --sync" waits for the pointer to move: it starts elsewhere.
  timeout 10 xdotool mousemove --sync 2 2
  sleep 0.3
  timeout 10 xdotool mousemove --sync $((badge_x1 - 24)) $((badge_y0 + 18)) click 1
  wait_for 20 tiles_shown && break
  ((attempt < 3)) || fail "the control panel does not show both stories (whole-03-news-strip.png)"
done
read -r tx0 ty0 tx1 ty1 <<< "$first_tile"
timeout 10 xdotool mousemove --sync $(((tx0 + tx1) / 2)) $(((ty0 + ty1) / 2)) click 1
playing() {
  shot 03-story-playing || return 1
  [[ -n "$(find_colour "$screenshots/whole-03-story-playing.png" 230 90 30)" ]]
}
wait_for 30 playing || fail "the first story does not play (whole-03-story-playing.png)"
wait_for 10 requested "$(feed_get /e2e/slide-one.png)" || fail "the slide's picture was not fetched"
no_box run1
quit_program run1
# The program keeps its database locked while it runs.
database=$(find "$XDG_DATA_HOME" -name app.db | head -n 1)
[[ -n "$database" ]] || fail "no app.db under $XDG_DATA_HOME"
stored_titles=$(sqlite3 "$database" "SELECT title FROM Notifications")
[[ "$stored_titles" == "Spring offer" ]] || fail "the Notifications table holds \"$stored_titles\""
news_rows=$(sqlite3 "$database" "SELECT id, state FROM News ORDER BY id" | tr '\n' ' ')
[[ "$news_rows" == '{7e2e0001-0000-4000-8000-000000000001}|2 {7e2e0002-0000-4000-8000-000000000002}|1 ' ]] \
  || fail "the News table holds \"$news_rows\", not the first story watched and the second seen"

# 4. and 5. A later start of a user with ten runs behind: a picture pasted
# with Ctrl+V is compressed, and the advertisement of the feed shows with its
# banner.
sed -i 's/^runCount=.*/runCount=10/' "$settings"
grep -qx 'runCount=10' "$settings" || fail "no run count in $settings"
start run2
wait_for 30 window_listed || fail "no main window within 30 s (run2)"
agreement_listed && fail "a later start asked for the agreement again"
ads_fetched_again() { [[ $(requests "$(feed_get /app/advertisement/pixshrink.xml)") -ge 2 ]]; }
wait_for 20 ads_fetched_again || fail "the advertisement feed was not fetched at the second start"
# The feed is parsed on its own thread after the fetch.
sleep 1
compress_pasted_photo
wait_for 20 requested "$(feed_get /e2e/banner.png)" || fail "the banner was not fetched after the paste"
shown_hit="$(hit Advertisement Show) and q.get(\"el\") == \"e2e-studio\""
wait_for 20 requested "$shown_hit" || fail "no Advertisement/Show hit for e2e-studio"
sleep 1
shot 04-advertisement-and-picture
compressed_hit="$(hit Compression Finish)"
wait_for 20 requested "$compressed_hit" || fail "no Compression/Finish hit"
no_box run2

# 6. "Check For Updates" in the Tools menu finds the appcast's newer version;
# the offer's "Install" downloads the archive (MD5 checked) and unpacks it;
# "Install and Relaunch" quits the program; the installer mode copies the
# archive's files into the installation folder and relaunches the installed
# program with --suupdated. The first silent check, 10 s after the start,
# found no appcast.
appcast_get="$(feed_get /app/appcast/pixshrink.xml)"
wait_for 20 requested "$appcast_get" || fail "the update feed was not checked after the start"
# The update: the installed program with bytes appended (an ELF file runs
# with data after its end), so that the copy can be told from the original,
# and a marker file.
cp "$program" "$work/update-program" && printf 'e2e-update\n' >> "$work/update-program" \
  || fail "cannot make the update's program"
installed_as "$program" 1.5.0.0001
write_update_zip "$feeds/e2e/update.zip" "$work/update-program" "$product_id" e2e-marker.txt "installed by the update"
update_md5=$(md5sum < "$feeds/e2e/update.zip" | cut -d' ' -f1)
cat > "$feeds/app/appcast/pixshrink.xml" << XML
<?xml version="1.0"?>
<rss version="2.0"><channel>
<item><title>Vexa Pixshrink 1.5.1</title><sparkle:version>1.5.1.0001</sparkle:version>
<link>https://${host[web]}/e2e-release</link>
<enclosure url="$media/update.zip" md5="$update_md5"/>
<description>&lt;p&gt;Smaller files, faster.&lt;/p&gt;</description></item>
</channel></rss>
XML
files_before=$(cd "$work/prefix" && find . -type f | sort)
update_listed() { timeout 10 xwininfo -root -tree | grep -q '"Software Update"'; }
id=$(window_id)
[[ -n "$id" ]] || fail "no visible window for the Tools menu"
focus_window "$id"
eval "$(timeout 10 xdotool getwindowgeometry --shell "$id")"
# The menu bar's "Tools" stands 108 px from the left, the first item of its
# menu is "Check For Updates...".
for attempt in 1 2 3; do
  timeout 10 xdotool mousemove --sync $((X + 108)) $((Y + 12)) click 1
  sleep 0.7
  timeout 10 xdotool key Down Return
  wait_for 20 update_listed && break
  ((attempt < 3)) || fail "\"Check For Updates...\" showed no \"Software Update\" window"
done
offered() { [[ $(requests "$appcast_get") -ge 2 ]]; }
wait_for 20 offered || fail "the update feed was not fetched for \"Check For Updates\""
sleep 1.5
shot 06-update-offer
# No window manager: the dialog is focused before its keys.
answer_update() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Software Update$' | tail -n 1)
  [[ -n "$id" ]] || return 1
  focus_window "$id"
  timeout 10 xdotool key Return
}
answer_update || fail "could not answer the update offer"
wait_for 30 requested "$(feed_get /e2e/update.zip)" || fail "the update archive was not downloaded"
unpacked() { grep -q 'extract completed' "$work/run2.log"; }
wait_for 60 unpacked || fail "the update was not unpacked within 60 s"
# The relaunched program finds no newer version.
rm "$feeds/app/appcast/pixshrink.xml"
sleep 1.5
shot 06-update-ready
answer_update || fail "could not answer \"Install and Relaunch\""
wait_for 20 process_ended "$running" || fail "the program did not quit within 20 s of \"Install and Relaunch\""
wait "$running"
code=$?
[[ $code -eq 0 ]] || fail "the program ended with $code for the update"
relaunched() { [[ -n "$(relaunched_pid)" ]] && window_listed; }
wait_for 60 relaunched || fail "the installed program was not relaunched with --suupdated=true within 60 s"
running=$(relaunched_pid)
[[ "$(cat "$install_dir/e2e-marker.txt" 2> /dev/null)" == "installed by the update" ]] \
  || fail "the update's marker file is not in $install_dir"
cmp -s "$work/update-program" "$program" || fail "the installed program is not the update's"
[[ -x "$program" ]] || fail "the updated program is not executable"
files_after=$(cd "$work/prefix" && find . -type f | sort)
lost=$(comm -23 <(printf '%s\n' "$files_before") <(printf '%s\n' "$files_after"))
[[ -z "$lost" ]] || fail "the update lost files of the installation: $lost"
added=$(comm -13 <(printf '%s\n' "$files_before") <(printf '%s\n' "$files_after"))
[[ "$added" == "./$app_dir/e2e-marker.txt" ]] || fail "the update added \"$added\", not the marker alone"
# The relaunched program's log file: a start after an update opens no
# thank-you page.
updated_start_logged() { grep -rqs --include='*.log' 'logRun: openThanksPage = false' "$XDG_DATA_HOME"; }
wait_for 20 updated_start_logged || fail "no log file of a start after an update (\"openThanksPage = false\")"
main_visible() { [[ -n "$(window_id)" ]]; }
wait_for 30 main_visible || fail "the relaunched program's window is not shown"
sleep 1
shot 06-relaunched
no_box run2
quit_program relaunched not-a-child
wait_for 10 window_gone || fail "the relaunched program's window stayed"

# 7. A crash of a new start: SIGSEGV to the main thread (the process id as
# thread id). With
# the user's consent the handler sends the one report, and it moves to
# completed/. In the sanitizer build the sanitizer's own handler stays away.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0"
crash_post() { printf 'r["host"] == "%s" and r["method"] == "POST" and r["path"] == "/api/e2e/minidump/"' "${host[crash]}"; }
start run3
wait_for 30 window_listed || fail "no main window within 30 s (run3)"
sleep 2
python3 -c 'import ctypes, sys; pid = int(sys.argv[1]); sys.exit(ctypes.CDLL(None).syscall(234, pid, pid, 11))' \
  "$running" || fail "tgkill failed"
wait "$running"
status=$?
[[ $status -eq 139 ]] || fail "the crashed program ended with $status, not by SIGSEGV (139)"
wait_for 20 requested "$(crash_post)" || fail "no crash report reached https://${host[crash]}/api/e2e/minidump/"
crashdb=$(find "$XDG_DATA_HOME" -type d -name crashdb | head -n 1)
[[ -n "$crashdb" ]] || fail "no crash report database under $XDG_DATA_HOME"
dumps=$(find "$crashdb" -name '*.dmp' | wc -l)
[[ $dumps -eq 1 ]] || fail "$dumps minidumps under $crashdb, not 1"
reported() { [[ $(compgen -G "$crashdb/completed/*.dmp" | wc -l) -eq 1 ]]; }
wait_for 10 reported || fail "the sent report is not in completed/"
python3 - "$record/requests.jsonl" "${host[crash]}" << 'PY' || fail "the crash report is not the multipart form with the minidump and its annotations"
import json, sys
for line in open(sys.argv[1]):
    r = json.loads(line)
    if r["host"] != sys.argv[2] or r["method"] != "POST":
        continue
    kind = r["headers"].get("Content-Type", "")
    assert kind.startswith("multipart/form-data; boundary="), kind
    boundary = kind.split("boundary=", 1)[1].strip('"').encode()
    fields, files = {}, {}
    for part in open(r["body"], "rb").read().split(b"--" + boundary)[1:-1]:
        header, _, content = part.partition(b"\r\n\r\n")
        name = header.split(b'name="', 1)[1].split(b'"', 1)[0].decode()
        if b"filename=" in header:
            files[name] = content[:-2]
        else:
            fields[name] = content[:-2].decode()
    assert fields.get("format") == "minidump", fields
    assert fields.get("sentry[release]") == "1.5.0.0280", fields
    assert files.get("upload_file_minidump", b"").startswith(b"MDMP"), list(files)
    sys.exit(0)
sys.exit(1)
PY

# 8. The next start sends nothing more; Ctrl+W quits, and nothing of the
# program or its handler is left.
start run4
wait_for 30 window_listed || fail "no main window within 30 s (run4)"
sleep 3
[[ $(requests "$(crash_post)") -eq 1 ]] || fail "$(requests "$(crash_post)") crash reports sent for one crash"
# The start after the crash: the window as always, nothing about the crash.
shot 07-start-after-crash
no_box run4
quit_program run4
wait_for 10 window_gone || fail "the window stayed after the program ended"
# An empty screen is of one colour: the grab says so with 5.
"$test_shell" --grab-screen "$screenshots/whole-08-after-quit.png"
[[ $? -eq 5 ]] || fail "the screen is not empty after the program quit"
handlers_gone() { ! pgrep -f -- "--database=$crashdb" > /dev/null; }
wait_for 15 handlers_gone || fail "crash handlers still run: $(pgrep -af -- "--database=$crashdb")"
left=$(pgrep -af -- "$program" || true)
[[ -z "$left" ]] || fail "processes of the program are left: $left"

# The logs (standard output and the log files) hold no client id, no query
# value of a request and no credential in the clear: every value in a logged
# address's query is "<redacted>", but for the program's own decoration of
# its web pages (source and locale).
mapfile -t logs < <(ls "$work"/run*.log; find "$work/served" -name '*.log' -type f)
((${#logs[@]} > 3)) || fail "no log files of the program under $work/served"
grep -lF "$client_id" "${logs[@]}" && fail "the analytics client id is in the logs above"
python3 - "$record/requests.jsonl" "${logs[@]}" << 'PY' || fail "a query value is in the logs"
import json, re, sys, urllib.parse
text = "".join(open(name, errors="replace").read() for name in sys.argv[2:])
for line in open(sys.argv[1]):
    r = json.loads(line)
    if r["query"] and r["query"] in text:
        print("in the logs: %s?%s" % (r["path"], r["query"]))
        sys.exit(1)
public = {"source", "redirect-locale"}
logged = re.findall(r"https?://[^\s'\"?]*\?([^\s'\",]*)", text)
if not logged:
    print("no logged address with a query: the check sees nothing")
    sys.exit(1)
for query in logged:
    for name, value in urllib.parse.parse_qsl(query, keep_blank_values=True):
        if value != "<redacted>" and name not in public:
            print("in the logs: %s=%s" % (name, value))
            sys.exit(1)
PY
grep -iE '(password|passwd|pwd)[=:] *[^ <*]' "${logs[@]}" && fail "a password is in the logs above"

# Without the server: nothing listens on the maker's hosts. The first start
# shows the agreement once and nothing about the network.
kill "$server_pid"
wait "$server_pid" 2> /dev/null
fresh_home offline
first_start offline
shot 09-offline-agreement
accept_agreement
window_listed || fail "the main window went after the acceptance (offline)"
wait_for 10 agreement_gone || fail "the agreement stayed after Return (offline)"
news_failed() { grep -qE '\[NewsCenter[^]]*\] failed to download' "$work/offline.log"; }
wait_for 30 news_failed || fail "no \"failed to download\" line from the news centre (offline)"
hit_failed() { grep -q 'request error: Request to .http://.*cid=<redacted>' "$work/offline.log"; }
wait_for 30 hit_failed || fail "no \"request error\" line for an analytics hit (offline)"
messages_failed() { grep -qE '\[MessageCenter[^]]*\] failed to download' "$work/offline.log"; }
wait_for 45 messages_failed || fail "no \"failed to download\" line from the message centre (offline)"
sleep 1
shot 10-offline-window
no_box offline
agreement_listed && fail "the agreement was asked again (offline)"
offline_db=$(find "$XDG_DATA_HOME" -name app.db | head -n 1)
[[ -z "$offline_db" ]] || [[ $(sqlite3 "$offline_db" "SELECT COUNT(*) FROM Notifications") -eq 0 ]] \
  || fail "a notification was stored without the server"
quit_program offline

# In a sanitizer build: no report from the programs, the installer or the
# relaunched program.
reports=$(grep -lE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work"/*.log)
[[ -z "$reports" ]] || fail "sanitizer reports in $reports"

echo "PASS: agreement and first-run hits, message notification and its link, news strip and story, advertisement" \
  "with banner, paste and compress ($in_size -> $out_size bytes), update installed and relaunched, one crash" \
  "report sent with consent, quit leaving nothing, the run without the server; screenshots in $screenshots"
