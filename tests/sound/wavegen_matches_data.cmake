# Runs wavegen into OUT and fails unless each sound equals the committed one in DATA.
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${WAVEGEN} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "wavegen failed: ${result}")
endif()
foreach(sound car.wav impact.wav)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${sound} ${DATA}/${sound}
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${sound} differs from what wavegen makes: run wavegen data")
  endif()
endforeach()
message(STATUS "car.wav and impact.wav are wavegen's output")
