# Installs in three components:
#   runtime      libversion.so and version-info: what a device image holds
#   development  the headers, libversion.pc, the CMake package
#                (libversion::version) and the man pages
#   standins     the stand-in device libraries, only when asked for:
#                cmake --install BUILD --component standins
# A plain cmake --install installs runtime and development. Firmware builds
# stage the runtime alone:
#   DESTDIR=ROOTFS cmake --install BUILD --component runtime --strip
include(CMakePackageConfigHelpers)

set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/libversion)

install(TARGETS version EXPORT libversionTargets
	LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
	PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(TARGETS version-info RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/tools/version-info.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
	COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/doc/libversion.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
	COMPONENT development)

# The pkg-config file names the prefix it is installed to, absolute and
# normalised; it is known only at install time (cmake --install --prefix).
# DESTDIR is a staging root, never part of it.
set(PC_PREFIX "@pc_prefix@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/libversion.pc.in libversion.pc.in @ONLY)
install(CODE "
	cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE pc_prefix)
	string(REGEX REPLACE \"(.)/$\" \"\\\\1\" pc_prefix \"\${pc_prefix}\")
	configure_file(\"${PROJECT_BINARY_DIR}/libversion.pc.in\" \"${PROJECT_BINARY_DIR}/libversion.pc\" @ONLY)
" COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/libversion.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
	COMPONENT development)

install(EXPORT libversionTargets NAMESPACE libversion:: DESTINATION ${cmake_dir} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/libversionConfig.cmake.in
	libversionConfig.cmake INSTALL_DESTINATION ${cmake_dir} PATH_VARS CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(libversionConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/libversionConfig.cmake
	${PROJECT_BINARY_DIR}/libversionConfigVersion.cmake DESTINATION ${cmake_dir} COMPONENT development)

install(TARGETS QEVhelpers factory lsyslog
	LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT standins EXCLUDE_FROM_ALL)
