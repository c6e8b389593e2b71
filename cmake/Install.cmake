# What a release holds, and CPack's settings for it.
#   Windows (ZIP): ZELSTR.dll, INSTALL.txt and README.txt at the top; zelhost.exe, the stand-in
#     ORLKIT.dll and the libmodbus-5.dll and snap7.dll it needs, the examples, the docs its help
#     cites and the libraries' licences in tools/, apart from what goes into the host. Every
#     text file has CR LF line ends.
#   Linux (TGZ): the GNU layout, lib/libzelstr.so, bin/zelhost that finds its libraries
#     relative to itself, lib/libmodbus.so.5 and lib/libsnap7.so, share/doc/zelstr/ with the
#     README, the docs its help cites, the examples and the libraries' licences.
# With ZELSTR_RELEASE on a Linux build, a mingw sub-build in win32/ makes the Windows
# package's contents, and win32/CPackConfig.cmake packages them.
include(GNUInstallDirs)

set(ZELSTR_EXAMPLES examples/ZELSTR.INT examples/gates.txt examples/plant.zel)
# The documents that zelhost's help cites as docs/NAME.
set(ZELSTR_TOOL_DOCS docs/scenario.md docs/json.md docs/modbus.md docs/s7.md docs/swaps.md
                     docs/report.md docs/survey.md)

# zelstr_crlf_copy(SOURCE DESTINATION): a text file with CR LF line ends, as Windows editors
# expect, made at configure time (configure_file would replace @NAME@ in it).
function(zelstr_crlf_copy source destination)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${destination} "${text}")
endfunction()

if(WIN32)
  set(ZELSTR_TOOLS_DIR tools)
  set(package_text ${CMAKE_CURRENT_BINARY_DIR}/package-text)
  configure_file(docs/INSTALL.txt ${package_text}/INSTALL.txt NEWLINE_STYLE CRLF)
  configure_file(docs/README.txt ${package_text}/README.txt NEWLINE_STYLE CRLF)
  install(TARGETS zelstr RUNTIME DESTINATION .)
  install(FILES ${package_text}/INSTALL.txt ${package_text}/README.txt DESTINATION .)
  if(TARGET zelhost)
    install(TARGETS zelhost orlkit RUNTIME DESTINATION ${ZELSTR_TOOLS_DIR})
    foreach(file ${ZELSTR_EXAMPLES} ${ZELSTR_TOOL_DOCS})
      zelstr_crlf_copy(${PROJECT_SOURCE_DIR}/${file} ${package_text}/${file})
    endforeach()
    list(TRANSFORM ZELSTR_EXAMPLES PREPEND ${package_text}/ OUTPUT_VARIABLE examples)
    list(TRANSFORM ZELSTR_TOOL_DOCS PREPEND ${package_text}/ OUTPUT_VARIABLE tool_docs)
    install(FILES ${examples} DESTINATION ${ZELSTR_TOOLS_DIR}/examples)
    install(FILES ${tool_docs} docs/report.png DESTINATION ${ZELSTR_TOOLS_DIR}/docs)
    if(ZELSTR_WITH_MODBUS)
      # libmodbus (LGPL 2.1) as its own DLL beside the stand-in, with its licence, so that a
      # user can replace it.
      configure_file(docs/libmodbus.txt ${package_text}/licenses/libmodbus.txt
                     NEWLINE_STYLE CRLF @ONLY)
      zelstr_crlf_copy(${ZELSTR_LIBMODBUS_LICENSE}
                       ${package_text}/licenses/libmodbus-COPYING.LESSER.txt)
      install(FILES ${ZELSTR_LIBMODBUS_DLL} DESTINATION ${ZELSTR_TOOLS_DIR})
      install(FILES ${package_text}/licenses/libmodbus.txt
                    ${package_text}/licenses/libmodbus-COPYING.LESSER.txt
              DESTINATION ${ZELSTR_TOOLS_DIR}/licenses)
    endif()
    if(ZELSTR_WITH_S7)
      # snap7 (LGPL 3) as its own DLL beside the stand-in, with its licence texts.
      configure_file(docs/snap7.txt ${package_text}/licenses/snap7.txt NEWLINE_STYLE CRLF @ONLY)
      zelstr_crlf_copy(${ZELSTR_SNAP7_SOURCE_DIR}/lgpl-3.0.txt
                       ${package_text}/licenses/snap7-lgpl-3.0.txt)
      zelstr_crlf_copy(${ZELSTR_SNAP7_SOURCE_DIR}/gpl.txt ${package_text}/licenses/snap7-gpl-3.0.txt)
      install(TARGETS snap7 RUNTIME DESTINATION ${ZELSTR_TOOLS_DIR})
      install(FILES ${package_text}/licenses/snap7.txt ${package_text}/licenses/snap7-lgpl-3.0.txt
                    ${package_text}/licenses/snap7-gpl-3.0.txt
              DESTINATION ${ZELSTR_TOOLS_DIR}/licenses)
    endif()
  endif()
  set(CPACK_GENERATOR ZIP)
  set(ZELSTR_PACKAGE_PLATFORM win32)
else()
  install(TARGETS zelstr orlkit LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  if(TARGET zelhost)
    install(TARGETS zelhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  install(FILES docs/README.linux.txt DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.txt)
  install(FILES docs/INSTALL.txt ${ZELSTR_TOOL_DOCS} docs/report.png
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${ZELSTR_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  if(ZELSTR_WITH_MODBUS AND LIBMODBUS_FOUND)
    # Debian's libmodbus (LGPL 2.1) goes along as its shared library, found beside the
    # stand-in, with Debian's copyright file and the licence's text: the tarball runs where
    # libmodbus5 is not installed, and a user can replace the library.
    find_library(ZELSTR_LIBMODBUS_SHARED NAMES libmodbus.so.5 HINTS ${LIBMODBUS_LIBRARY_DIRS})
    get_filename_component(libmodbus_real ${ZELSTR_LIBMODBUS_SHARED} REALPATH)
    install(FILES ${libmodbus_real} DESTINATION ${CMAKE_INSTALL_LIBDIR} RENAME libmodbus.so.5)
    configure_file(docs/libmodbus.txt ${CMAKE_CURRENT_BINARY_DIR}/package-text/libmodbus.txt
                   @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package-text/libmodbus.txt
            DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses)
    install(FILES /usr/share/doc/libmodbus5/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses
            RENAME libmodbus-copyright)
    install(FILES /usr/share/common-licenses/LGPL-2.1 DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses)
  endif()
  if(ZELSTR_WITH_S7 AND TARGET zelhost)
    # snap7 (LGPL 3), built here, as its own library beside the stand-in, with its licence texts.
    install(TARGETS snap7 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    configure_file(docs/snap7.txt ${CMAKE_CURRENT_BINARY_DIR}/package-text/snap7.txt @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package-text/snap7.txt
            DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses)
    install(FILES ${ZELSTR_SNAP7_SOURCE_DIR}/lgpl-3.0.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses
            RENAME snap7-lgpl-3.0.txt)
    install(FILES ${ZELSTR_SNAP7_SOURCE_DIR}/gpl.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses
            RENAME snap7-gpl-3.0.txt)
  endif()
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
