# Installs in these components:
#   runtime      libversion.so and version-info: what a device image holds
#   development  the headers, libversion.pc, the CMake package
#                (libversion::version) and the man pages
#   standins     the stand-in device libraries, only when asked for:
#                cmake --install BUILD --component standins (none with
#                VERSION_DEVICE_LIBS=sysroot)
#   integrations what the update systems read of the device's versions,
#                at the paths they read (with the prefix /usr), only when
#                asked for: SWUpdate's generators (sbin) and version gate
#                (share/libversion/swupdate), RAUC's install-check hook and
#                system.conf lines (share/libversion/rauc) and system-info
#                handler (libexec/libversion), Mender's inventory script
#                (share/mender/inventory), artifact_info and device type
#                scripts (sbin), version gate (share/libversion/mender) and
#                update module (share/mender/modules/v3), and the
#                monitoring pieces (below)
#   host-tools   what runs on the build host, never on the device: Mender's
#                bootstrap artifact writer (bin), only when asked for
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

if(VERSION_DEVICE_LIBS STREQUAL "stand-ins")
	install(TARGETS QEVhelpers factory lsyslog
		LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT standins EXCLUDE_FROM_ALL)
endif()

set(integrations ${PROJECT_SOURCE_DIR}/integrations)
install(PROGRAMS ${integrations}/swupdate/version-swupdate-files ${integrations}/swupdate/version-swupdate-identify
	${integrations}/mender/version-mender-artifact-info ${integrations}/mender/version-mender-device-type
	DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT integrations EXCLUDE_FROM_ALL)
install(FILES ${integrations}/swupdate/version-gate.lua DESTINATION ${CMAKE_INSTALL_DATADIR}/libversion/swupdate
	COMPONENT integrations EXCLUDE_FROM_ALL)
install(PROGRAMS ${integrations}/rauc/install-check DESTINATION ${CMAKE_INSTALL_DATADIR}/libversion/rauc
	COMPONENT integrations EXCLUDE_FROM_ALL)
install(PROGRAMS ${integrations}/rauc/system-info DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/libversion
	RENAME rauc-system-info COMPONENT integrations EXCLUDE_FROM_ALL)
# The system.conf lines name the handler where this install puts it. Each
# install writes them in a folder of its own, so that two installs of one
# build at once, to other prefixes, never install each other's lines.
install(CODE "
	cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE prefix)
	cmake_path(APPEND prefix \"${CMAKE_INSTALL_LIBEXECDIR}/libversion/rauc-system-info\" OUTPUT_VARIABLE handler)
	file(READ \"${integrations}/rauc/system.conf\" conf)
	string(REPLACE \"/usr/libexec/libversion/rauc-system-info\" \"\${handler}\" conf \"\${conf}\")
	string(MD5 install_id \"\$ENV{DESTDIR}\${prefix}\")
	string(RANDOM LENGTH 8 try)
	set(conf_dir \"${PROJECT_BINARY_DIR}/rauc-system.conf-\${install_id}-\${try}\")
	file(WRITE \"\${conf_dir}/system.conf\" \"\${conf}\")
	cmake_path(APPEND prefix \"${CMAKE_INSTALL_DATADIR}/libversion/rauc\" OUTPUT_VARIABLE conf_destination)
	file(INSTALL \"\${conf_dir}/system.conf\" DESTINATION \"\${conf_destination}\"
		FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
	file(REMOVE_RECURSE \"\${conf_dir}\")
" COMPONENT integrations EXCLUDE_FROM_ALL)
install(PROGRAMS ${integrations}/mender/mender-inventory-version DESTINATION ${CMAKE_INSTALL_DATADIR}/mender/inventory
	COMPONENT integrations EXCLUDE_FROM_ALL)
install(PROGRAMS ${integrations}/mender/Download_Leave_00_version-gate DESTINATION ${CMAKE_INSTALL_DATADIR}/libversion/mender
	COMPONENT integrations EXCLUDE_FROM_ALL)
install(PROGRAMS ${integrations}/mender/rootfs-version DESTINATION ${CMAKE_INSTALL_DATADIR}/mender/modules/v3
	COMPONENT integrations EXCLUDE_FROM_ALL)
# The bootstrap artifact is written on the build host, of an image tree:
# never part of a device's install.
install(PROGRAMS ${integrations}/mender/version-mender-bootstrap-artifact DESTINATION ${CMAKE_INSTALL_BINDIR}
	COMPONENT host-tools EXCLUDE_FROM_ALL)
# Monitoring: the ENTITY-MIB handler for snmpd (libexec/libversion) and
# the snmpd.conf line naming it (etc/snmp/snmpd.conf.d), the LLDP-MED
# inventory and Prometheus textfile writers (sbin), the Zabbix agent's
# items (etc/zabbix_agentd.conf.d).
install(PROGRAMS ${integrations}/monitoring/version-lldp-inventory ${integrations}/monitoring/version-prometheus
	DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT integrations EXCLUDE_FROM_ALL)
install(PROGRAMS ${integrations}/monitoring/version-snmp-entity DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/libversion
	COMPONENT integrations EXCLUDE_FROM_ALL)
install(FILES ${integrations}/monitoring/zabbix_agentd.conf DESTINATION ${CMAKE_INSTALL_SYSCONFDIR}/zabbix_agentd.conf.d
	RENAME libversion.conf COMPONENT integrations EXCLUDE_FROM_ALL)
# The snmpd.conf line names the handler where this install puts it, written
# in a folder of each install's own, as the system.conf lines above.
install(CODE "
	cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE prefix)
	cmake_path(APPEND prefix \"${CMAKE_INSTALL_LIBEXECDIR}/libversion/version-snmp-entity\" OUTPUT_VARIABLE handler)
	file(READ \"${integrations}/monitoring/snmpd.conf\" conf)
	string(REPLACE \"/usr/libexec/libversion/version-snmp-entity\" \"\${handler}\" conf \"\${conf}\")
	string(MD5 install_id \"\$ENV{DESTDIR}\${prefix}\")
	string(RANDOM LENGTH 8 try)
	set(conf_dir \"${PROJECT_BINARY_DIR}/snmpd.conf-\${install_id}-\${try}\")
	file(WRITE \"\${conf_dir}/libversion.conf\" \"\${conf}\")
	cmake_path(APPEND prefix \"${CMAKE_INSTALL_SYSCONFDIR}/snmp/snmpd.conf.d\" OUTPUT_VARIABLE conf_destination)
	file(INSTALL \"\${conf_dir}/libversion.conf\" DESTINATION \"\${conf_destination}\"
		FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
	file(REMOVE_RECURSE \"\${conf_dir}\")
" COMPONENT integrations EXCLUDE_FROM_ALL)
