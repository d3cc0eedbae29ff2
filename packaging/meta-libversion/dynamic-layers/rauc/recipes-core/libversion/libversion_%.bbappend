# RAUC's pieces, where meta-rauc is: the system-info handler that makes the
# hardware version the system variant, and the install-check hook and the
# system.conf lines for the integrator (rauc-conf takes the lines, a bundle
# recipe the hook: classes-recipe/libversion-rauc-hook.bbclass).
LIBVERSION_RAUC_FILES = "${libexecdir}/libversion/rauc-system-info \
	${datadir}/libversion/rauc/install-check ${datadir}/libversion/rauc/system.conf"
LIBVERSION_PIECES += "${LIBVERSION_RAUC_FILES}"
PACKAGE_BEFORE_PN += "${PN}-rauc"
FILES:${PN}-rauc = "${LIBVERSION_RAUC_FILES}"
SUMMARY:${PN}-rauc = "The device's versions for RAUC: the system-info handler, the bundle hook and the system.conf lines"
RDEPENDS:${PN}-rauc = "version-info rauc"
