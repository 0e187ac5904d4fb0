# Shared part of the two Windows toolchains; the including file sets
# CMAKE_SYSTEM_PROCESSOR and KESTRIN_TRIPLET. The posix-thread compilers are
# used because the win32-thread ones have no std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER   ${KESTRIN_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRIN_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${KESTRIN_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KESTRIN_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
