# GoogleTest from Debian's sources, built with the cross compiler. Tests run
# under Wine; scripts/test.sh owns the Wine environment (prefix, server,
# locale, display) and must be what starts ctest.
enable_testing()
set(KESTRIN_GTEST_SRC "/usr/src/googletest" CACHE PATH "GoogleTest sources")
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${KESTRIN_GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(KESTRIN_WINE "/usr/lib/wine/wine64" CACHE FILEPATH "Wine loader for the 64-bit test build")
# Only the 64-bit build can run here; the 32-bit build compiles the same tests.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${KESTRIN_WINE}")
  set(KESTRIN_RUN_TESTS ON)
else()
  set(KESTRIN_RUN_TESTS OFF)
endif()

# kestrin_test(name SOURCES ... LIBS ... [LABELS ...] [LAUNCHER command ...])
# A LAUNCHER command runs the test as: command <wine> <test program>. Either
# way tests/support/run_to_the_end.sh holds the run, so that a program that
# ends before all its tests have run fails.
function(kestrin_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;LAUNCHER" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  kestrin_strict(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
  if(KESTRIN_RUN_TESTS)
    # Every program runs to GoogleTest's closing line, or the test fails.
    add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/run_to_the_end.sh
                                  ${T_LAUNCHER} ${KESTRIN_WINE} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    if(T_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
  endif()
endfunction()
