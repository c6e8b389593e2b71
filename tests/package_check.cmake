# Unpacks a release package into a fresh folder, checks what it holds and runs its zelhost on
# its own example from there, against the same golden output as the build tree's zelhost.
#   cmake -DARCHIVE=... -DUNPACK=dir -DKIND=linux|win32 -DSOURCE=... [-DOBJDUMP=... -DVERSION=...]
#         -P package_check.cmake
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
  require(lib/libzelstr.so lib/liborlkit.so bin/zelhost share/doc/zelstr/README.md
          share/doc/zelstr/INSTALL.txt share/doc/zelstr/examples/plant.zel)
  # The unpacked zelhost takes the stand-in host library of its own package.
  execute_process(COMMAND ldd ${root}/bin/zelhost OUTPUT_VARIABLE linked)
  if(NOT linked MATCHES "liborlkit\\.so => ${root}/bin/\\.\\./lib/liborlkit\\.so")
    message(FATAL_ERROR "bin/zelhost does not find lib/liborlkit.so of its package:\n${linked}")
  endif()
  set(program ${root}/bin/zelhost)
  set(emulator "")
  set(workdir ${root})
  set(scenario share/doc/zelstr/examples/plant.zel)
else()
  require(ZELSTR.dll INSTALL.txt README.txt tools/zelhost.exe tools/ORLKIT.dll
          tools/examples/plant.zel tools/examples/ZELSTR.INT)
  if(EXISTS ${root}/ORLKIT.dll OR EXISTS ${root}/tools/ZELSTR.dll)
    message(FATAL_ERROR "the stand-in ORLKIT.dll must stay in tools/, the driver at the top")
  endif()
  foreach(text INSTALL.txt README.txt)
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
file(REMOVE_RECURSE ${UNPACK})
