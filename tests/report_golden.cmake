# Runs one zelhost command with --report PAGE and compares the page it wrote with a golden
# file, so that the page is the same from every build (the Windows zelhost.exe under Wine
# included). The time the page was made and the driver's build stamp are masked.
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DARGS=a;b;c -DPAGE=file -DGOLDEN=file -DWORKDIR=dir
#         -P report_golden.cmake
# With ZELSTR_UPDATE_GOLDEN=1 in the environment the golden file is written instead. The page
# is removed when it matches.
set(command ${PROGRAM} ${ARGS} --report ${PAGE})
if(EMULATOR)
  set(command ${EMULATOR} ${command})
endif()
file(REMOVE ${PAGE})
execute_process(COMMAND ${command} WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT EXISTS ${PAGE})
  message(FATAL_ERROR "no page written (exit ${status}):\n${err}")
endif()
file(READ ${PAGE} actual)
string(REGEX REPLACE "<dt>made</dt><dd>[^<]*</dd>" "<dt>made</dt><dd>(time)</dd>" actual
       "${actual}")
string(REGEX REPLACE "compiled on [A-Z][a-z][a-z] [ 0-9][0-9] [0-9][0-9][0-9][0-9] at time [0-9][0-9]:[0-9][0-9]:[0-9][0-9]"
       "compiled on <date> at time <time>" actual "${actual}")
if("$ENV{ZELSTR_UPDATE_GOLDEN}" STREQUAL "1")
  file(WRITE ${GOLDEN} "${actual}")
  file(REMOVE ${PAGE})
  message(STATUS "updated ${GOLDEN}")
  return()
endif()
file(READ ${GOLDEN} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${PAGE}.masked "${actual}")
  execute_process(COMMAND diff ${GOLDEN} ${PAGE}.masked)
  message(FATAL_ERROR "the page differs from ${GOLDEN} (it is in ${PAGE}.masked)")
endif()
file(REMOVE ${PAGE})
