# Fails when LINKED (the libraries the race's layers test links, its own and theirs, joined by
# "|") holds the window system, the sound, the shell or SDL: a test could then no longer hold
# the race without them.
string(REPLACE "|" ";" linked "${LINKED}")
set(offenders "")
foreach(lib IN LISTS linked)
  if(lib MATCHES "^(platform|sound|shell|tool_runs)$" OR lib MATCHES "^(SDL2|X11)(::|$)")
    list(APPEND offenders "${lib}")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "The race's layers link ${offenders}")
endif()
message(STATUS "The race's layers link ${linked}")
