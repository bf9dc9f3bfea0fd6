# Helpers of the end-to-end scripts, sourced after they made $work. Windows
# are found by title under a bare Xvfb (no window manager).

# Ends the run with the reason and the last lines of every log; the logs are
# also copied to $LUMORA_E2E_KEEP_LOGS when it names a folder.
fail() {
  echo "FAIL: $*"
  [[ -n "${LUMORA_E2E_KEEP_LOGS:-}" ]] && cp "$work"/*.log "$LUMORA_E2E_KEEP_LOGS"/ 2> /dev/null
  for log in "$work"/*.log; do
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

# A fake xdg-open first on PATH records the pages the program opens, one a
# line, in the file $LUMORA_E2E_OPENED names; no browser starts.
install_fake_xdg_open() {
  mkdir -p "$work/fakebin"
  cat > "$work/fakebin/xdg-open" << 'SH'
#!/bin/sh
printf '%s\n' "$*" >> "$LUMORA_E2E_OPENED"
SH
  chmod +x "$work/fakebin/xdg-open"
  export PATH="$work/fakebin:$PATH"
}

window_listed() { timeout 10 xwininfo -root -tree | grep -q '"Vexa Pixshrink"'; }
window_gone() { ! window_listed; }
window_id() { timeout 10 xdotool search --onlyvisible --name '^Vexa Pixshrink$' | head -n 1; }
agreement_listed() { timeout 10 xwininfo -root -tree | grep -q '"Agreement"'; }

# Focuses window $1 and lets the change reach it through its event loop.
focus_window() {
  timeout 10 xdotool windowfocus --sync "$1" 2> /dev/null || timeout 10 xdotool windowfocus "$1"
  sleep 0.5
}

# True when process $1 has ended (an ended child stays a zombie until it is
# waited for).
process_ended() { ! kill -0 "$1" 2> /dev/null || [[ $(awk '{print $3}' "/proc/$1/stat" 2> /dev/null) == Z ]]; }

# Pastes the path of a new photo (a 640x480 JPEG of quality 100 with noise,
# under $HOME/input) with Ctrl+V into the main window and waits for its
# compressed copy in the output folder: smaller, the input unchanged. Sets
# in_size and out_size.
compress_pasted_photo() {
  local input="$HOME/input/photo.jpg" output_dir="$HOME/Pictures/Vexa Pixshrink" before output
  mkdir -p "$HOME/input"
  python3 - "$work/photo.ppm" << 'PY' || fail "cannot draw the photo"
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
  cjpeg -quality 100 "$work/photo.ppm" > "$input" || fail "cjpeg failed"
  before=$(sha256sum < "$input")
  paste_text "$input"
  output_written() { compgen -G "$output_dir/photo*.jpg" > /dev/null; }
  wait_for 60 output_written || fail "no compressed file in $output_dir within 60 s"
  output=$(compgen -G "$output_dir/photo*.jpg" | head -n 1)
  # The file is renamed into place whole; its size is final once it is there.
  in_size=$(stat -c %s "$input")
  out_size=$(stat -c %s "$output")
  ((out_size > 0 && out_size < in_size)) || fail "output $out_size bytes is not smaller than input $in_size bytes"
  [[ "$(sha256sum < "$input")" == "$before" ]] || fail "the input changed"
}

# Puts the text $1 on the clipboard and presses Ctrl+V in the main window.
# The clipboard owner runs in the foreground of its own job, so that it serves
# until the end; its process id is added to pids.
paste_text() {
  printf '%s' "$1" | xclip -quiet -selection clipboard > /dev/null 2>&1 &
  pids+=($!)
  local id
  id=$(window_id)
  [[ -n "$id" ]] || fail "no visible window to paste into"
  focus_window "$id"
  timeout 10 xdotool key --clearmodifiers ctrl+v
}

# find_colour <picture> <red> <green> <blue> [rx0 ry0 rx1 ry1]: the bounding
# box "x0 y0 x1 y1" of the pixels near a colour in a picture, in the region
# "rx0 ry0 rx1 ry1"; nothing when fewer than 40 pixels match. ImageMagick's
# convert reads the picture.
find_colour() {
  python3 - "$@" << 'PY'
import re, subprocess, sys
picture, red, green, blue = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
region = [int(v) for v in sys.argv[5:9]] if len(sys.argv) > 8 else None
data = subprocess.run(["convert", picture, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
width, height, pixels = int(header.group(1)), int(header.group(2)), data[header.end():]
xs, ys = [], []
x0, y0, x1, y1 = region if region else (0, 0, width, height)
for y in range(max(y0, 0), min(y1, height)):
    for x in range(max(x0, 0), min(x1, width)):
        i = (y * width + x) * 3
        if abs(pixels[i] - red) <= 8 and abs(pixels[i + 1] - green) <= 8 and abs(pixels[i + 2] - blue) <= 8:
            xs.append(x)
            ys.append(y)
if len(xs) >= 40:
    print(min(xs), min(ys), max(xs), max(ys))
PY
}

# write_update_zip <archive> <program> <product id> <file name> <text>: a zip
# laid out as an update archive: the folder <product id> holding the program
# as <product id> (executable) and a file of that name holding the text and a
# line break.
write_update_zip() {
  python3 - "$@" << 'PY' || fail "cannot write the update archive $1"
import sys, zipfile
archive, program, product, name, text = sys.argv[1:6]
def entry(path, mode):
    info = zipfile.ZipInfo(path, date_time=(2026, 1, 1, 0, 0, 0))
    info.create_system = 3
    info.external_attr = mode << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info
with zipfile.ZipFile(archive, "w") as z:
    z.writestr(entry(product + "/", 0o40755), b"")
    z.writestr(entry(product + "/" + product, 0o100755), open(program, "rb").read())
    z.writestr(entry(product + "/" + name, 0o100644), text + "\n")
PY
}

# installed_as <program> <version>: each update is this same build
# (1.5.0.0280); the installer reads the installed version from the marker the
# program file carries, so the installed program's marker is set back to an
# older version of the same length, as a build of the release before the
# update's would carry. The file is replaced, not written in place, so that a
# running program keeps its own.
installed_as() {
  python3 - "$1" "$2" << 'PY' || fail "cannot set the version of $1 to $2"
import os, re, sys
path, version = sys.argv[1:3]
data = open(path, "rb").read()
marker = re.compile(rb"\n@lumora-program-version ([0-9.]+)@\n")
found = marker.findall(data)
if len(found) != 1 or len(found[0]) != len(version):
    sys.exit("expected one version marker of the length of %s in %s, found %r" % (version, path, found))
patched = marker.sub(b"\n@lumora-program-version " + version.encode() + b"@\n", data)
temporary = path + ".installed-as"
with open(temporary, "wb") as out:
    out.write(patched)
os.chmod(temporary, os.stat(path).st_mode & 0o7777)
os.replace(temporary, path)
PY
}
