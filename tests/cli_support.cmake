# What the command-line tests share (include it): run a program expecting its exit code, and
# match what it printed.

# run_program(<exit code> <command> [<argument>...]): fails unless the command exits with that
# code; leaves what it printed in out and err. It runs in CLI_WORKING_DIRECTORY when that is set.
function(run_program expected_rc)
  if(NOT DEFINED CLI_WORKING_DIRECTORY)
    set(CLI_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${CLI_WORKING_DIRECTORY}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_match text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: no match for '${pattern}' in:\n${text}")
  endif()
endfunction()
