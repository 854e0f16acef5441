# The game's command line as a user types it: the exit codes, what goes to which stream, and a
# data folder that the game really reads. Run with -DGAME=<kartloop> -DDATA=<data folder>
# -DSCRATCH=<scratch folder>.

function(run_game expected_rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    --unset=DISPLAY --unset=WAYLAND_DISPLAY ${GAME} ${ARGN}
    WORKING_DIRECTORY ${SCRATCH}/start RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 60)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "kartloop ${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_match text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: no match for '${pattern}' in:\n${text}")
  endif()
endfunction()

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
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
  --unset=DISPLAY --unset=WAYLAND_DISPLAY ${GAME} --data ${SCRATCH}/scenery-only
  WORKING_DIRECTORY ${SCRATCH}/start RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 60)
expect_match("${err}" "File COURSE1.TXT not in current directory" "data folder read")

# A demo to play that is not there stops the game before its window, and says which and why;
# the path is the one given, from where the game was started, not from the data folder.
run_game(1 --data ${DATA} --play missing.demo)
expect_match("${err}" "Cannot replay ${SCRATCH}/start/missing.demo: No such file or directory"
             "missing demo")
