# SWUpdate's pieces, where meta-swupdate is: /etc/hwrevision and
# /etc/sw-versions at boot, the identify section for hawkBit and the Lua
# hook version_gate (which needs SWUpdate built with Lua); their unit
# (before swupdate.service) and, on a read-only root, the links at the
# paths SWUpdate reads.
LIBVERSION_SWUPDATE_FILES = "${sbindir}/version-swupdate-files ${sbindir}/version-swupdate-identify \
	${datadir}/libversion/swupdate/version-gate.lua ${systemd_system_unitdir}/libversion-swupdate.service"
LIBVERSION_SWUPDATE_LINKS = "${sysconfdir}/hwrevision ${sysconfdir}/sw-versions ${sysconfdir}/swupdate/identify.cfg"
LIBVERSION_PIECES += "${LIBVERSION_SWUPDATE_FILES}"
LIBVERSION_ROOT_LINKS += "${LIBVERSION_SWUPDATE_LINKS}"
PACKAGE_BEFORE_PN += "${PN}-swupdate"
FILES:${PN}-swupdate = "${LIBVERSION_SWUPDATE_FILES} ${LIBVERSION_SWUPDATE_LINKS}"
SYSTEMD_PACKAGES += "${PN}-swupdate"
SYSTEMD_SERVICE:${PN}-swupdate = "libversion-swupdate.service"
SUMMARY:${PN}-swupdate = "The device's versions for SWUpdate: /etc/hwrevision, /etc/sw-versions, the identify section for hawkBit and the hook version_gate"
RDEPENDS:${PN}-swupdate = "version-info ${PN}-init swupdate"
