# Sourced by the scripts that run Windows programs under Wine: a throwaway
# Wine prefix with its server and system processes started, removed again at
# the end.
#
#   source scripts/wine_prefix.sh
#   trap wine_prefix_stop EXIT
#   wine_prefix_start            # exports WINEPREFIX and WINEDEBUG
#   wine program.exe ...

# Makes the prefix in a new temporary folder and boots it. Windows programs
# draw their windows with Wine's null driver, which needs no X server, unless
# WINE_PREFIX_DISPLAY=x11 asks for the X server of DISPLAY. The server is kept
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
  if [[ ${WINE_PREFIX_DISPLAY:-null} == null ]]; then
    # Wine's own desktop process keeps the driver it started with: the
    # server and the system processes are started again, writing to the boot
    # log, once the setting is in place.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wineserver -k
    wineserver -w
    wineserver -p
    wineboot >>"$WINEPREFIX/boot.log" 2>&1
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
