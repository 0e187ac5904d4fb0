# SQLite and minizip are built by scripts/setup.sh from Debian's source
# packages into a cache outside the work tree; zlib comes with mingw.
set(KESTRIN_DEPS_DIR "/var/cache/kestrin/deps" CACHE PATH "Prebuilt dependencies")
set(_deps "${KESTRIN_DEPS_DIR}/${KESTRIN_TRIPLET}")
if(NOT EXISTS "${_deps}/lib/libsqlite3.a" OR NOT EXISTS "${_deps}/lib/libminizip.a")
  message(FATAL_ERROR "Dependencies missing in ${_deps}: run scripts/setup.sh first")
endif()

find_library(KESTRIN_ZLIB NAMES libz.a z REQUIRED)

add_library(sqlite3 STATIC IMPORTED GLOBAL)
set_target_properties(sqlite3 PROPERTIES
  IMPORTED_LOCATION "${_deps}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include")

add_library(zlib STATIC IMPORTED GLOBAL)
set_target_properties(zlib PROPERTIES IMPORTED_LOCATION "${KESTRIN_ZLIB}")

add_library(minizip STATIC IMPORTED GLOBAL)
set_target_properties(minizip PROPERTIES
  IMPORTED_LOCATION "${_deps}/lib/libminizip.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include/minizip"
  INTERFACE_LINK_LIBRARIES zlib)
