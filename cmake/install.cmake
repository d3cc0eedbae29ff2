# Installs the library, its header, version-info and its man page, a
# pkg-config file and a CMake package (libversion::version). The stand-in
# device libraries only as the component "standins", when asked for:
#   cmake --install BUILD --component standins
include(CMakePackageConfigHelpers)

set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/libversion)

install(TARGETS version EXPORT libversionTargets
	LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
	PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS version-info RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/tools/version-info.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/doc/libversion.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)

# The pkg-config file names the prefix it is installed to, absolute and
# normalised; it is known only at install time (cmake --install --prefix).
set(PC_PREFIX "@pc_prefix@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/libversion.pc.in libversion.pc.in @ONLY)
install(CODE "
	cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE pc_prefix)
	string(REGEX REPLACE \"(.)/$\" \"\\\\1\" pc_prefix \"\${pc_prefix}\")
	configure_file(\"${PROJECT_BINARY_DIR}/libversion.pc.in\" \"${PROJECT_BINARY_DIR}/libversion.pc\" @ONLY)
")
install(FILES ${PROJECT_BINARY_DIR}/libversion.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(EXPORT libversionTargets NAMESPACE libversion:: DESTINATION ${cmake_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/libversionConfig.cmake.in
	libversionConfig.cmake INSTALL_DESTINATION ${cmake_dir} PATH_VARS CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(libversionConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/libversionConfig.cmake
	${PROJECT_BINARY_DIR}/libversionConfigVersion.cmake DESTINATION ${cmake_dir})

install(TARGETS QEVhelpers factory lsyslog
	LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT standins EXCLUDE_FROM_ALL)
