# Sourced: gives the scripts an X display. Uses $DISPLAY when one answers; otherwise starts an Xvfb of our
# own (and only ours is stopped again by tarvik_stop_display).
tarvik_start_display() {
  TARVIK_OWN_XVFB=""
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 && [ "${TARVIK_FORCE_XVFB:-0}" != 1 ]; then
    return 0
  fi
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    TARVIK_OWN_XVFB=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 50); do
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    kill "$TARVIK_OWN_XVFB" 2>/dev/null; TARVIK_OWN_XVFB=""
  done
  echo "could not start Xvfb" >&2
  return 1
}

tarvik_stop_display() {
  if [ -n "${TARVIK_OWN_XVFB:-}" ]; then
    kill "$TARVIK_OWN_XVFB" 2>/dev/null || true
    wait "$TARVIK_OWN_XVFB" 2>/dev/null || true
    TARVIK_OWN_XVFB=""
  fi
}

# Saves a PNG of the whole screen.
tarvik_screenshot() {
  xwd -root -silent | /usr/bin/convert xwd:- "$1"
}
