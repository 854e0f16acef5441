# Fails when a source file outside src/platform includes SDL (the game reaches SDL only through
# the platform layer), when the angle tables include anything of the program above them, when
# the race's layers (sim, world, render, files) include a window-system, dialog, blitter, media
# or game-port header, or when the race's rules include anything but the world and the angles.
function(files_including out folders pattern)
  set(found "")
  foreach(dir ${folders})
    file(GLOB_RECURSE files "${ROOT}/src/${dir}/*.h" "${ROOT}/src/${dir}/*.cpp")
    foreach(f ${files})
      file(STRINGS "${f}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*${pattern}")
      if(hits)
        list(APPEND found "${f}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ROOT}/src" "${ROOT}/src/*")
set(outside_platform "")
foreach(dir ${entries})
  if(IS_DIRECTORY "${ROOT}/src/${dir}" AND NOT dir STREQUAL "platform")
    list(APPEND outside_platform "${dir}")
  endif()
endforeach()

files_including(offenders "${outside_platform}" "[<\"](SDL2/)?SDL")
if(offenders)
  message(FATAL_ERROR "SDL included outside src/platform: ${offenders}")
endif()
files_including(offenders "angles" "\"(world|sim|render|sound|shell|files|platform)/")
if(offenders)
  message(FATAL_ERROR "The angle tables include the program above them: ${offenders}")
endif()
# The race links without the window system: a test holds these layers alone.
files_including(offenders "sim;world;render;files" "\"platform/(pm|dialog|dive|mci|gameport)\\.h\"")
if(offenders)
  message(FATAL_ERROR "The race's layers include the window system, dialogs, blitter, media or "
                      "game port: ${offenders}")
endif()
files_including(offenders "sim" "\"(platform|sound|shell|files|render)/")
if(offenders)
  message(FATAL_ERROR "The race's rules include more than the world and the angles: ${offenders}")
endif()
message(STATUS "SDL appears only under src/platform; the angle tables stand alone; the race's "
               "layers stand without the window system")
