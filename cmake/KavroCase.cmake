# kavro_add_case(NAME <program> SOURCES <case sources...>)
# Builds a KAVRO program from the engine, the program start and the code of
# one study case. The case's sources register its four entries.
function(kavro_add_case)
  cmake_parse_arguments(KC "" "NAME" "SOURCES" ${ARGN})
  if(NOT KC_NAME)
    message(FATAL_ERROR "kavro_add_case: NAME is required")
  endif()
  add_executable(${KC_NAME} ${PROJECT_SOURCE_DIR}/runctl/main.cpp ${KC_SOURCES})
  target_link_libraries(${KC_NAME} PRIVATE kavro_engine)
endfunction()
