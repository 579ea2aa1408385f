# cmake -DKAVRO_DIR=<engine> -DWORK_DIR=<scratch> -DCXX=<compiler>
#       -DGENERATOR=<generator> -P OutsideProject.cmake
# A user's own project that takes the engine in through add_subdirectory
# and builds and runs a case of its own with kavro_add_case and
# kavro_add_run: it configures without the engine's tests (and so without
# GoogleTest), builds, and the case runs to its end and writes its output.
foreach(var KAVRO_DIR WORK_DIR CXX GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "OutsideProject.cmake: ${var} is required")
  endif()
endforeach()

set(src ${WORK_DIR}/src)
set(bin ${WORK_DIR}/build)
file(MAKE_DIRECTORY ${src})
file(WRITE ${src}/CMakeLists.txt
     "cmake_minimum_required(VERSION 3.25)\n"
     "project(x)\n"
     "add_subdirectory(${KAVRO_DIR} kavro)\n"
     "kavro_add_case(NAME a SOURCES ${KAVRO_DIR}/examples/rl_circuit/rl_case.cpp)\n"
     "kavro_add_run(NAME run-a PROGRAM a CASE_DIR ${KAVRO_DIR}/examples/rl_circuit\n"
     "              ANSWERS answers)\n")

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${rc}):\n${out}${err}")
  endif()
endfunction()

# Configured afresh every time; what was compiled before may be kept.
step(${CMAKE_COMMAND} --fresh -S ${src} -B ${bin} -G ${GENERATOR}
     -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release)
file(STRINGS ${bin}/CMakeCache.txt tests_option REGEX "^KAVRO_TESTS:")
if(NOT tests_option STREQUAL "KAVRO_TESTS:BOOL=OFF")
  message(FATAL_ERROR "The engine's tests are on in a project of its user's: ${tests_option}")
endif()
if(EXISTS ${bin}/kavro/tests)
  message(FATAL_ERROR "The engine's tests were configured in a project of its user's")
endif()

file(REMOVE_RECURSE ${bin}/cases)
step(${CMAKE_COMMAND} --build ${bin} --target run-a --parallel 6)
set(out ${bin}/cases/run-a/rl_01.out)
if(NOT EXISTS ${out})
  message(FATAL_ERROR "The case's run wrote no output file ${out}")
endif()
file(STRINGS ${out} records)
list(LENGTH records n)
if(n LESS 10)
  message(FATAL_ERROR "The case's output file ${out} holds only ${n} records")
endif()
