# snap7, for the stand-in host library's live S7 targets and the S7 test server, built from
# the sources that scripts/fetch-snap7-source.sh unpacks into ZELSTR_SNAP7_SOURCE_DIR, as a
# shared library of its own: libsnap7.so, or snap7.dll beside the programs on Windows. It is
# LGPL-3.0 and shipped replaceable, so it is neither linked in statically nor changed.
# zelstr_snap7_found is set to whether the sources were found; nothing fails without them.
set(ZELSTR_SNAP7_SOURCE_DIR /opt/zelstr-snap7 CACHE PATH
    "snap7's sources (scripts/fetch-snap7-source.sh)")
set(zelstr_snap7_found OFF)
if(EXISTS ${ZELSTR_SNAP7_SOURCE_DIR}/VERSION
   AND EXISTS ${ZELSTR_SNAP7_SOURCE_DIR}/include/snap7.h
   AND EXISTS ${ZELSTR_SNAP7_SOURCE_DIR}/src/lib/snap7_libmain.cpp)
  set(zelstr_snap7_found ON)
  file(READ ${ZELSTR_SNAP7_SOURCE_DIR}/VERSION ZELSTR_SNAP7_VERSION)
  string(STRIP "${ZELSTR_SNAP7_VERSION}" ZELSTR_SNAP7_VERSION)
endif()

# zelstr_add_snap7(): the target snap7, and zelstr::snap7, what its users link: the library
# with the include directory of its C interface. On Windows its users import snap7's functions
# by their plain names (cmake/snap7_imports.def), so that any build of snap7.dll can replace
# ours.
function(zelstr_add_snap7)
  set(dir ${ZELSTR_SNAP7_SOURCE_DIR}/src)
  add_library(snap7 SHARED
    ${dir}/sys/snap_msgsock.cpp
    ${dir}/sys/snap_sysutils.cpp
    ${dir}/sys/snap_tcpsrvr.cpp
    ${dir}/sys/snap_threads.cpp
    ${dir}/core/s7_client.cpp
    ${dir}/core/s7_isotcp.cpp
    ${dir}/core/s7_partner.cpp
    ${dir}/core/s7_peer.cpp
    ${dir}/core/s7_server.cpp
    ${dir}/core/s7_text.cpp
    ${dir}/core/s7_micro_client.cpp
    ${dir}/lib/snap7_libmain.cpp)
  target_include_directories(snap7 PRIVATE ${dir}/sys ${dir}/core ${dir}/lib)
  target_include_directories(snap7 SYSTEM INTERFACE ${ZELSTR_SNAP7_SOURCE_DIR}/include)
  # Its own code, as its authors build it: none of the project's warnings, sanitizers or fuzzing
  # instrumentation (the tests look at our code, not at snap7's).
  set_target_properties(snap7 PROPERTIES COMPILE_OPTIONS "-w" LINK_OPTIONS ""
                                         CXX_VISIBILITY_PRESET default
                                         VISIBILITY_INLINES_HIDDEN OFF)
  if(WIN32)
    set_target_properties(snap7 PROPERTIES PREFIX "" OUTPUT_NAME snap7)
    target_link_libraries(snap7 PRIVATE ws2_32 winmm)
    # Plain names, as snap7's own module-definition file exports them, beside the decorated
    # ones.
    target_link_options(snap7 PRIVATE -Wl,--add-stdcall-alias)
    set(implib ${CMAKE_CURRENT_BINARY_DIR}/libsnap7_imports.a)
    set(def ${PROJECT_SOURCE_DIR}/cmake/snap7_imports.def)
    if(NOT EXISTS ${def})
      set(def ${CMAKE_CURRENT_LIST_DIR}/snap7_imports.def)
    endif()
    add_custom_command(OUTPUT ${implib}
      COMMAND ${ZELSTR_DLLTOOL} --kill-at --input-def ${def} --dllname snap7.dll
              --output-lib ${implib}
      DEPENDS ${def}
      COMMENT "Making the import library of snap7.dll by plain names")
    add_custom_target(snap7_imports DEPENDS ${implib})
    add_library(zelstr_snap7 INTERFACE)
    add_dependencies(zelstr_snap7 snap7 snap7_imports)
    target_link_libraries(zelstr_snap7 INTERFACE ${implib})
    target_include_directories(zelstr_snap7 SYSTEM INTERFACE ${ZELSTR_SNAP7_SOURCE_DIR}/include)
  else()
    target_link_libraries(snap7 PRIVATE pthread)
    add_library(zelstr_snap7 INTERFACE)
    target_link_libraries(zelstr_snap7 INTERFACE snap7)
  endif()
  add_library(zelstr::snap7 ALIAS zelstr_snap7)
endfunction()
