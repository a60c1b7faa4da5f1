# What an integrator installs beyond the library's own files (installed by the top
# CMakeLists): the CMake package configuration, the stand-ins as a component of their own, and
# the Debian package that CPack makes from the same rules.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_BINARY_DIR}/package)
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ringmos)
configure_package_config_file(cmake/ringmosConfig.cmake.in ${package_dir}/ringmosConfig.cmake
    INSTALL_DESTINATION ${config_dir}
    PATH_VARS CMAKE_INSTALL_BINDIR CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
# The version file also refuses a consumer of another pointer size: the DLL is 32-bit.
write_basic_package_version_file(${package_dir}/ringmosConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${package_dir}/ringmosConfig.cmake ${package_dir}/ringmosConfigVersion.cmake
        DESTINATION ${config_dir})

# The stand-ins only on request (--component standins): the handset has the real modules.
set(STANDINS_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/ringmos-standins)
configure_package_config_file(cmake/ringmos-standins.cmake.in ${package_dir}/ringmos-standins.cmake
    INSTALL_DESTINATION ${config_dir}
    PATH_VARS CMAKE_INSTALL_BINDIR CMAKE_INSTALL_LIBDIR STANDINS_INCLUDEDIR)
set(standins aygshell coredll QEX3GVT)
foreach(module IN LISTS standins)
    install(PROGRAMS $<TARGET_FILE:${module}> DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT standins EXCLUDE_FROM_ALL)
    install(FILES ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/lib${module}.a
            DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT standins EXCLUDE_FROM_ALL)
endforeach()
# Each module's own header, and beside it the header of its stand-in's control functions.
install(FILES device/aygshell/aygshell.h device/coredll/coredll.h device/qex3gvt/qex3gvt.h
              device/aygshell/control/aygstub.h device/coredll/control/corestub.h
              device/qex3gvt/control/qexstub.h
        DESTINATION ${STANDINS_INCLUDEDIR} COMPONENT standins EXCLUDE_FROM_ALL)
install(FILES ${package_dir}/ringmos-standins.cmake DESTINATION ${config_dir}
        COMPONENT standins EXCLUDE_FROM_ALL)

# Debian's own mingw-w64 library packages keep their files under /usr/<target triplet>.
set(RINGMOS_PACKAGE_MAINTAINER "ringmos maintainers <ringmos@example.org>"
    CACHE STRING "Maintainer field of the Debian packages")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ringmos)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr/i686-w64-mingw32)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library standins)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RINGMOS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "g++-mingw-w64-i686, wine")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libringmos-mingw-w64-dev)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION
    "phone services library of the handset - Windows 32-bit development files\n\
ringmos.dll serves the handset's phone application and its other components: readers and\n\
writers of the phone and video-call settings, registration time stamps, LED, battery and\n\
idle timer functions, the video-call options sheet and the call-screen layout templates.\n\
\n\
This package holds the 32-bit Windows DLL, its import library and export list, the header\n\
and the CMake package configuration (find_package(ringmos), target ringmos::ringmos), for\n\
cross-building with mingw-w64.")
set(CPACK_DEBIAN_STANDINS_PACKAGE_NAME ringmos-standins-mingw-w64)
set(CPACK_DEBIAN_STANDINS_PACKAGE_DEPENDS
    "libringmos-mingw-w64-dev (= ${ringmos_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
set(CPACK_DEBIAN_STANDINS_DESCRIPTION
    "stand-ins for the handset modules that ringmos uses - Windows 32-bit\n\
Small DLLs with the names and contracts of the handset's shell library (aygshell.dll), kernel\n\
(coredll.dll) and video-telephony service (QEX3GVT.dll), with control functions that script\n\
their emulated state, for running ringmos.dll off the handset, for instance under Wine.\n\
On a handset the real modules take their place.")
include(CPack)
