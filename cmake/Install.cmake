# What a release holds, and CPack's settings for it.
#   Windows (ZIP): ZELSTR.dll, INSTALL.txt and README.txt at the top; zelhost.exe, the stand-in
#     ORLKIT.dll it needs and the examples in tools/, apart from what goes into the host.
#   Linux (TGZ): the GNU layout, lib/libzelstr.so, bin/zelhost that finds its libraries
#     relative to itself, share/doc/zelstr/ with the docs and the examples.
# With ZELSTR_RELEASE on a Linux build, a mingw sub-build in win32/ makes the Windows
# package's contents, and win32/CPackConfig.cmake packages them.
include(GNUInstallDirs)

set(ZELSTR_EXAMPLES examples/ZELSTR.INT examples/gates.txt examples/plant.zel)
if(WIN32)
  set(ZELSTR_TOOLS_DIR tools)
  configure_file(docs/INSTALL.txt ${CMAKE_CURRENT_BINARY_DIR}/INSTALL.txt NEWLINE_STYLE CRLF)
  configure_file(docs/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt NEWLINE_STYLE CRLF)
  install(TARGETS zelstr RUNTIME DESTINATION .)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/INSTALL.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt
          DESTINATION .)
  if(TARGET zelhost)
    install(TARGETS zelhost orlkit RUNTIME DESTINATION ${ZELSTR_TOOLS_DIR})
    install(FILES ${ZELSTR_EXAMPLES} DESTINATION ${ZELSTR_TOOLS_DIR}/examples)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(ZELSTR_PACKAGE_PLATFORM win32)
else()
  install(TARGETS zelstr orlkit LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  if(TARGET zelhost)
    install(TARGETS zelhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  install(FILES README.md docs/INSTALL.txt docs/scenario.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${ZELSTR_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER "linux-${CMAKE_SYSTEM_PROCESSOR}" ZELSTR_PACKAGE_PLATFORM)
endif()

set(CPACK_PACKAGE_NAME zelstr)
set(CPACK_PACKAGE_VENDOR "zelstr")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME "zelstr-${PROJECT_VERSION}-${ZELSTR_PACKAGE_PLATFORM}")
set(ZELSTR_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} CACHE PATH "Where cpack puts the package")
set(CPACK_PACKAGE_DIRECTORY ${ZELSTR_PACKAGE_DIRECTORY})
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

if(ZELSTR_RELEASE AND NOT WIN32)
  include(ExternalProject)
  set(ZELSTR_WIN32_BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/win32)
  ExternalProject_Add(zelstr_win32
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${ZELSTR_WIN32_BINARY_DIR}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-i686.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DBUILD_TESTING=ON
      -DZELSTR_BUILD_TESTS=OFF
      -DZELSTR_WARNINGS_AS_ERRORS=${ZELSTR_WARNINGS_AS_ERRORS}
      -DZELSTR_PACKAGE_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endif()
