# Unpacks a release package into a fresh folder, checks what it holds and runs its zelhost on
# its own example from there, against the same golden output as the build tree's zelhost.
# Then its zelhost reads a live Modbus TCP server (pymodbus's, started here and stopped by its
# process id) with swaps --live, through the libmodbus that the package ships, and surveys the
# tests' survey device. With S7_SERVER (the S7 test server's program) it reads and surveys an S7
# controller the same way, through the snap7 that the package ships. The zip's zelhost.exe
# surveys from a batch file that cmd.exe runs, its URLs quoted as docs/survey.md shows.
#   cmake -DARCHIVE=... -DUNPACK=dir -DKIND=linux|win32 -DSOURCE=... [-DOBJDUMP=... -DVERSION=...]
#         [-DS7_SERVER=...] -P package_check.cmake
if(NOT EXISTS ${ARCHIVE})
  message(FATAL_ERROR "no package at ${ARCHIVE}: run cpack first (cmake --workflow --preset release)")
endif()
file(REMOVE_RECURSE ${UNPACK})
file(MAKE_DIRECTORY ${UNPACK})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ARCHIVE} WORKING_DIRECTORY ${UNPACK}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ARCHIVE}")
endif()
get_filename_component(top ${ARCHIVE} NAME)
string(REGEX REPLACE "\\.(tar\\.gz|zip)$" "" top ${top})
set(root ${UNPACK}/${top})

function(require)
  foreach(path ${ARGN})
    if(NOT EXISTS ${root}/${path})
      message(FATAL_ERROR "${top} lacks ${path}")
    endif()
  endforeach()
endfunction()

if(KIND STREQUAL "linux")
  require(lib/libzelstr.so lib/liborlkit.so lib/libmodbus.so.5 bin/zelhost
          share/doc/zelstr/README.txt share/doc/zelstr/INSTALL.txt share/doc/zelstr/scenario.md
          share/doc/zelstr/json.md share/doc/zelstr/modbus.md share/doc/zelstr/swaps.md
          share/doc/zelstr/examples/plant.zel
          share/doc/zelstr/licenses/libmodbus.txt share/doc/zelstr/licenses/LGPL-2.1
          share/doc/zelstr/s7.md share/doc/zelstr/report.md share/doc/zelstr/report.png
          share/doc/zelstr/survey.md)
  if(S7_SERVER)
    require(lib/libsnap7.so share/doc/zelstr/licenses/snap7.txt
            share/doc/zelstr/licenses/snap7-lgpl-3.0.txt share/doc/zelstr/licenses/snap7-gpl-3.0.txt)
  endif()
  # The unpacked zelhost takes the stand-in host library of its own package, and the stand-in
  # the package's libmodbus.
  execute_process(COMMAND ldd ${root}/bin/zelhost OUTPUT_VARIABLE linked)
  if(NOT linked MATCHES "liborlkit\\.so => ${root}/bin/\\.\\./lib/liborlkit\\.so")
    message(FATAL_ERROR "bin/zelhost does not find lib/liborlkit.so of its package:\n${linked}")
  endif()
  if(NOT linked MATCHES "libmodbus\\.so\\.5 => ${root}/(bin/\\.\\./)?lib/libmodbus\\.so\\.5")
    message(FATAL_ERROR "the package's stand-in does not find its lib/libmodbus.so.5:\n${linked}")
  endif()
  if(S7_SERVER AND NOT linked MATCHES "libsnap7\\.so => ${root}/(bin/\\.\\./)?lib/libsnap7\\.so")
    message(FATAL_ERROR "the package's stand-in does not find its lib/libsnap7.so:\n${linked}")
  endif()
  set(program ${root}/bin/zelhost)
  set(emulator "")
  set(workdir ${root})
  set(scenario share/doc/zelstr/examples/plant.zel)
