# The data built into the program: the example TextBrushes made from resources/brushes.txt
# and the splash picture, both made at build time by the programs in tools/.
set(generated_dir ${CMAKE_BINARY_DIR}/generated)
set(brush_dir ${generated_dir}/brushes)
set(brush_table ${CMAKE_SOURCE_DIR}/resources/brushes.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${brush_table})

# The first cell of every table line that is not a comment is a brush's file name.
file(STRINGS ${brush_table} brush_lines REGEX "^[^#].*[|]")
set(brush_files)
foreach(line IN LISTS brush_lines)
  string(REGEX REPLACE "[ \t]*[|].*$" "" file_name "${line}")
  list(APPEND brush_files ${brush_dir}/${file_name})
endforeach()

add_custom_command(
  OUTPUT ${brush_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${brush_dir}
  COMMAND makebrushes ${brush_table} ${brush_dir}
  DEPENDS makebrushes ${brush_table}
  COMMENT "Making the example TextBrushes"
  VERBATIM)

set(splash_bmp ${generated_dir}/A.bmp)
add_custom_command(
  OUTPUT ${splash_bmp}
  COMMAND makesplash ${splash_bmp}
  DEPENDS makesplash
  COMMENT "Painting the splash picture"
  VERBATIM)

add_custom_target(builtin_content ALL DEPENDS ${brush_files} ${splash_bmp})
