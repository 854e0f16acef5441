# The committed courses are what tools/coursegen.py writes from their descriptions, so a course
# is changed there and never by hand. Run with -DSOURCE=<source folder> -DSCRATCH=<scratch>.
find_program(PYTHON3 python3 REQUIRED)
file(REMOVE_RECURSE ${SCRATCH})
file(GLOB courses LIST_DIRECTORIES true RELATIVE ${SOURCE}/data/courses ${SOURCE}/data/courses/*)
foreach(course loop ${courses})
  set(committed ${SOURCE}/data/courses/${course})
  if(course STREQUAL "loop")
    set(committed ${SOURCE}/data)
  endif()
  execute_process(COMMAND ${PYTHON3} ${SOURCE}/tools/coursegen.py ${course} ${SCRATCH}/${course}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "coursegen.py ${course} failed:\n${err}")
  endif()
  foreach(file COURSE1.TXT RACE.LST)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${course}/${file}
      ${committed}/${file} RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "${committed}/${file} is not what coursegen.py writes for ${course}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
