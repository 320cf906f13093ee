# artkit_generator(<target> SOURCES <files...> OUTPUTS <pack names...>)
#
# Builds an art generator linked with artkit and runs it as
#   <target> ${ZU_PACK_DIR} ${CMAKE_BINARY_DIR}/review/<target>
# so it writes the named pack files (announced to the pack) and its contact
# sheets for review. Include this file from a generator's CMakeLists.txt:
#   include(${CMAKE_SOURCE_DIR}/tools/artkit/generator.cmake)
include_guard(GLOBAL)

function(artkit_generator target)
  cmake_parse_arguments(GEN "" "" "SOURCES;OUTPUTS" ${ARGN})
  if(NOT GEN_SOURCES OR NOT GEN_OUTPUTS)
    message(FATAL_ERROR "artkit_generator(${target}) needs SOURCES and OUTPUTS")
  endif()
  add_executable(${target} ${GEN_SOURCES})
  target_link_libraries(${target} PRIVATE artkit)
  set(outputs)
  foreach(name ${GEN_OUTPUTS})
    list(APPEND outputs ${ZU_PACK_DIR}/${name})
  endforeach()
  set(review_dir ${CMAKE_BINARY_DIR}/review/${target})
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${review_dir}
    COMMAND ${target} ${ZU_PACK_DIR} ${review_dir}
    DEPENDS ${target}
    COMMENT "Generating ${GEN_OUTPUTS}"
    VERBATIM)
  add_custom_target(${target}_files DEPENDS ${outputs})
  zu_add_pack_files(${target}_files ${outputs})
endfunction()
