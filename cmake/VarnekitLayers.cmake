# One static library per folder under src/, linked one way only, lowest first
# (see src/CMakeLists.txt). Each library takes every .cpp and .h directly in its
# folder, so a new file joins its folder's library by being there.

# The warnings our own sources are held to; generated code is left alone.
function(varnekit_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wsuggest-override -Woverloaded-virtual
                                           -Wnon-virtual-dtor)
  if(VARNEKIT_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Before anything compiles, the includes are checked against the layers: a
# lower folder naming a header of a higher one fails the build. The check runs
# again only when a source or the script changed, so a build with nothing to do does nothing.
file(GLOB_RECURSE VARNEKIT_LAYER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp
  ${PROJECT_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layer_check.stamp
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-layers ${PROJECT_SOURCE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layer_check.stamp
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/check-layers ${VARNEKIT_LAYER_SOURCES}
  COMMENT "Checking that includes point down the layers"
  VERBATIM)
add_custom_target(varnekit_layer_check DEPENDS ${CMAKE_BINARY_DIR}/layer_check.stamp)

# A new header joins a globbed library when the glob runs again during a build,
# but moc's step only reruns for files it already knew: when the target's files
# change, its stamp goes, so it looks at them all again.
function(varnekit_moc_follows_sources target sources)
  set(source_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(previous_sources "")
  if(EXISTS ${source_list})
    file(READ ${source_list} previous_sources)
  endif()
  if(NOT previous_sources STREQUAL "${sources}")
    file(WRITE ${source_list} "${sources}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# varnekit_layer(<target> <folder under src/> [EXCLUDE <file>...] LINKS <what it builds on>...)
function(varnekit_layer target folder)
  cmake_parse_arguments(LAYER "" "" "EXCLUDE;LINKS" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  foreach(name ${LAYER_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${name})
  endforeach()
  add_library(${target} STATIC ${sources})
  varnekit_moc_follows_sources(${target} "${sources}")
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${target} PUBLIC QT_DEPRECATED_WARNINGS)
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
  add_dependencies(${target} varnekit_layer_check)
  varnekit_warnings(${target})
endfunction()
