# Cross build for 32-bit Windows: the shipped deliverables.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KESTRIN_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
