# zelhost's --json output of check, run and swaps: one document that parses, with the values
# that the example and the Github bytes must give.
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DWORKDIR=source -P json_check.cmake
function(zelhost_json out)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN} WORKING_DIRECTORY ${WORKDIR}
                  OUTPUT_VARIABLE document RESULT_VARIABLE status)
  string(JSON type ERROR_VARIABLE error TYPE "${document}")
  if(error OR NOT type STREQUAL "OBJECT")
    message(FATAL_ERROR "zelhost ${ARGN}: not one JSON object (${error}):\n${document}")
  endif()
  string(JSON exitStatus GET "${document}" exitStatus)
  if(NOT exitStatus EQUAL status)
    message(FATAL_ERROR "zelhost ${ARGN}: exitStatus ${exitStatus}, but it exited ${status}")
  endif()
  set(${out} "${document}" PARENT_SCOPE)
endfunction()

function(expect document value)
  string(JSON got ERROR_VARIABLE error GET "${document}" ${ARGN})
  if(error OR NOT got STREQUAL value)
    message(FATAL_ERROR "${ARGN}: expected '${value}', got '${got}' ${error}")
  endif()
endfunction()

zelhost_json(check check --json --dir examples --gates examples/gates.txt)
expect("${check}" check command)
expect("${check}" 1 exitStatus)
expect("${check}" ZELSTR.INT intFile)
expect("${check}" 8 gasLength)
expect("${check}" 3 swapCodes 4)
expect("${check}" DB10 gates 0 addressPart)
expect("${check}" examples/gates.txt:2 gates 1 from)
expect("${check}" ON gates 1 exchanges swapWords)
expect("${check}" 1 gates 6 result)
expect("${check}" 2 summary refused)
expect("${check}" 1 warnings total)

zelhost_json(run run --json examples/plant.zel)
expect("${run}" run command)
expect("${run}" 0 exitStatus)
expect("${run}" 38 summary expectations)
expect("${run}" 0 summary findings)
expect("${run}" "LOT 2026-12-11 A" requests 3 text)
expect("${run}" "4C 4F 54 20 32 30 32 36 2D 31 32 2D 31 31 20 41" requests 3 targetBytes)
expect("${run}" ON expectations 0 met)
# Everything the text shows: the cold start's width and swap codes, GetZelInfo's texts, and the
# steps that ask the driver nothing (echo, show, intfile).
expect("${run}" 8 requests 0 gasLength)
expect("${run}" 3 requests 0 swapCodes 4)
expect("${run}" "String gates communication drv" requests 51 name)
expect("${run}" "Uses any other communication driver that supports block write" requests 51 description)
expect("${run}" show notes 4 command)
expect("${run}" DB10 notes 4 area)

zelhost_json(failed run --json tests/scenarios/failed_expect.zel)
expect("${failed}" 1 exitStatus)
expect("${failed}" 4 findings 0 line)
expect("${failed}" OFF expectations 2 met)

zelhost_json(stopped run --json tests/scenarios/bad_command.zel)
expect("${stopped}" 2 exitStatus)
expect("${stopped}" 3 error line)

zelhost_json(swaps swaps --json --expect "Github rules" 69 47 68 74 62 75 72 20 6c 75 73 65)
expect("${swaps}" swaps command)
expect("${swaps}" "Github rules" readings 0 text)
expect("${swaps}" ON expect found)
expect("${swaps}" 2 expect ways 0 elementSize)
expect("${swaps}" 1 expect ways 0 swapCodes 0)

# Every error path gives one document with error and exitStatus 2, an error of use before
# --json is read, and a gate list that turns out to be UTF-16 after the document began.
foreach(failing
    "check;--json;--dir;examples;--gates;tests/gates/utf16.txt"
    "check;--verbose;--json"
    "swaps;--json;69;4G"
    "run;--json;tests/scenarios/no_such.zel"
    "run;--json;tests/scenarios/bad_command.zel")
  zelhost_json(failed ${failing})
  expect("${failed}" 2 exitStatus)
  string(JSON error ERROR_VARIABLE missing GET "${failed}" error)
  if(missing OR error STREQUAL "" OR error STREQUAL "null")
    message(FATAL_ERROR "zelhost ${failing}: no error in the document:\n${failed}")
  endif()
endforeach()
