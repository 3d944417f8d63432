# Sourced by the window tests: a private Xvfb with openbox on it, so that one test's windows
# neither meet another's nor lack the focus their keys need.
#   start_private_display WORK   exports DISPLAY; Xvfb's and openbox's logs go to WORK
#   stop_private_display         ends both; safe to call at any point, even before a start

start_private_display() {
  local work=$1 number
  private_display=""
  for number in $(seq 70 99); do
    if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
      private_display=":$number"
      break
    fi
  done
  [ -n "$private_display" ] || { echo "no free X display"; exit 1; }
  Xvfb "$private_display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  private_xvfb=$!
  export DISPLAY=$private_display
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break || sleep 0.2; done
  openbox >"$work/openbox.log" 2>&1 &
  private_openbox=$!
  # A window mapped while the manager takes over the screen may never be answered: wait until
  # it announces its desktops on the root window.
  for _ in $(seq 300); do xdotool get_num_desktops >/dev/null 2>&1 && break || sleep 0.1; done
}

stop_private_display() {
  [ -n "${private_openbox:-}" ] && kill "$private_openbox" 2>/dev/null || true
  [ -n "${private_xvfb:-}" ] && kill "$private_xvfb" 2>/dev/null || true
}
