# The steps the screenshot scripts share; sourced by them once ROOT is set.
# Pictures go to build/x64/screenshots/, for people to look at.

BUILD=${KESTRIN_BUILD:-$ROOT/build}/x64
OUT=$BUILD/screenshots

# screenshots_begin TARGET...: builds the programs to be shown and starts the
# Wine environment on the virtual display (stopped when the script ends).
screenshots_begin() {
  local target
  for target in "$@"; do cmake --build "$BUILD" --target "$target" >/dev/null; done
  mkdir -p "$OUT"
  # shellcheck source=wine_env.sh
  source "$ROOT/scripts/wine_env.sh"
  trap wine_env_stop EXIT
  wine_env_start "$BUILD"
}

# shoot NAME CROP SECONDS PROGRAM [ARGUMENT...]: runs the program, gives its
# window the seconds to show, saves that crop of the screen (empty: all of
# it) as NAME.png and waits for the program to end.
shoot() {
  local name=$1 crop=$2 seconds=$3
  shift 3
  "$WINE_LOADER" "$@" </dev/null >/dev/null 2>&1 &
  local pid=$!
  sleep "$seconds"
  if [ -n "$crop" ]; then
    /usr/bin/import -window root -crop "$crop" +repage "$OUT/$name.png"
  else
    /usr/bin/import -window root "$OUT/$name.png"
  fi
  wait "$pid" || true
  echo "$OUT/$name.png"
}
