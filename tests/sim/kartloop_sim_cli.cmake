# kartloop-sim as a user runs it: usage and exit codes, a missing data file, and two runs of the
# same command printing the same report, and demos. Run with -DTOOL=<kartloop-sim>
# -DDATA=<data folder> -DSCRATCH=<empty folder> -DDEMOS=<committed demos>.

include(${CMAKE_CURRENT_LIST_DIR}/../cli_support.cmake)

macro(run_tool expected_rc)
  run_program(${expected_rc} ${TOOL} ${ARGN})
endmacro()

run_tool(0 --help)
expect_match("${out}" "^usage: kartloop-sim" "--help")

foreach(bad "--frobnicate" "--ticks;abc" "--ticks;-1" "--ticks" "--data")
  run_tool(2 ${bad})
  expect_match("${err}" "usage: kartloop-sim" "${bad}")
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
run_tool(1 --data ${SCRATCH})
expect_match("${err}" "Error!: File [A-Z0-9]+\\.[A-Z]+ not in current directory !!" "missing data")

run_tool(0 --data ${DATA} --autopilot --ticks 600)
set(first "${out}")
expect_match("${first}" "^car 0 laps [0-9]+ best [-0-9]+ x [0-9]+ z [0-9]+ heading [0-9]+ speed -?[0-9]+\n"
             "race report")
expect_match("${first}" "car 6 laps [0-9]+ best [-0-9]+ x -?[0-9]+ z -?[0-9]+" "race report")
expect_match("${first}" "\nstate [0-9a-f]+\n$" "state line")
run_tool(0 --data ${DATA} --autopilot --ticks 600)
if(NOT out STREQUAL first)
  message(FATAL_ERROR "two runs differ:\n${first}---\n${out}")
endif()

run_tool(0 --data ${DATA} --watch --ticks 600)
expect_match("${out}" "^car 1 " "watch report starts at slot 1")
expect_match("${out}" "car 7 laps" "watch report")

# Demos: the committed ones replay in step, a recording replays as it ran, a changed one is
# caught, and a demo run takes nothing else from the command line.
foreach(demo autopilot_race watch_run)
  run_tool(0 --data ${DATA} --replay ${DEMOS}/${demo}.demo)
  expect_match("${out}" "\nreplay ok [0-9]+\n$" "${demo}")
endforeach()
run_tool(3 --data ${DATA} --replay ${DEMOS}/out_of_step.demo)
expect_match("${out}" "\nreplay out of step at tick 182\n$" "changed demo")

run_tool(0 --data ${DATA} --autopilot --ticks 600 --record ${SCRATCH}/race.demo)
string(REGEX MATCH "state [0-9a-f]+" recorded "${out}")
run_tool(0 --data ${DATA} --replay ${SCRATCH}/race.demo)
string(REGEX MATCH "state [0-9a-f]+" replayed "${out}")
if(NOT recorded STREQUAL replayed OR NOT out MATCHES "\nreplay ok 600\n$")
  message(FATAL_ERROR "the recording replays otherwise: ${recorded} / ${replayed}\n${out}")
endif()

run_tool(1 --data ${DATA} --replay ${DATA}/RACE.LST)
expect_match("${err}" "RACE.LST: not a demo file" "foreign file")
foreach(bad "--replay;x.demo;--watch" "--replay;x.demo;--ticks;5" "--replay;x.demo;--autopilot"
            "--record" "--replay" "--pointer;1,2,3")
  run_tool(2 ${bad})
  expect_match("${err}" "usage: kartloop-sim" "${bad}")
endforeach()
