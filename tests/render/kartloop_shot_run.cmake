# Runs kartloop-shot as a user would: a shot of the shipped course at scale 3, and the exit
# codes of bad arguments (2) and of a folder without the data files (1).
function(run expected)
  execute_process(COMMAND ${SHOT} ${ARGN} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT code EQUAL expected)
    message(FATAL_ERROR "kartloop-shot ${ARGN}: exit ${code}, expected ${expected}\n${err}")
  endif()
  set(last_error "${err}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${WORK})
set(png ${WORK}/shot.png)
file(REMOVE ${png})
run(0 --data ${DATA} --out ${png} --ticks 20 --autopilot --scale 3 --sound-buffer)
file(READ ${png} header LIMIT 24 HEX)
# PNG signature, then the IHDR chunk: width 1200 (0x4b0), height 600 (0x258).
if(NOT header STREQUAL "89504e470d0a1a0a0000000d49484452000004b000000258")
  message(FATAL_ERROR "not a 1200 x 600 PNG: ${header}")
endif()

run(0 --help)
run(2 --out ${png} --scale 0)
if(NOT last_error MATCHES "usage: kartloop-shot")
  message(FATAL_ERROR "no usage for a bad scale: ${last_error}")
endif()
run(2 --data ${DATA})
file(MAKE_DIRECTORY ${WORK}/empty)
run(1 --data ${WORK}/empty --out ${png})
# The reader names the file it missed; the tool then says what the game's box would.
if(NOT last_error MATCHES "empty/RACE.LST: No such file or directory\nFile RACE.LST not in")
  message(FATAL_ERROR "no message for the missing data: ${last_error}")
endif()
run(1 --data ${WORK}/no-such-folder --out ${png})
