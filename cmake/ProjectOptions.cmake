# Compiler settings shared by every target of the project.
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The project's own code: all warnings, and warnings are errors.
function(kestrin_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Targets that speak ANSI text in code page 936: string literals are stored
# in GBK while the sources stay UTF-8.
function(kestrin_gbk target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
endfunction()

# Targets that speak UTF-16 through the wide Windows API.
function(kestrin_unicode target)
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE)
endfunction()

# kestrin_library(NAME [UNICODE] SOURCES source... [LIBS library...]): a
# static library of the calling folder, whose headers its users include,
# built strictly; ANSI text in code page 936 unless UNICODE is given.
function(kestrin_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "UNICODE" "" "SOURCES;LIBS")
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  kestrin_strict(${name})
  if(ARG_UNICODE)
    kestrin_unicode(${name})
  else()
    kestrin_gbk(${name})
  endif()
endfunction()

if(WIN32)
  # No binary may need a mingw DLL beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
endif()
