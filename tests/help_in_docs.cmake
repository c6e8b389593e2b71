# The command list of `zelhost run --help` stands in docs/scenario.md word for word, so that
# the two cannot drift apart.
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DDOC=docs/scenario.md -P help_in_docs.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM} run --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zelhost run --help failed")
endif()
string(REPLACE "\r\n" "\n" help "${help}")
string(FIND "${help}" "commands:\n" start)
string(SUBSTRING "${help}" ${start} -1 commands)
file(READ ${DOC} doc)
string(FIND "${doc}" "${commands}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the command list of 'zelhost run --help' is not in ${DOC}:\n${commands}")
endif()
