# Runs one zelhost command with --report PAGE and compares the page it wrote with a golden
# file, so that the page is the same from every build (the Windows zelhost.exe under Wine
# included). The time the page was made and the driver's build stamp are masked. The style
# sheet and the script, which every page shares, are compared with a golden of their own
# (FRAME), so that a change of style shows once and a change to a page as the lines it changed.
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DARGS=a;b;c -DPAGE=file -DGOLDEN=file -DFRAME=file
#         -DWORKDIR=dir -P report_golden.cmake
# With ZELSTR_UPDATE_GOLDEN=1 in the environment the golden files are written instead. The page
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
string(FIND "${actual}" "<style>" styleStart)
string(FIND "${actual}" "</style>" styleEnd)
string(FIND "${actual}" "<script>" scriptStart)
string(FIND "${actual}" "</script>" scriptEnd)
if(styleStart EQUAL -1 OR styleEnd EQUAL -1 OR scriptStart EQUAL -1 OR scriptEnd EQUAL -1)
  message(FATAL_ERROR "the page has no style sheet or no script")
endif()
math(EXPR styleFrom "${styleStart} + 7")
math(EXPR styleLength "${styleEnd} - ${styleFrom}")
math(EXPR scriptFrom "${scriptStart} + 8")
math(EXPR scriptLength "${scriptEnd} - ${scriptFrom}")
string(SUBSTRING "${actual}" ${styleFrom} ${styleLength} style)
string(SUBSTRING "${actual}" ${scriptFrom} ${scriptLength} script)
set(frame "<style>${style}</style>\n<script>${script}</script>\n")
string(REPLACE "<style>${style}</style>" "<style>(the shared style sheet)</style>" actual "${actual}")
string(REPLACE "<script>${script}</script>" "<script>(the shared script)</script>" actual "${actual}")
if("$ENV{ZELSTR_UPDATE_GOLDEN}" STREQUAL "1")
  file(WRITE ${GOLDEN} "${actual}")
  file(WRITE ${FRAME} "${frame}")
  file(REMOVE ${PAGE})
  message(STATUS "updated ${GOLDEN} and ${FRAME}")
  return()
endif()
file(READ ${GOLDEN} expected)
file(READ ${FRAME} expectedFrame)
if(NOT frame STREQUAL expectedFrame)
  file(WRITE ${PAGE}.frame "${frame}")
  execute_process(COMMAND diff ${FRAME} ${PAGE}.frame)
  message(FATAL_ERROR "the style sheet or script differs from ${FRAME} (it is in ${PAGE}.frame)")
endif()
if(NOT actual STREQUAL expected)
  file(WRITE ${PAGE}.masked "${actual}")
  execute_process(COMMAND diff ${GOLDEN} ${PAGE}.masked)
  message(FATAL_ERROR "the page differs from ${GOLDEN} (it is in ${PAGE}.masked)")
endif()
file(REMOVE ${PAGE})
