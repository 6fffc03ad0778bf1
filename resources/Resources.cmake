# The data built into the program, made at build time by the programs in tools/: the
# example TextBrushes from resources/brushes.txt and the splash picture, each packed into a
# store inside a BMP, and the two store pictures compiled into the shell as Qt resources
# (:/stores/content.bmp and :/stores/core.bmp).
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

set(content_store ${generated_dir}/stores/content.bmp)
add_custom_command(
  OUTPUT ${content_store}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${generated_dir}/stores
  COMMAND packstore ${content_store} --method 1 --path tbh ${brush_files}
  DEPENDS packstore ${brush_files}
  COMMENT "Packing the example TextBrushes into their store"
  VERBATIM)

set(core_store ${generated_dir}/stores/core.bmp)
add_custom_command(
  OUTPUT ${core_store}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${generated_dir}/stores
  COMMAND packstore ${core_store} --method 1 ${splash_bmp}
  DEPENDS packstore ${splash_bmp}
  COMMENT "Packing the splash picture into its store"
  VERBATIM)

# In a static library the resources go into an object library that every program linking
# the shell takes whole, so they are registered without Q_INIT_RESOURCE.
qt_add_resources(shell builtin_stores
  PREFIX /stores
  BASE ${generated_dir}/stores
  FILES ${content_store} ${core_store})
