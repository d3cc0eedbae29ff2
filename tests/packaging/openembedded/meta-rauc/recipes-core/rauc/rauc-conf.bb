# meta-rauc's rauc-conf, as far as the device's files go: the integrator's
# system.conf (in their own layer's files, fetched into UNPACKDIR) installed
# where RAUC reads it.
SUMMARY = "RAUC system configuration"
LICENSE = "MIT"
SRC_URI = "file://system.conf"
do_install() {
	install -D -m 0644 '${UNPACKDIR}/system.conf' '${D}${sysconfdir}/rauc/system.conf'
}
FILES:${PN} = "${sysconfdir}/rauc/system.conf"
