# Skins, icons and placeholder pages drawn at build time by the Python skin
# scripts with ImageMagick; resource scripts pick them up from their folder.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# Debian's ImageMagick first: the program of that name elsewhere on PATH may
# be a wrapper.
find_program(KESTRIN_CONVERT convert PATHS /usr/bin NO_DEFAULT_PATH)
find_program(KESTRIN_CONVERT convert REQUIRED)
# The drawing helpers every skin script imports.
set(KESTRIN_SKIN_HELPERS ${PROJECT_SOURCE_DIR}/qarnplatform/res/make_skins.py)

# kestrin_drawn_pictures(TARGET SCRIPT script FOLDER folder COMMENT text
#                        FILES_VARIABLE variable PICTURES name...)
# TARGET draws the named pictures into FOLDER with SCRIPT (a path relative to
# the calling folder); VARIABLE receives their full paths, for the
# OBJECT_DEPENDS of the resource scripts that include them.
function(kestrin_drawn_pictures target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SCRIPT;FOLDER;COMMENT;FILES_VARIABLE" "PICTURES")
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE)
  list(TRANSFORM ARG_PICTURES PREPEND ${ARG_FOLDER}/ OUTPUT_VARIABLE files)
  add_custom_command(
    OUTPUT ${files}
    # A fixed date: ImageMagick otherwise stamps each picture with the time it
    # was drawn, and two builds of one tree would carry different resources.
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${Python3_EXECUTABLE} ${script} ${ARG_FOLDER} ${KESTRIN_CONVERT}
    DEPENDS ${script} ${KESTRIN_SKIN_HELPERS}
    COMMENT ${ARG_COMMENT}
    VERBATIM)
  add_custom_target(${target} DEPENDS ${files})
  set(${ARG_FILES_VARIABLE} ${files} PARENT_SCOPE)
endfunction()
