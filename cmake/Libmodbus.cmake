# libmodbus, for the stand-in host library's live targets, as the imported target
# zelstr::libmodbus:
#   native Linux  Debian's libmodbus-dev, through pkg-config
#   Windows       the DLL cross-built from Debian's source package by
#                 scripts/build-mingw-libmodbus.sh into ZELSTR_MINGW_LIBMODBUS_PREFIX; its
#                 DLL is copied beside the programs, as Windows finds it
# zelstr_libmodbus_found is set to whether it was found; nothing fails without it.
set(ZELSTR_MINGW_LIBMODBUS_PREFIX /opt/zelstr-libmodbus-i686 CACHE PATH
    "libmodbus cross-built for i686-w64-mingw32 (scripts/build-mingw-libmodbus.sh)")
set(zelstr_libmodbus_found OFF)
if(WIN32)
  find_path(ZELSTR_LIBMODBUS_INCLUDE_DIR modbus/modbus.h
            PATHS ${ZELSTR_MINGW_LIBMODBUS_PREFIX}/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_file(ZELSTR_LIBMODBUS_IMPLIB libmodbus.dll.a
            PATHS ${ZELSTR_MINGW_LIBMODBUS_PREFIX}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_file(ZELSTR_LIBMODBUS_DLL libmodbus-5.dll
            PATHS ${ZELSTR_MINGW_LIBMODBUS_PREFIX}/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_file(ZELSTR_LIBMODBUS_LICENSE COPYING.LESSER
            PATHS ${ZELSTR_MINGW_LIBMODBUS_PREFIX}/share/doc/libmodbus
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(ZELSTR_LIBMODBUS_INCLUDE_DIR AND ZELSTR_LIBMODBUS_IMPLIB AND ZELSTR_LIBMODBUS_DLL
     AND ZELSTR_LIBMODBUS_LICENSE)
    add_library(zelstr::libmodbus SHARED IMPORTED)
    set_target_properties(zelstr::libmodbus PROPERTIES
      IMPORTED_LOCATION ${ZELSTR_LIBMODBUS_DLL}
      IMPORTED_IMPLIB ${ZELSTR_LIBMODBUS_IMPLIB}
      INTERFACE_INCLUDE_DIRECTORIES ${ZELSTR_LIBMODBUS_INCLUDE_DIR})
    file(COPY ${ZELSTR_LIBMODBUS_DLL} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    file(READ ${ZELSTR_MINGW_LIBMODBUS_PREFIX}/share/doc/libmodbus/VERSION
         ZELSTR_LIBMODBUS_VERSION)
    string(STRIP "${ZELSTR_LIBMODBUS_VERSION}" ZELSTR_LIBMODBUS_VERSION)
    set(zelstr_libmodbus_found ON)
  endif()
elseif(NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(LIBMODBUS QUIET IMPORTED_TARGET libmodbus)
    if(LIBMODBUS_FOUND)
      add_library(zelstr::libmodbus ALIAS PkgConfig::LIBMODBUS)
      set(ZELSTR_LIBMODBUS_VERSION ${LIBMODBUS_VERSION})
      set(zelstr_libmodbus_found ON)
    endif()
  endif()
endif()
