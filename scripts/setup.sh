#!/usr/bin/env bash
# Installs every package the build and the tests need, then builds SQLite and
# minizip for both Windows targets from Debian's source packages.
# Everything downloaded or built is cached outside the work tree, so a second
# run neither downloads nor rebuilds anything.
set -euo pipefail

CACHE_DIR="${KESTRIN_CACHE:-/var/cache/kestrin}"
DEPS_DIR="$CACHE_DIR/deps"
PACKAGES=(
  cmake ninja-build make file
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  wine64 xvfb x11-utils imagemagick fonts-wqy-microhei
  googletest tcl libz-mingw-w64-dev
  dpkg-dev libcpp-httplib-dev g++ locales zlib1g-dev python3
  libssl-dev pkg-config
  nsis nsis-common
  # scripts/run.sh drives the program on a virtual display
  xdotool
)

log() { printf '[setup] %s\n' "$*"; }

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get source needs a deb-src entry for the same Debian suites the machine uses.
ensure_deb_src() {
  if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  local src=/etc/apt/sources.list.d/debian.sources
  [ -f "$src" ] || { log "no $src to derive a deb-src entry from"; return 1; }
  log "adding deb-src entries"
  sed 's/^Types: deb$/Types: deb-src/' "$src" | as_root tee /etc/apt/sources.list.d/kestrin-src.sources >/dev/null
  as_root apt-get update -qq
}

# Fetches a source package; when the newest version's files are not on the
# mirror, falls back to the other versions the source lists know.
apt_source() {
  local pkg=$1
  (cd "$CACHE_DIR/src" && apt-get source -qq "$pkg" >/dev/null 2>&1) && return 0
  local v
  for v in $(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2}' | sort -ru); do
    log "retrying $pkg at version $v"
    (cd "$CACHE_DIR/src" && rm -f "${pkg}"_* && apt-get source -qq "$pkg=$v" >/dev/null 2>&1) && return 0
  done
  log "could not fetch the source package $pkg"; return 1
}

fetch_sources() {
  mkdir -p "$CACHE_DIR/src"
  if ! ls -d "$CACHE_DIR"/src/sqlite3-*/ >/dev/null 2>&1; then
    ensure_deb_src
    apt_source sqlite3
  fi
  if ! ls -d "$CACHE_DIR"/src/zlib-*/ >/dev/null 2>&1; then
    ensure_deb_src
    apt_source zlib
  fi
  SQLITE_SRC=$(ls -d "$CACHE_DIR"/src/sqlite3-*/ | head -n1)
  ZLIB_SRC=$(ls -d "$CACHE_DIR"/src/zlib-*/ | head -n1)
}

make_amalgamation() {
  [ -f "$DEPS_DIR/sqlite/sqlite3.c" ] && return 0
  log "building the SQLite amalgamation"
  local work="$CACHE_DIR/sqlite-build"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && "$SQLITE_SRC/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
  mkdir -p "$DEPS_DIR/sqlite"
  cp "$work/sqlite3.c" "$work/sqlite3.h" "$DEPS_DIR/sqlite/"
  rm -rf "$work"
}

# Builds libsqlite3.a and libminizip.a for one mingw triplet.
build_static_libs() {
  local triplet=$1 out="$DEPS_DIR/$1"
  [ -f "$out/lib/libsqlite3.a" ] && [ -f "$out/include/minizip/zip.h" ] && return 0
  log "building SQLite and minizip for $triplet"
  local cc="$triplet-gcc-posix" obj="$out/obj"
  rm -rf "$out" && mkdir -p "$obj" "$out/lib" "$out/include/minizip"
  "$cc" -O2 -c "$DEPS_DIR/sqlite/sqlite3.c" -o "$obj/sqlite3.o" \
    -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0
  "$triplet-ar" rcs "$out/lib/libsqlite3.a" "$obj/sqlite3.o"
  cp "$DEPS_DIR/sqlite/sqlite3.h" "$out/include/"
  local mz="$ZLIB_SRC/contrib/minizip"
  # zip.c too: the tests write packages of their own.
  for f in unzip zip ioapi iowin32; do
    "$cc" -O2 -c "$mz/$f.c" -o "$obj/$f.o" -I"$mz" -w
  done
  "$triplet-ar" rcs "$out/lib/libminizip.a" "$obj/unzip.o" "$obj/zip.o" "$obj/ioapi.o" "$obj/iowin32.o"
  cp "$mz/unzip.h" "$mz/zip.h" "$mz/ioapi.h" "$mz/iowin32.h" "$out/include/minizip/"
  rm -rf "$obj"
}

# Wine takes code page 936 from the locale name alone, but it names files in
# the Unix charset of the locale: without a real zh_CN.UTF-8 locale every
# non-ASCII file name fails.
ensure_chinese_locale() {
  locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$' && return 0
  log "generating the zh_CN.UTF-8 locale"
  as_root sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
}

install_packages
ensure_chinese_locale
fetch_sources
make_amalgamation
build_static_libs i686-w64-mingw32
build_static_libs x86_64-w64-mingw32
log "dependencies ready in $DEPS_DIR"
