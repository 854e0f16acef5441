# A replay draws the cross-hair it recorded: a race recorded by kartloop-sim with the pointer
# resting off the centre, replayed by kartloop-shot, gives the picture kartloop-shot draws of
# the same run with the same pointer; and a replay takes no pointer of its own (exit 2).
# Run with -DSIM=<kartloop-sim> -DSHOT=<kartloop-shot> -DDATA=<data folder> -DWORK=<scratch>.

include(${CMAKE_CURRENT_LIST_DIR}/../cli_support.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Right of the centre and low: the car steers and brakes, and the cross-hair is far from where
# a pointer at rest would put it.
set(pointer 700,250)
set(ticks 150)

run_program(0 ${SIM} --data ${DATA} --ticks ${ticks} --pointer ${pointer}
  --record ${WORK}/pointer.demo)
run_program(0 ${SHOT} --data ${DATA} --replay ${WORK}/pointer.demo --ticks ${ticks}
  --out ${WORK}/replayed.png --scale 1)
run_program(0 ${SHOT} --data ${DATA} --ticks ${ticks} --pointer ${pointer}
  --out ${WORK}/driven.png --scale 1)
file(SHA256 ${WORK}/replayed.png replayed)
file(SHA256 ${WORK}/driven.png driven)
if(NOT replayed STREQUAL driven)
  message(FATAL_ERROR "the replay's picture is not the run's: ${WORK}/replayed.png and "
                      "${WORK}/driven.png differ")
endif()

run_program(2 ${SHOT} --data ${DATA} --replay ${WORK}/pointer.demo --pointer ${pointer}
  --out ${WORK}/refused.png)
expect_match("${err}" "--replay takes its run from the demo" "--replay with --pointer")
if(EXISTS ${WORK}/refused.png)
  message(FATAL_ERROR "a refused shot wrote ${WORK}/refused.png")
endif()
