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
expect_match("${err}" "RACE.LST: No such file or directory\nFile RACE.LST not in current directory !!\n$"
             "missing data")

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

# Four drivers, each by its own autopilot, and three computer cars: seven cars, every one of
# them lapping, and the same lines from a second run.
run_tool(0 --data ${DATA} --drivers 4 --autopilot --ticks 20000)
set(first "${out}")
string(REGEX MATCHALL "car [0-9]+ laps [0-9]+ " cars "${first}")
list(LENGTH cars count)
if(NOT count EQUAL 7)
  message(FATAL_ERROR "seven cars expected:\n${first}")
endif()
foreach(slot RANGE 6)
  string(REGEX MATCH "\ncar ${slot} laps ([0-9]+) best [0-9]+ " line "\n${first}")
  if(NOT line OR CMAKE_MATCH_1 LESS 30)
    message(FATAL_ERROR "car ${slot} lapped fewer than 30 times:\n${first}")
  endif()
endforeach()
run_tool(0 --data ${DATA} --drivers 4 --autopilot --ticks 20000)
if(NOT out STREQUAL first)
  message(FATAL_ERROR "two runs of four drivers differ:\n${first}---\n${out}")
endif()

# Only the autopilot drives more than one car, and only in a race; one to four of them.
foreach(bad "--drivers;0;--autopilot" "--drivers;5;--autopilot" "--drivers;two;--autopilot")
  run_tool(2 --data ${DATA} ${bad})
  expect_match("${err}" "^kartloop-sim: bad driver count '[^']*' \\(1 to 4\\)\nusage: kartloop-sim"
               "${bad}")
endforeach()
foreach(bad "--drivers;2" "--drivers;2;--autopilot;--watch")
  run_tool(2 --data ${DATA} ${bad})
  expect_match("${err}" "^kartloop-sim: --drivers needs --autopilot in a race\nusage: kartloop-sim"
               "${bad}")
endforeach()
run_tool(2 --drivers)
expect_match("${err}" "usage: kartloop-sim" "--drivers without a count")
# The autopilot drives a race; a watch run has no car for it.
run_tool(2 --data ${DATA} --watch --autopilot)
expect_match("${err}" "^kartloop-sim: --autopilot drives a race, not --watch\nusage: kartloop-sim"
             "--watch --autopilot")

# Records: a new one is saved and said; the same run again has none to set. Where the records
# folder cannot be made the record is said not saved, and the run fails.
run_tool(0 --data ${DATA} --autopilot --ticks 600 --records ${SCRATCH}/records)
expect_match("${out}" "^record [0-9]+\ncar 0 " "a new record")
run_tool(0 --data ${DATA} --autopilot --ticks 600 --records ${SCRATCH}/records)
expect_match("${out}" "^car 0 " "no record the second time")
file(WRITE ${SCRATCH}/in-the-way "not a folder")
run_tool(1 --data ${DATA} --autopilot --ticks 600 --records ${SCRATCH}/in-the-way/records)
expect_match("${out}" "^record [0-9]+ not saved: ${SCRATCH}/in-the-way/records: Not a directory\n"
             "records folder in the way")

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

# Records the run of the arguments after WHAT and replays it: what MATCH finds in the report is
# the same both times (in recorded), and the replay is in step.
macro(expect_replayed_alike what match)
  run_tool(0 --data ${DATA} ${ARGN} --record ${SCRATCH}/race.demo)
  string(REGEX MATCH "${match}" recorded "${out}")
  run_tool(0 --data ${DATA} --replay ${SCRATCH}/race.demo)
  string(REGEX MATCH "${match}" replayed "${out}")
  if(NOT recorded OR NOT recorded STREQUAL replayed OR NOT out MATCHES "\nreplay ok [0-9]+\n$")
    message(FATAL_ERROR "${what} replays otherwise: ${recorded} / ${replayed}\n${out}")
  endif()
endmacro()

# A recorded race, of one driver or of four, replays as it ran.
foreach(drivers 1 4)
  expect_replayed_alike("${drivers} drivers" "state [0-9a-f]+" --drivers ${drivers} --autopilot
                        --ticks 600)
endforeach()

run_tool(1 --data ${DATA} --replay ${DATA}/RACE.LST)
expect_match("${err}" "RACE.LST: not a demo file" "foreign file")
foreach(bad "--replay;x.demo;--watch" "--replay;x.demo;--ticks;5" "--replay;x.demo;--autopilot"
            "--record" "--replay" "--pointer;1,2,3")
  run_tool(2 ${bad})
  expect_match("${err}" "usage: kartloop-sim" "${bad}")
endforeach()

# A race of laps runs to its end and prints each car's place, first place first, seven finished
# cars; its demo replays to the same places.
expect_replayed_alike("the race of laps" "\nplace 1 [^\n]*(\nplace [^\n]*)*" --autopilot --laps 1)
string(REGEX MATCHALL "place [0-9]+ car [0-9]+ time [0-9]+ best [0-9]+" places "${recorded}")
list(LENGTH places count)
if(NOT count EQUAL 7 OR NOT recorded MATCHES "^\nplace 1 car [0-9]+ time [0-9]+ best [0-9]+\n"
   OR NOT recorded MATCHES "\nplace 7 car [0-9]+ time [0-9]+ best [0-9]+$")
  message(FATAL_ERROR "seven places of finished cars expected:\n${recorded}")
endif()
# Resting at the centre the car never starts: the race waits its ticks out, the places as they
# stand, the player's without a time.
run_tool(0 --data ${DATA} --laps 2 --ticks 1500)
expect_match("${out}" "\nplace 7 car 0 time - best -\n$" "a race the player never drives")
foreach(bad "--laps;0" "--laps;100" "--laps;three")
  run_tool(2 --data ${DATA} --autopilot ${bad})
  expect_match("${err}" "^kartloop-sim: bad lap count '[^']*' \\(1 to 99\\)\nusage: kartloop-sim"
               "${bad}")
endforeach()
run_tool(2 --data ${DATA} --watch --laps 3)
expect_match("${err}" "^kartloop-sim: --laps is a race's\nusage" "--laps in watch mode")
