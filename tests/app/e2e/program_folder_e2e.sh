#!/usr/bin/env bash
# The installed program (cmake --install into a temporary prefix) copied into
# a folder whose name is not UTF-8, "inst\xff": it cannot name the files
# beside it (the agreement, the crash handler, the picture decoder), so it
# does not run. It ends by itself with status 1, says why on standard error
# and in its log, and starts nothing: no crash handler, no window.
# Offscreen, with its own home and XDG folders, in private network and IPC
# namespaces.
#   program_folder_e2e.sh <build dir> <application folder under the prefix> <product id>
# Exit 77: no private namespaces can be made here.
set -uo pipefail

build_dir=$1
app_dir=$2
product_id=$3

if [[ -z "${LUMORA_E2E_ISOLATED:-}" ]]; then
  export LUMORA_E2E_ISOLATED=1
  if unshare -ni true 2> /dev/null; then
    exec unshare -ni "$0" "$@"
  elif unshare -rni true 2> /dev/null; then
    exec unshare -rni "$0" "$@"
  fi
  echo "SKIP: no private namespaces (ni) can be made here"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  for file in "$work"/*.out "$work"/*.err; do
    [[ -f $file ]] && { echo "--- $file"; tail -n 40 "$file"; }
  done
  find "$work" -name '*.log' -path '*/data/*' -exec sh -c 'echo "--- $1"; tail -n 40 "$1"' _ {} \;
  exit 1
}

cmake --install "$build_dir" --prefix "$work/prefix" --component application > "$work/install.out" 2>&1 \
  || fail "cmake --install failed"

# Runs a copy of the installation in folder $1 with a home of its own, $2,
# its output in $work/$3.out and .err; one that runs on is ended after 60 s.
# Sets status ("running" for one that ran on).
run_copy() {
  local folder=$1 home=$2
  cp -a "$work/prefix/$app_dir" "$folder" || fail "cannot copy the installation"
  mkdir -p "$home/data" "$home/config" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/lumora-e2e-bus" \
    QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
    timeout -k 5 60 "$folder/$product_id" > "$work/$3.out" 2> "$work/$3.err"
  status=$?
  [[ $status == 124 || $status == 137 ]] && status=running
}

log_of() { find "$1/data" -name '*.log' -print0 2> /dev/null | xargs -0 -r cat; }

folder="$work/inst"$'\xff'
run_copy "$folder" "$work/home" refused
[[ $status == running ]] && fail "the program runs on from a folder whose name is not UTF-8"
[[ $status == 1 ]] || fail "the program ended with $status, not 1"
grep -qF 'cannot run from this folder' "$work/refused.err" || fail "no word on standard error of why it does not run"
grep -qF "inst\\xff/$product_id" "$work/refused.err" || fail "standard error does not name the folder's bytes"
log=$(log_of "$work/home")
grep -qF "Not started: " <<< "$log" || fail "the log does not say why the program does not run"
grep -qF "Starting handler" <<< "$log" && fail "the crash handler was started"
grep -qF "Agreement not found" <<< "$log" && fail "the agreement was looked for"

echo "PASS"
