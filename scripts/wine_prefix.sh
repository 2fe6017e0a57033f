# Sourced by the scripts that run Windows programs under Wine: a throwaway
# Wine prefix with its server and system processes started, removed again at
# the end.
#
#   source scripts/wine_prefix.sh
#   trap wine_prefix_stop EXIT
#   wine_prefix_start            # exports WINEPREFIX and WINEDEBUG
#   wine program.exe ...

# Makes the prefix in a new temporary folder and boots it. The server is kept
# running until wine_prefix_stop: otherwise each program run would start a
# server and Wine's system processes anew (seconds each), and those system
# processes would hold the output pipes of whatever started them, so that a
# test runner waiting for the end of a test's output would wait until they
# exit. Booting here starts them once, writing to the boot log.
wine_prefix_start() {
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/zandrop-wine.XXXXXX")
  export WINEPREFIX
  export WINEDEBUG=-all
  wineserver -p
  # No .NET or HTML engine: Wine would offer to download them.
  if ! WINEDLLOVERRIDES='mscoree,mshtml=' wineboot --init >"$WINEPREFIX/boot.log" 2>&1; then
    cat "$WINEPREFIX/boot.log" >&2
    echo "wineboot --init failed in $WINEPREFIX" >&2
    return 1
  fi
}

# Ends the prefix's server and every Windows process in it, and removes the
# prefix. Safe to call twice.
wine_prefix_stop() {
  [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] || return 0
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
