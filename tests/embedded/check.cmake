# Configures and builds tests/embedded (an outer project doing add_subdirectory of this one
# with BUILD_TESTING=OFF) and checks that the driver was built and nothing else of ours: no
# zelhost, no test program, no GoogleTest, no benchmark, no fuzzer.
#   cmake -DSOURCE=... -DBINARY=... -DGENERATOR=... -DCXX=... -DC=... -P check.cmake
file(REMOVE_RECURSE ${BINARY})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/tests/embedded -B ${BINARY} -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${C} -DBUILD_TESTING=OFF
          -DZELSTR_SOURCE_DIR=${SOURCE}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${out}\n${err}")
endif()
if(err MATCHES "Manually-specified variables were not used")
  message(FATAL_ERROR "configure ignored a variable:\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "build failed:\n${out}\n${err}")
endif()

file(GLOB_RECURSE built LIST_DIRECTORIES false RELATIVE ${BINARY} ${BINARY}/zelstr/bin/*)
list(SORT built)
set(expected zelstr/bin/liborlkit.so zelstr/bin/libzelstr.so)
if(NOT built STREQUAL expected)
  message(FATAL_ERROR "built '${built}', expected only '${expected}'")
endif()
file(GLOB_RECURSE archives LIST_DIRECTORIES false RELATIVE ${BINARY} ${BINARY}/*.a)
list(SORT archives)
if(NOT archives STREQUAL "zelstr/host/orlkit/liborlkit_grammar.a;zelstr/src/libzelstr_core.a;zelstr/src/libzelstr_rules.a")
  message(FATAL_ERROR "static libraries built: '${archives}', expected only the driver's core, its rules "
                      "and the grammar that the host library shares with zelhost")
endif()
if(EXISTS ${BINARY}/zelstr/tests OR EXISTS ${BINARY}/zelstr/host/zelhost)
  message(FATAL_ERROR "the outer project configured our tests or zelhost")
endif()
# The driver needs the host library and the C library, no C++ runtime.
execute_process(COMMAND readelf -d ${BINARY}/zelstr/bin/libzelstr.so OUTPUT_VARIABLE dynamic)
string(REPLACE "\n" ";" lines "${dynamic}")
set(needed "")
foreach(line IN LISTS lines)
  if(line MATCHES "\\(NEEDED\\).*\\[(.*)\\]")
    list(APPEND needed ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT needed)
if(NOT needed STREQUAL "libc.so.6;liborlkit.so")
  message(FATAL_ERROR "libzelstr.so needs '${needed}', expected only libc.so.6 and liborlkit.so")
endif()
message(STATUS "built only: ${built}; libzelstr.so needs ${needed}")
file(REMOVE_RECURSE ${BINARY})
