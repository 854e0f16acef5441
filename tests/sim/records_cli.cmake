# Lap records through the tools and the game as a user runs them: kartloop-sim sets and keeps
# them, kartloop --records lists them, a damaged file is ignored with one line, and kartloop-shot
# draws the record's ghost and the map. Run with -DSIM=<kartloop-sim> -DSHOT=<kartloop-shot>
# -DGAME=<kartloop> -DDATA=<data folder> -DSCRATCH=<scratch folder>.

include(${CMAKE_CURRENT_LIST_DIR}/../cli_support.cmake)

file(REMOVE_RECURSE ${SCRATCH})
set(records ${SCRATCH}/data-home/kartloop/records)
set(race ${SIM} --data ${DATA} --autopilot --ticks 1800 --records ${records})

# Three laps: the first sets the record, each faster one beats it.
run_program(0 ${race})
string(REGEX MATCHALL "record [0-9]+\n" set "${out}")
list(LENGTH set count)
if(count LESS 1)
  message(FATAL_ERROR "no record set:\n${out}")
endif()
list(GET set -1 best)
string(REGEX MATCH "[0-9]+" best "${best}")
expect_match("${out}" "car 0 laps [0-9]+ best ${best} " "the record is the race's best lap")
file(GLOB files ${records}/*.rec)
list(LENGTH files count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "one file per course expected, found: ${files}")
endif()

# The same laps again beat nothing: the record was read back.
run_program(0 ${race})
if(out MATCHES "record [0-9]+")
  message(FATAL_ERROR "the kept record was beaten by the same laps:\n${out}")
endif()

# The table: the course's title line, the lap as the HUD shows it, the date.
math(EXPR hundredths "${best} * 1000 / 182")
math(EXPR seconds "${hundredths} / 100")
math(EXPR hundredths "${hundredths} % 100")
math(EXPR minutes "${seconds} / 60")
math(EXPR seconds "${seconds} % 60")
foreach(part minutes seconds hundredths)
  if(${part} LESS 10)
    set(${part} "0${${part}}")
  endif()
endforeach()
file(STRINGS ${DATA}/COURSE1.TXT title LIMIT_COUNT 1)
string(STRIP "${title}" title)
run_program(0 env XDG_DATA_HOME=${SCRATCH}/data-home ${GAME} --records)
expect_match("${out}" "\n${title} +${minutes}:${seconds}:${hundredths}  20[0-9][0-9]-[01][0-9]-[0-3][0-9] "
             "records table")

# kartloop-shot draws with the record (its line and its ghost) and the map.
run_program(0 ${SHOT} --data ${DATA} --out ${SCRATCH}/ghost.png --autopilot --ticks 620 --records
    ${records} --map)
run_program(0 ${SHOT} --data ${DATA} --out ${SCRATCH}/plain.png --autopilot --ticks 620)
file(SHA256 ${SCRATCH}/ghost.png with)
file(SHA256 ${SCRATCH}/plain.png without)
if(with STREQUAL without)
  message(FATAL_ERROR "--records and --map changed nothing in the picture")
endif()

# A damaged file: one line, no record, and the next record replaces it whole.
list(GET files 0 file)
execute_process(COMMAND truncate -s 100 ${file} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot cut ${file}")
endif()
run_program(0 env XDG_DATA_HOME=${SCRATCH}/data-home ${GAME} --records)
expect_match("${err}" "^[^\n]*\\.rec: lap record ignored: truncated\n$" "damaged file's line")
expect_match("${out}" "^No lap records yet" "damaged file's table")
run_program(0 ${race})
expect_match("${err}" "lap record ignored: truncated" "the race says it too")
expect_match("${out}" "record ${best}\n" "the damaged record is set again")
run_program(0 env XDG_DATA_HOME=${SCRATCH}/data-home ${GAME} --records)
expect_match("${out}" "\n${title} +${minutes}:${seconds}:${hundredths} " "replaced file")

# --records belongs to a race of the player's own.
run_program(2 ${SIM} --data ${DATA} --watch --records ${records})
file(REMOVE_RECURSE ${SCRATCH})
