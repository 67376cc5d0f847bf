# Shared by the tarvik-data test scripts: a fresh WORK folder and run_tool(expect_ok args...), which runs
# the tool (under the emulator in a cross build) and leaves its standard output in `last_output` and all it
# printed in `last_error`.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run_tool expect_ok)
  execute_process(COMMAND ${EMULATOR} "${TOOL}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY "${WORK}")
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "tarvik-data ${ARGN} failed (${rc}): ${out}${err}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "tarvik-data ${ARGN} succeeded on bad input")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
  set(last_error "${out}${err}" PARENT_SCOPE)
endfunction()