else()
  require(ZELSTR.dll INSTALL.txt README.txt tools/zelhost.exe tools/ORLKIT.dll
          tools/libmodbus-5.dll tools/examples/plant.zel tools/examples/ZELSTR.INT
          tools/examples/gates.txt tools/docs/scenario.md tools/docs/json.md tools/docs/modbus.md
          tools/docs/swaps.md
          tools/licenses/libmodbus.txt tools/licenses/libmodbus-COPYING.LESSER.txt
          tools/docs/s7.md tools/docs/report.md tools/docs/report.png tools/docs/survey.md)
  if(S7_SERVER)
    require(tools/snap7.dll tools/licenses/snap7.txt tools/licenses/snap7-lgpl-3.0.txt
            tools/licenses/snap7-gpl-3.0.txt)
  endif()
  if(EXISTS ${root}/ORLKIT.dll OR EXISTS ${root}/tools/ZELSTR.dll)
    message(FATAL_ERROR "the stand-in ORLKIT.dll must stay in tools/, the driver at the top")
  endif()
  # Every text file of the package ends its lines with CR LF, as Windows editors expect.
  file(GLOB_RECURSE texts RELATIVE ${root} ${root}/*.txt ${root}/*.md ${root}/*.INT
       ${root}/*.zel)
  list(LENGTH texts text_count)
  if(text_count LESS 10)
    message(FATAL_ERROR "only ${text_count} text files found in ${top}: ${texts}")
  endif()
  foreach(text ${texts})
    file(READ ${root}/${text} content HEX)
    string(REGEX REPLACE "0d0a" "" bare "${content}")
    if(NOT content MATCHES "0d0a" OR bare MATCHES "^(..)*0a")
      message(FATAL_ERROR "${text} does not end its lines with CR LF")
    endif()
  endforeach()
  execute_process(COMMAND bash ${SOURCE}/scripts/check-pe.sh ${OBJDUMP} ${root}/ZELSTR.dll
                          ${SOURCE}/src/zelstr.def ${VERSION} --release
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the packaged ZELSTR.dll fails the PE check")
  endif()
  # tools/ holds no driver: zelhost.exe can only load the package's ZELSTR.dll above it.
  set(program ${root}/tools/zelhost.exe)
  set(emulator ${SOURCE}/scripts/wine-run.sh)
  set(workdir ${root}/tools)
  set(scenario examples/plant.zel)
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DEMULATOR=${emulator} "-DARGS=run;${scenario}"
          -DGOLDEN=${SOURCE}/tests/golden/example_run.out -DACTUAL=${UNPACK}/example_run.out.actual
          -DWORKDIR=${workdir}
          -P ${SOURCE}/tests/golden.cmake
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the packaged zelhost does not run the example as the build tree's does")
endif()

# The zip's zelhost.exe writes the example check's HTML report as the build tree's zelhost does.
if(KIND STREQUAL "win32")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DEMULATOR=${emulator}
            "-DARGS=check;--dir;examples;--gates;examples/gates.txt"
            -DPAGE=${UNPACK}/example_check.html -DGOLDEN=${SOURCE}/tests/golden/example_check.html
            -DFRAME=${SOURCE}/tests/golden/report_style_and_script.txt
            -DWORKDIR=${workdir} -P ${SOURCE}/tests/report_golden.cmake
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the packaged zelhost.exe does not write the example's report as the "
                        "build tree's does")
  endif()
endif()

# A live read: holding registers 100 to 104 of the test server hold "BATCH-0042".
set(state ${UNPACK}/modbus-server)
execute_process(COMMAND /usr/bin/python3 ${SOURCE}/tests/modbus_server.py start ${state}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Modbus test server did not start")
endif()
set(skipped OFF)
if(EXISTS ${state}/skip)
  set(skipped ON)
  file(READ ${state}/skip why)
  message(STATUS "no live read of the packaged zelhost: ${why}")
  set(status 0)
  set(live "")
else()
  file(STRINGS ${state}/port port)
  execute_process(
    COMMAND ${emulator} ${program} swaps --live modbus-tcp://127.0.0.1:${port}/1 HR100 5
    WORKING_DIRECTORY ${workdir} OUTPUT_VARIABLE live ERROR_VARIABLE live RESULT_VARIABLE status)
endif()
execute_process(COMMAND /usr/bin/python3 ${SOURCE}/tests/modbus_server.py stop ${state})
if(NOT skipped AND NOT (status EQUAL 0 AND live MATCHES "first:\r?\n  \"BATCH-0042\""))
  message(FATAL_ERROR "the packaged zelhost did not read the live server (exit ${status}):\n${live}")
endif()

# A survey of the device that state's server serves (at url twice: two target numbers) finds
# and proves expected texts ("10 texts found, 10 gates written, 10 proven") and writes nothing
# to it. zelhost.exe runs from a batch file, as an integrator types it into cmd.exe.
function(survey_device label url state expected)
  set(folder survey-${label})
  set(line "survey --target \"3=${url}\" --target \"4=${url}\" --dir ${folder} --rate 1000 --quiet")
  if(KIND STREQUAL "win32")
    file(WRITE ${workdir}/${folder}.bat "@zelhost.exe ${line}\r\n")
    execute_process(COMMAND ${emulator} cmd /c ${folder}.bat WORKING_DIRECTORY ${workdir}
                    OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
    file(REMOVE ${workdir}/${folder}.bat)
  else()
    separate_arguments(arguments UNIX_COMMAND "${line}")
    execute_process(COMMAND ${program} ${arguments} WORKING_DIRECTORY ${workdir}
                    OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
  endif()
  if(NOT status EQUAL 0 OR NOT said MATCHES "${expected}" OR
     NOT EXISTS ${workdir}/${folder}/ZELSTR.INT OR EXISTS ${state}/writes)
    message(FATAL_ERROR "the packaged zelhost did not survey the ${label} device (exit ${status}):"
                        "\n${said}")
  endif()
  file(REMOVE_RECURSE ${workdir}/${folder})
endfunction()

set(state ${UNPACK}/modbus-survey)
execute_process(COMMAND /usr/bin/python3 ${SOURCE}/tests/modbus_server.py start ${state} survey
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Modbus survey server did not start")
endif()
if(EXISTS ${state}/skip)
  message(STATUS "no survey by the packaged zelhost: the Modbus server cannot run")
else()
  file(STRINGS ${state}/port port)
  survey_device(modbus modbus-tcp://127.0.0.1:${port}/1 ${state}
                "10 texts found, 10 gates written, 10 proven")
endif()
execute_process(COMMAND /usr/bin/python3 ${SOURCE}/tests/modbus_server.py stop ${state})

# A live read of an S7 controller: snap7's server of the tests (S7_SERVER) holds the STRING
# 'BATCH-0042' at DB1.DBB0, its characters from DB1.DBB2.
if(S7_SERVER)
  set(state ${UNPACK}/s7-server)
  execute_process(COMMAND ${S7_SERVER} start ${state} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the S7 test server did not start")
  endif()
  file(STRINGS ${state}/port port)
  execute_process(
    COMMAND ${emulator} ${program} swaps --live s7://127.0.0.1:${port} DB1.DBB0 12
    WORKING_DIRECTORY ${workdir} OUTPUT_VARIABLE live ERROR_VARIABLE live RESULT_VARIABLE status)
  execute_process(COMMAND ${S7_SERVER} stop ${state})
  if(NOT (status EQUAL 1 AND live MATCHES "S7 STRING header: maximum length 20, used length 10"
          AND live MATCHES ": \"BATCH-0042\""))
    message(FATAL_ERROR "the packaged zelhost did not read the S7 server (exit ${status}):\n${live}")
  endif()
  set(state ${UNPACK}/s7-survey)
  execute_process(COMMAND ${S7_SERVER} start ${state} survey RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the S7 survey server did not start")
  endif()
  file(STRINGS ${state}/port port)
  survey_device(s7 "s7://127.0.0.1:${port}?rack=0&slot=1" ${state}
                "6 texts found, 6 gates written, 6 proven")
  execute_process(COMMAND ${S7_SERVER} stop ${state})
endif()
file(REMOVE_RECURSE ${UNPACK})
