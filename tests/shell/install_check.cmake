# Installs the build into a scratch DESTDIR and checks what the desktop needs: the program and
# its launcher, the courses, the desktop entry with its icon and course actions, the hicolor icons, the metainfo (validated) and
# the manual page.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${SCRATCH})
set(ENV{DESTDIR} ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
  RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
set(root ${SCRATCH}/usr)

foreach(file bin/kartloop libexec/kartloop/kartloop share/kartloop/COURSE1.TXT
             share/applications/kartloop.desktop share/man/man6/kartloop.6
             share/metainfo/io.github.kartloop.kartloop.metainfo.xml
             share/mime/packages/kartloop.xml)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(STRINGS ${root}/share/applications/kartloop.desktop entry)
foreach(line "Icon=kartloop" "Exec=/usr/bin/kartloop %f" "MimeType=application/x-kartloop-ghost;")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the desktop entry lacks ${line}: ${entry}")
  endif()
endforeach()

# Every course with its sounds, one desktop action each, and the launcher playing it by name.
file(GLOB courses LIST_DIRECTORIES true RELATIVE ${SOURCE}/data/courses ${SOURCE}/data/courses/*)
foreach(course ${courses})
  foreach(file COURSE1.TXT RACE.LST car.wav impact.wav)
    if(NOT EXISTS ${root}/share/kartloop/courses/${course}/${file})
      message(FATAL_ERROR "course ${course} installed without ${file}")
    endif()
  endforeach()
  if(NOT "[Desktop Action ${course}]" IN_LIST entry OR NOT "Exec=/usr/bin/kartloop ${course}" IN_LIST entry)
    message(FATAL_ERROR "the desktop entry has no action for ${course}: ${entry}")
  endif()
  execute_process(COMMAND ${root}/bin/kartloop ${course} --version RESULT_VARIABLE ran OUTPUT_QUIET)
  if(NOT ran EQUAL 0)
    message(FATAL_ERROR "the launcher does not start course ${course}: exit ${ran}")
  endif()
endforeach()
execute_process(COMMAND ${root}/bin/kartloop no-such-course RESULT_VARIABLE ran ERROR_VARIABLE said)
if(NOT ran EQUAL 2 OR NOT said MATCHES "no course named 'no-such-course'")
  message(FATAL_ERROR "the launcher took an unknown course: exit ${ran}, ${said}")
endif()

# A demo named on the launcher's line is the player's file: the game starts in the folder the
# launcher was started in, told where the installed data is. A stand-in program says where it
# was started and with what.
file(MAKE_DIRECTORY ${SCRATCH}/player)
file(WRITE ${root}/libexec/kartloop/kartloop "#!/bin/sh\npwd\nprintf '%s\\n' \"$@\"\n")
file(CHMOD ${root}/libexec/kartloop/kartloop PERMISSIONS OWNER_READ OWNER_EXECUTE)
# LAUNCHER: the launcher's arguments; GAME: the arguments the game must be started with.
function(expect_launch)
  cmake_parse_arguments(ARG "" "" "LAUNCHER;GAME" ${ARGN})
  execute_process(COMMAND ${root}/bin/kartloop ${ARG_LAUNCHER}
    WORKING_DIRECTORY ${SCRATCH}/player RESULT_VARIABLE ran OUTPUT_VARIABLE seen)
  string(REPLACE ";" "\n" wanted "${SCRATCH}/player;${ARG_GAME}")
  if(NOT ran EQUAL 0 OR NOT seen STREQUAL "${wanted}\n")
    message(FATAL_ERROR "the launcher started the game wrongly: exit ${ran}, saw\n${seen}")
  endif()
endfunction()
expect_launch(LAUNCHER --record race.demo
              GAME --data ${root}/share/kartloop --record race.demo)
expect_launch(LAUNCHER docks --play race.demo
              GAME --data ${root}/share/kartloop/courses/docks --play race.demo)
# Opened from the file manager: a ghost file is raced; the menu entry passes nothing.
expect_launch(LAUNCHER alice.kghost GAME --data ${root}/share/kartloop --ghost alice.kghost)
expect_launch(LAUNCHER "" GAME --data ${root}/share/kartloop)

# Each icon is a PNG whose header says the size its folder names.
foreach(size 16 24 32 48 64 128 256)
  set(icon ${root}/share/icons/hicolor/${size}x${size}/apps/kartloop.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "no ${size} x ${size} icon")
  endif()
  file(READ ${icon} header HEX OFFSET 0 LIMIT 24)
  math(EXPR wanted "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" wanted ${wanted})
  string(LENGTH ${wanted} digits)
  math(EXPR zeros "8 - ${digits}")
  string(REPEAT "0" ${zeros} padding)
  set(side "${padding}${wanted}")
  string(TOLOWER "89504e470d0a1a0a0000000d49484452${side}${side}" expected)
  if(NOT header STREQUAL expected)
    message(FATAL_ERROR "${icon} is not a ${size} x ${size} PNG: ${header}")
  endif()
endforeach()

find_program(APPSTREAMCLI appstreamcli)
if(NOT APPSTREAMCLI)
  message(FATAL_ERROR "appstreamcli is missing (scripts/setup test installs it)")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
                        ${root}/share/metainfo/io.github.kartloop.kartloop.metainfo.xml
  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0)
  message(FATAL_ERROR "the metainfo does not validate:\n${said}")
endif()

# The desktop accepts the entry and the ghost files' type, and finds the type by name and by
# content.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(NOT DESKTOP_FILE_VALIDATE OR NOT UPDATE_MIME_DATABASE)
  message(FATAL_ERROR "desktop-file-validate or update-mime-database is missing "
                      "(scripts/setup test installs desktop-file-utils and shared-mime-info)")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${root}/share/applications/kartloop.desktop
  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "the desktop entry does not validate:\n${said}")
endif()
execute_process(COMMAND ${UPDATE_MIME_DATABASE} -V ${root}/share/mime
  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0 OR said MATCHES "[Ee]rror|[Ww]arning")
  message(FATAL_ERROR "update-mime-database refuses the ghost type:\n${said}")
endif()
file(READ ${root}/share/mime/globs2 globs)
file(READ ${root}/share/mime/magic magic HEX)
string(HEX "KARTLOOP GHOST\n" ghost_magic)
if(NOT globs MATCHES "application/x-kartloop-ghost:\\*\\.kghost" OR NOT magic MATCHES "${ghost_magic}")
  message(FATAL_ERROR "the ghost type is not known by its name and its magic:\n${globs}")
endif()

find_program(MAN man)
if(NOT MAN)
  message(FATAL_ERROR "man is missing (scripts/setup test installs man-db)")
endif()
execute_process(COMMAND ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${root}/share/man/man6/kartloop.6
  RESULT_VARIABLE rendered OUTPUT_QUIET ERROR_VARIABLE warnings)
if(NOT rendered EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "the manual page does not render cleanly:\n${warnings}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
