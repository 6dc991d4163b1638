# Shared by the scripts: repository paths and small helpers.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="${QUENDRY_BUILD_DIR:-$ROOT/build}"
BUNDLE="$BUILD_DIR/Quendry.app"
ENGINE_DIR="$ROOT/shell/resources/engine"
UI_DIR="$ROOT/ui"
EXAMPLES_DIR="$ROOT/examples"

say() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

# Starts Xvfb when there is no display, for anything that opens a window.
ensure_display() {
  if [ -n "${DISPLAY:-}" ]; then return; fi
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
  trap 'kill "$XVFB_PID" 2>/dev/null' EXIT
}
