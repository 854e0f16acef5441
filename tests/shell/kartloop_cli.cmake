# The game's command line as a user types it: the exit codes, what goes to which stream, and a
# data folder that the game really reads. Run with -DGAME=<kartloop> -DDATA=<data folder>
# -DDEMOS=<folder of the committed demos> -DSCRATCH=<scratch folder>.

include(${CMAKE_CURRENT_LIST_DIR}/../cli_support.cmake)

set(CLI_WORKING_DIRECTORY ${SCRATCH}/start)
macro(run_game expected_rc)
  run_program(${expected_rc} ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen
    SDL_AUDIODRIVER=dummy --unset=DISPLAY --unset=WAYLAND_DISPLAY ${GAME} ${ARGN})
endmacro()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/start ${SCRATCH}/scenery-only)

run_game(0 --help)
expect_match("${out}" "^usage: kartloop " "--help")
run_game(0 --version)
expect_match("${out}" "^kartloop [0-9]+\\.[0-9]+\\.[0-9]+\n$" "--version")

foreach(bad "--frobnicate" "--data" "extra" "--record;a.demo;--play;b.demo" "--play")
  run_game(2 ${bad})
  expect_match("${err}" "usage: kartloop " "${bad}")
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "${bad} printed on stdout: ${out}")
  endif()
endforeach()

run_game(1 --data ${SCRATCH}/missing)
expect_match("${err}" "cannot use data folder '.*/missing': No such file or directory" "no folder")

# The folder holds the scenery but no course: the game must stop at the course, which it can
# only reach by reading RACE.LST from the folder given, not from the empty current folder.
file(COPY ${DATA}/RACE.LST DESTINATION ${SCRATCH}/scenery-only)
run_game(1 --data ${SCRATCH}/scenery-only)
expect_match("${err}" "File COURSE1.TXT not in current directory" "data folder read")

# A demo to play that is not there stops the game before its window, and says which and why.
run_game(1 --data ${DATA} --play missing.demo)
expect_match("${err}" "Cannot replay missing.demo: No such file or directory" "missing demo")

# Nothing changes the current folder: the demo is read from where the game was started and the
# course from the data folder, so the shipped course's demo is refused as one of another course.
file(COPY ${DEMOS}/watch_run.demo DESTINATION ${SCRATCH}/start)
run_game(1 --data ${DATA}/courses/docks --play watch_run.demo)
expect_match("${err}" "Cannot replay watch_run.demo: the demo was recorded on another course"
             "demo beside the start, course in the data folder")
