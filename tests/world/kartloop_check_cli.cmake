# kartloop-check as a course author runs it: usage and exit codes, and the shipped course clean
# with its map written (the problems themselves are the unit tests' table). Run with
# -DTOOL=<kartloop-check> -DDATA=<data folder> -DSCRATCH=<scratch folder>.

include(${CMAKE_CURRENT_LIST_DIR}/../cli_support.cmake)

run_program(0 ${TOOL} --help)
expect_match("${out}" "^usage: kartloop-check DIR" "--help")

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/empty)
foreach(bad "" "--frobnicate" "--map" "${DATA};${DATA}" "${SCRATCH}/not-there")
  run_program(2 ${TOOL} ${bad})
  expect_match("${err}" "kartloop-check: " "bad arguments '${bad}'")
endforeach()

run_program(1 ${TOOL} ${SCRATCH}/empty)
expect_match("${out}"
  "^RACE.LST:1:1: a data file is missing or cannot be read \\(No such file or directory\\)"
  "empty folder")

# A map asked for where a FIFO stands: the FIFO is left alone, and the tool says why and fails.
execute_process(COMMAND mkfifo ${SCRATCH}/pipe RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
run_program(1 ${TOOL} ${DATA} --map ${SCRATCH}/pipe)
expect_match("${err}" "^kartloop-check: ${SCRATCH}/pipe: is a FIFO\n$" "map onto a FIFO")
expect_match("${out}" "\n0 problems, [0-9]+ notes\n$" "the course itself is clean")

run_program(0 ${TOOL} ${DATA} --map ${SCRATCH}/map.png)
expect_match("${out}" "\n0 problems, [0-9]+ notes\n$" "shipped course")
# The PNG signature, then the header chunk's width and height: 82 cells of 8 pixels.
file(READ ${SCRATCH}/map.png head LIMIT 24 HEX)
expect_match("${head}" "^89504e470d0a1a0a0000000d4948445200000290" "map width")
expect_match("${head}" "00000290$" "map height")

