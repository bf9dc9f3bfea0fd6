# Sourced first by the end-to-end scripts, before anything else runs.
#   e2e_isolate <unshare namespaces> "<tools>" -- <the script's arguments>
# Runs the script again in private namespaces (e.g. "ni": network and IPC),
# then again under a private Xvfb, and returns in that last run. Exits 77
# where a tool is missing or the namespaces cannot be made.
e2e_isolate() {
  local namespaces=$1 tools=$2 tool
  shift 3
  if [[ -z "${LUMORA_E2E_ISOLATED:-}" ]]; then
    for tool in $tools xvfb-run unshare; do
      command -v "$tool" > /dev/null || { echo "SKIP: $tool is missing"; exit 77; }
    done
    export LUMORA_E2E_ISOLATED=1
    if unshare "-$namespaces" true 2> /dev/null; then
      exec unshare "-$namespaces" "$0" "$@"
    elif unshare "-r$namespaces" true 2> /dev/null; then
      exec unshare "-r$namespaces" "$0" "$@"
    fi
    echo "SKIP: no private namespaces ($namespaces) can be made here"
    exit 77
  fi
  if [[ -z "${DISPLAY:-}" ]]; then
    # Qt's accessibility bridge would otherwise start a session bus.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/lumora-e2e-bus"
    # No reset when the last client goes: an installer connects right after
    # the program it replaces has left.
    exec xvfb-run -a -s "-screen 0 1280x900x24 -noreset" "$0" "$@"
  fi
}
