# kartloop-check as a course author runs it: usage and exit codes, and the shipped course clean
# with its map written (the problems themselves are the unit tests' table). Run with
# -DTOOL=<kartloop-check> -DDATA=<data folder> -DSCRATCH=<scratch folder>.

function(run_tool expected_rc)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "kartloop-check ${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_match text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: no match for '${pattern}' in:\n${text}")
  endif()
endfunction()

run_tool(0 --help)
expect_match("${out}" "^usage: kartloop-check DIR" "--help")

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/empty)
foreach(bad "" "--frobnicate" "--map" "${DATA};${DATA}" "${SCRATCH}/not-there")
  run_tool(2 ${bad})
  expect_match("${err}" "kartloop-check: " "bad arguments '${bad}'")
endforeach()

run_tool(1 ${SCRATCH}/empty)
expect_match("${out}" "a data file is missing or cannot be read" "empty folder")

run_tool(0 ${DATA} --map ${SCRATCH}/map.png)
expect_match("${out}" "\n0 problems, [0-9]+ notes\n$" "shipped course")
# The PNG signature, then the header chunk's width and height: 82 cells of 8 pixels.
file(READ ${SCRATCH}/map.png head LIMIT 24 HEX)
expect_match("${head}" "^89504e470d0a1a0a0000000d4948445200000290" "map width")
expect_match("${head}" "00000290$" "map height")

