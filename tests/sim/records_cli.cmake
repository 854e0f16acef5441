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

# Ghosts: a record set by the tool under the name in kartloop.conf, exported by the tool and by
# the game alike, proved by the tool, and refused on another course or once changed.
set(alice ${SCRATCH}/alice)
file(MAKE_DIRECTORY ${alice}/config/kartloop)
file(WRITE ${alice}/config/kartloop/kartloop.conf "# who drives\nname = alice\n")
set(as_alice env XDG_CONFIG_HOME=${alice}/config XDG_DATA_HOME=${alice}/data)
run_program(0 ${as_alice} ${SIM} --data ${DATA} --autopilot --ticks 1800 --records
    ${alice}/data/kartloop/records)
string(REGEX MATCHALL "record [0-9]+" set "${out}")
list(GET set -1 best)
string(REGEX MATCH "[0-9]+" best "${best}")
run_program(0 ${as_alice} ${SIM} --data ${DATA} --export-ghost ${SCRATCH}/by-tool.kghost)
expect_match("${out}" "^alice's ghost, ${minutes}:${seconds}:${hundredths} on \"${title}\", is in .*by-tool.kghost\n$"
             "the tool says where the ghost is")
run_program(0 ${as_alice} ${GAME} --data ${DATA} --export-ghost ${SCRATCH}/by-game.kghost)
expect_match("${out}" "is in ${SCRATCH}/by-game.kghost\n$" "the game says where the ghost is")
file(SHA256 ${SCRATCH}/by-tool.kghost tool_ghost)
file(SHA256 ${SCRATCH}/by-game.kghost game_ghost)
if(NOT tool_ghost STREQUAL game_ghost)
  message(FATAL_ERROR "the tool and the game write the same record as different ghosts")
endif()
run_program(0 ${SIM} --data ${DATA} --check-ghost ${SCRATCH}/by-game.kghost)
expect_match("${out}" "^ghost ok 3 ${best} alice\n$" "the ghost proves")
run_program(1 ${SIM} --data ${DATA}/courses/docks --check-ghost ${SCRATCH}/by-game.kghost)
expect_match("${err}" "by-game.kghost: a ghost of \"${title}\"; this course is \"KARTLOOP course 3: the Docks[^\"]*\"\n$"
             "a ghost of another course")
# The claimed time, one byte past the header's 44th, raised by one tick.
file(READ ${SCRATCH}/by-game.kghost bytes HEX)
string(SUBSTRING "${bytes}" 88 2 low)
math(EXPR raised "0x${low} + 1" OUTPUT_FORMAT HEXADECIMAL)
string(REPLACE "0x" "" raised "${raised}")
string(LENGTH "${raised}" digits)
if(digits LESS 2)
  set(raised "0${raised}")
endif()
string(SUBSTRING "${bytes}" 0 88 before)
string(SUBSTRING "${bytes}" 90 -1 after)
string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${before}${raised}${after}")
math(EXPR claimed "${best} + 1")
execute_process(COMMAND printf "${escaped}" OUTPUT_FILE ${SCRATCH}/changed.kghost)
run_program(1 ${SIM} --data ${DATA} --check-ghost ${SCRATCH}/changed.kghost)
expect_match("${err}" "changed.kghost: its lap takes ${best} ticks when driven, not the ${claimed} it claims\n$"
             "a changed time")
# Nothing to export on a course without a record, and a course the data folder does not have.
run_program(1 ${as_alice} ${GAME} --data ${DATA} --export-ghost ${SCRATCH}/none.kghost docks)
expect_match("${err}" "^kartloop: no ghost written: this course has no lap record yet\n$" "no record")
run_program(2 ${GAME} --data ${DATA} --ghost ${SCRATCH}/by-game.kghost nowhere)
expect_match("${err}" "^kartloop: no course named 'nowhere'; the courses are: docks downs\n$"
             "unknown course")
file(REMOVE_RECURSE ${SCRATCH})
