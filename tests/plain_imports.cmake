# The stand-in ORLKIT.dll imports snap7's functions by their plain names, as every build of
# snap7.dll exports them, so that a user may put another build of snap7 in its place.
#   cmake -DOBJDUMP=... -DLIBRARY=ORLKIT.dll -P plain_imports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${LIBRARY}")
endif()
string(FIND "${dump}" "DLL Name: snap7.dll" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${LIBRARY} imports nothing from snap7.dll")
endif()
string(SUBSTRING "${dump}" ${start} -1 imports)
string(REGEX REPLACE "\n\n.*" "" imports "${imports}")
if(NOT imports MATCHES "Cli_ReadArea\n" OR imports MATCHES "@[0-9]")
  message(FATAL_ERROR "${LIBRARY} imports snap7's functions by decorated names:\n${imports}")
endif()
message(STATUS "${LIBRARY} imports from snap7.dll by plain names")
