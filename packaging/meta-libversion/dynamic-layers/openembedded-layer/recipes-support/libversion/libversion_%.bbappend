# The Zabbix agent's user parameters for the device's versions, where
# meta-oe (and its zabbix) is.
LIBVERSION_ZABBIX_FILES = "${sysconfdir}/zabbix_agentd.conf.d/libversion.conf"
LIBVERSION_PIECES += "${LIBVERSION_ZABBIX_FILES}"
PACKAGE_BEFORE_PN += "${PN}-zabbix"
FILES:${PN}-zabbix = "${LIBVERSION_ZABBIX_FILES}"
CONFFILES:${PN}-zabbix = "${LIBVERSION_ZABBIX_FILES}"
SUMMARY:${PN}-zabbix = "The device's versions as Zabbix agent items"
RDEPENDS:${PN}-zabbix = "version-info zabbix"
