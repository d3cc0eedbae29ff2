# Mender's pieces, where meta-mender is: the inventory script, the update
# module rootfs-version, artifact_info and device_type at boot (their unit,
# before the client's, and on a read-only root the link at the path the
# client reads), and the version gate as a state script where
# meta-mender's class installs those (/etc/mender/scripts; the version
# file beside it is written by meta-mender's image class,
# MENDER_STATE_SCRIPTS_VERSION). meta-mender's classes name artifacts
# VERSION+build.N (MENDER_ARTIFACT_NAME), which the gate reads as
# VERSION build N.
inherit mender-state-scripts

LIBVERSION_MENDER_FILES = "${sbindir}/version-mender-artifact-info ${sbindir}/version-mender-device-type \
	${datadir}/libversion/mender/Download_Enter_00_version-gate ${datadir}/libversion/mender/Download_Leave_00_version-gate \
	${datadir}/mender/inventory/mender-inventory-version \
	${datadir}/mender/modules/v3/rootfs-version ${systemd_system_unitdir}/libversion-mender.service"
LIBVERSION_MENDER_LINKS = "${sysconfdir}/mender/artifact_info"
LIBVERSION_PIECES += "${LIBVERSION_MENDER_FILES}"
LIBVERSION_ROOT_LINKS += "${LIBVERSION_MENDER_LINKS}"

# Only the state scripts of this recipe's build, never a folder in ${S}
# (which is the developer's checkout under externalsrc).
MENDER_STATE_SCRIPTS = "${MENDER_STATE_SCRIPTS_DIR}"
deltask do_create_default_script_dirs
do_compile:append:class-target() {
	install -d '${MENDER_STATE_SCRIPTS_DIR}'
	install -m 0755 '${S}/integrations/mender/Download_Enter_00_version-gate' \
		'${S}/integrations/mender/Download_Leave_00_version-gate' '${MENDER_STATE_SCRIPTS_DIR}/'
}

PACKAGE_BEFORE_PN += "${PN}-mender"
FILES:${PN}-mender = "${LIBVERSION_MENDER_FILES} ${LIBVERSION_MENDER_LINKS} \
	${sysconfdir}/mender/scripts/Download_Enter_00_version-gate ${sysconfdir}/mender/scripts/Download_Leave_00_version-gate"
SYSTEMD_PACKAGES += "${PN}-mender"
SYSTEMD_SERVICE:${PN}-mender = "libversion-mender.service"
SUMMARY:${PN}-mender = "The device's versions for the Mender client: inventory, artifact_info, device type, version gate"
# (meta-mender before 4.0: mender-client)
LIBVERSION_MENDER ?= "mender-update"
RDEPENDS:${PN}-mender = "version-info ${PN}-init ${LIBVERSION_MENDER}"
# (meta-mender's class installs the state scripts in every variant)
do_compile:append:class-native() {
	install -d '${MENDER_STATE_SCRIPTS_DIR}'
}
