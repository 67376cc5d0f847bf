# Makes the build tree's development key pair for update lists once: an existing pair is kept, so the
# program and the staged site go on agreeing across rebuilds.
set(private "${DIR}/update-private.pem")
set(public "${DIR}/update-public.pem")
if(EXISTS "${private}" AND EXISTS "${public}")
  return()
endif()
file(REMOVE "${private}" "${public}")
file(MAKE_DIRECTORY "${DIR}")
execute_process(COMMAND "${TOOL}" update keygen "${private}" "${public}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tarvik-data update keygen failed (${rc})")
endif()
