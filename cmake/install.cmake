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
install(PROGRAMS ${integrations}/mender/Download_Enter_00_version-gate ${integrations}/mender/Download_Leave_00_version-gate
	DESTINATION ${CMAKE_INSTALL_DATADIR}/libversion/mender
	COMPONENT integrations EXCLUDE_FROM_ALL)
install(PROGRAMS ${integrations}/mender/rootfs-version DESTINATION ${CMAKE_INSTALL_DATADIR}/mender/modules/v3
	COMPONENT integrations EXCLUDE_FROM_ALL)
# The bootstrap artifact is written on the build host, of an image tree:
# never part of a device's install.
install(PROGRAMS ${integrations}/mender/version-mender-bootstrap-artifact DESTINATION ${CMAKE_INSTALL_BINDIR}
	COMPONENT host-tools EXCLUDE_FROM_ALL)
# The install's own paths, taken at install time: /etc for the prefix /usr
# or /, where the agents read their configuration, else the prefix's
# sysconfdir.
set(init_paths "
	cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE prefix)
	string(REGEX REPLACE \"(.)/$\" \"\\\\1\" prefix \"\${prefix}\")
	if(IS_ABSOLUTE \"${CMAKE_INSTALL_SYSCONFDIR}\")
		set(sysconfdir \"${CMAKE_INSTALL_SYSCONFDIR}\")
	elseif(prefix STREQUAL \"/usr\" OR prefix STREQUAL \"/\")
		set(sysconfdir /${CMAKE_INSTALL_SYSCONFDIR})
	else()
		cmake_path(APPEND prefix \"${CMAKE_INSTALL_SYSCONFDIR}\" OUTPUT_VARIABLE sysconfdir)
	endif()
	cmake_path(APPEND prefix \"${CMAKE_INSTALL_LIBEXECDIR}\" OUTPUT_VARIABLE libexecdir)
")
# Monitoring: the ENTITY-MIB handler for snmpd (libexec/libversion) and
# the snmpd.conf line naming it (etc/snmp/snmpd.conf.d), the LLDP-MED
# inventory and Prometheus textfile writers (sbin), the Zabbix agent's
# items (etc/zabbix_agentd.conf.d).
install(PROGRAMS ${integrations}/monitoring/version-lldp-inventory ${integrations}/monitoring/version-prometheus
	DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT integrations EXCLUDE_FROM_ALL)
install(PROGRAMS ${integrations}/monitoring/version-snmp-entity DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/libversion
	COMPONENT integrations EXCLUDE_FROM_ALL)
install(CODE "${init_paths}
	file(INSTALL \"${integrations}/monitoring/zabbix_agentd.conf\" DESTINATION \"\${sysconfdir}/zabbix_agentd.conf.d\"
		RENAME libversion.conf FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
" COMPONENT integrations EXCLUDE_FROM_ALL)
# The snmpd.conf line names the handler where this install puts it, written
# in a folder of each install's own, as the system.conf lines above.
install(CODE "${init_paths}
	cmake_path(APPEND libexecdir \"libversion/version-snmp-entity\" OUTPUT_VARIABLE handler)
	file(READ \"${integrations}/monitoring/snmpd.conf\" conf)
	string(REPLACE \"/usr/libexec/libversion/version-snmp-entity\" \"\${handler}\" conf \"\${conf}\")
	string(MD5 install_id \"\$ENV{DESTDIR}\${prefix}\")
	string(RANDOM LENGTH 8 try)
	set(conf_dir \"${PROJECT_BINARY_DIR}/snmpd.conf-\${install_id}-\${try}\")
	file(WRITE \"\${conf_dir}/libversion.conf\" \"\${conf}\")
	file(INSTALL \"\${conf_dir}/libversion.conf\" DESTINATION \"\${sysconfdir}/snmp/snmpd.conf.d\"
		FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
	file(REMOVE_RECURSE \"\${conf_dir}\")
" COMPONENT integrations EXCLUDE_FROM_ALL)

# The boot-time wiring (integrations/init), in three components, none in a
# plain install:
#   init            /etc/default/libversion, the settings, and the
#                   writers' driver libexec/libversion/libversion-boot
#   init-sysv       /etc/init.d/S30libversion (busybox init and SysV)
#   init-systemd    the units libversion-{swupdate,mender,prometheus,lldp}.service
#                   in VERSION_SYSTEMD_UNIT_DIR (under the prefix, or absolute)
#   read-only-root  the links at the clients' fixed paths into
#                   VERSION_RUN_DIR: /etc/hwrevision, /etc/sw-versions,
#                   /etc/swupdate/identify.cfg, /etc/mender/artifact_info
# The paths in them are the install's own, taken at install time (as for
# the RAUC lines above), sysconfdir as the monitoring pieces take it.
set(VERSION_RUN_DIR "/run/libversion" CACHE PATH
	"The writable directory of the boot-time writers' files, where the read-only root's links point")
# (OpenEmbedded's systemd_system_unitdir is absolute and outside the
# prefix without usrmerge, /lib/systemd/system: taken as it is.)
set(VERSION_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE PATH
	"Where the systemd units go: under the prefix, or an absolute path")
if(IS_ABSOLUTE "${VERSION_SYSTEMD_UNIT_DIR}")
	set(unit_destination "${VERSION_SYSTEMD_UNIT_DIR}")
else()
	set(unit_destination "\${prefix}/${VERSION_SYSTEMD_UNIT_DIR}")
endif()
set(init ${PROJECT_SOURCE_DIR}/integrations/init)
# init_install SOURCE DESTINATION MODE...: SOURCE with its @NAME@ paths
# filled in, installed into DESTINATION (a CMake expression of the paths
# above) in a folder of this install's own, as the RAUC lines are.
function(init_install component source destination)
	cmake_path(GET source FILENAME name)
	install(CODE "${init_paths}
		file(READ \"${init}/${source}\" text)
		string(REPLACE \"@LIBEXECDIR@\" \"\${libexecdir}\" text \"\${text}\")
		string(REPLACE \"@SYSCONFDIR@\" \"\${sysconfdir}\" text \"\${text}\")
		string(REPLACE \"@RUN_DIR@\" \"${VERSION_RUN_DIR}\" text \"\${text}\")
		string(MD5 install_id \"\$ENV{DESTDIR}\${prefix}\")
		string(RANDOM LENGTH 8 try)
		set(dir \"${PROJECT_BINARY_DIR}/init-\${install_id}-\${try}\")
		file(WRITE \"\${dir}/${name}\" \"\${text}\")
		file(INSTALL \"\${dir}/${name}\" DESTINATION \"${destination}\" FILE_PERMISSIONS ${ARGN})
		file(REMOVE_RECURSE \"\${dir}\")
	" COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()
set(program OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(data OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
init_install(init libversion-boot "\${libexecdir}/libversion" ${program})
# The settings keep their name on the device.
install(CODE "${init_paths}
	file(READ \"${init}/libversion.default\" text)
	string(REPLACE \"LIBVERSION_DIR=/run/libversion\" \"LIBVERSION_DIR=${VERSION_RUN_DIR}\" text \"\${text}\")
	string(MD5 install_id \"\$ENV{DESTDIR}\${prefix}\")
	string(RANDOM LENGTH 8 try)
	set(dir \"${PROJECT_BINARY_DIR}/init-\${install_id}-\${try}\")
	file(WRITE \"\${dir}/libversion\" \"\${text}\")
	file(INSTALL \"\${dir}/libversion\" DESTINATION \"\${sysconfdir}/default\" FILE_PERMISSIONS ${data})
	file(REMOVE_RECURSE \"\${dir}\")
" COMPONENT init EXCLUDE_FROM_ALL)
init_install(init-sysv S30libversion "\${sysconfdir}/init.d" ${program})
foreach(unit swupdate mender prometheus lldp)
	init_install(init-systemd libversion-${unit}.service "${unit_destination}" ${data})
endforeach()
# A link is made where it is installed (DESTDIR and all), pointing at the
# directory on the device.
foreach(link hwrevision sw-versions swupdate/identify.cfg mender/artifact_info)
	cmake_path(GET link FILENAME name)
	install(CODE "${init_paths}
		set(at \"\$ENV{DESTDIR}\${sysconfdir}/${link}\")
		cmake_path(GET at PARENT_PATH parent)
		file(MAKE_DIRECTORY \"\${parent}\")
		message(STATUS \"Installing: \${at} -> ${VERSION_RUN_DIR}/${name}\")
		file(CREATE_LINK \"${VERSION_RUN_DIR}/${name}\" \"\${at}\" SYMBOLIC)
	" COMPONENT read-only-root EXCLUDE_FROM_ALL)
endforeach()
