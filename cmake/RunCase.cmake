# cmake -DPROGRAM=<program> -DCASE_DIR=<folder> -DWORK_DIR=<folder> -DANSWERS=<file>
#       [-DRESTART=<file>] -P RunCase.cmake
# Copies a case's files into the working folder and runs the program there
# stand-alone, its dialogue answered from the answers file; with RESTART it
# runs the program a second time there, answered from that file (a start
# from the snapshot the first run wrote). Fails when a run ends abnormally.
foreach(var PROGRAM CASE_DIR WORK_DIR ANSWERS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunCase.cmake: ${var} is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB case_files ${CASE_DIR}/*)
file(COPY ${case_files} DESTINATION ${WORK_DIR})
function(run_case answers)
  execute_process(COMMAND ${PROGRAM} -startup:alone
                  INPUT_FILE ${CASE_DIR}/${answers}
                  WORKING_DIRECTORY ${WORK_DIR}
                  OUTPUT_VARIABLE out
                  ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  message("${out}${err}")
  if(NOT rc EQUAL 0 OR out MATCHES "ERROR: Abnormal termination")
    message(FATAL_ERROR "The case did not run to its end (status ${rc}).")
  endif()
endfunction()
run_case(${ANSWERS})
if(DEFINED RESTART)
  run_case(${RESTART})
endif()
message(STATUS "The run's files are in ${WORK_DIR}")
