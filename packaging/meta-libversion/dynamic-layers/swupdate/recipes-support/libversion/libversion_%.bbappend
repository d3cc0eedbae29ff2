# SWUpdate's pieces, where meta-swupdate is: /etc/hwrevision and
# /etc/sw-versions at boot, the identify section for hawkBit and the Lua
# hook version_gate (which needs SWUpdate built with Lua).
LIBVERSION_SWUPDATE_FILES = "${sbindir}/version-swupdate-files ${sbindir}/version-swupdate-identify \
	${datadir}/libversion/swupdate/version-gate.lua"
LIBVERSION_PIECES += "${LIBVERSION_SWUPDATE_FILES}"
PACKAGE_BEFORE_PN += "${PN}-swupdate"
FILES:${PN}-swupdate = "${LIBVERSION_SWUPDATE_FILES}"
SUMMARY:${PN}-swupdate = "The device's versions for SWUpdate: /etc/hwrevision, /etc/sw-versions, the identify section for hawkBit and the hook version_gate"
RDEPENDS:${PN}-swupdate = "version-info ${PN}-init swupdate"
