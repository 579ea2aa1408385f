# The functions that build and run a KAVRO program for the code of one study
# case. They serve the engine's own folders and any project that takes the
# engine in through add_subdirectory: the engine's files are found from this
# file's folder, the programs and runs land in the caller's build folders.

# kavro_add_case(NAME <program> SOURCES <case sources...>)
# Builds a KAVRO program from the engine, the program start and the code of
# one study case. The case's sources define KAVRO_CASE_ENTRIES(), the four
# entries that the program registers before it starts.
function(kavro_add_case)
  cmake_parse_arguments(KC "" "NAME" "SOURCES" ${ARGN})
  if(NOT KC_NAME)
    message(FATAL_ERROR "kavro_add_case: NAME is required")
  endif()
  cmake_path(GET CMAKE_CURRENT_FUNCTION_LIST_DIR PARENT_PATH engine_dir)
  add_executable(${KC_NAME} ${engine_dir}/runctl/main.cpp ${KC_SOURCES})
  target_link_libraries(${KC_NAME} PRIVATE kavro_engine)
endfunction()

# kavro_add_run(NAME <target> PROGRAM <program target> CASE_DIR <folder>
#               ANSWERS <file in CASE_DIR> [RESTART <file in CASE_DIR>])
# A target that builds the program and runs it stand-alone on the case's
# files in <build>/cases/<target>, the console dialogue answered from the
# answers file, and then, with RESTART, once more from the snapshot that run
# wrote, answered from that file; with the tests enabled, also a test that
# the case runs to its end (both times).
function(kavro_add_run)
  cmake_parse_arguments(KR "" "NAME;PROGRAM;CASE_DIR;ANSWERS;RESTART" "" ${ARGN})
  foreach(arg NAME PROGRAM CASE_DIR ANSWERS)
    if(NOT KR_${arg})
      message(FATAL_ERROR "kavro_add_run: ${arg} is required")
    endif()
  endforeach()
  # The run's settings but its working folder; -P comes last, after them.
  set(run_args -DPROGRAM=$<TARGET_FILE:${KR_PROGRAM}> -DCASE_DIR=${KR_CASE_DIR}
      -DANSWERS=${KR_ANSWERS})
  if(KR_RESTART)
    list(APPEND run_args -DRESTART=${KR_RESTART})
  endif()
  list(APPEND run_args -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/RunCase.cmake)
  add_custom_target(${KR_NAME}
                    COMMAND ${CMAKE_COMMAND} -DWORK_DIR=${CMAKE_BINARY_DIR}/cases/${KR_NAME}
                            ${run_args}
                    DEPENDS ${KR_PROGRAM} USES_TERMINAL VERBATIM)
  if(KAVRO_TESTS)
    add_test(NAME ${KR_NAME}
             COMMAND ${CMAKE_COMMAND} -DWORK_DIR=${CMAKE_BINARY_DIR}/cases/test-${KR_NAME}
                     ${run_args})
  endif()
endfunction()
