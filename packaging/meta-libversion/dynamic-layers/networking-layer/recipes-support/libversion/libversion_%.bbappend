# The monitoring pieces for meta-networking's agents: net-snmp's snmpd
# serves the versions in the entity MIB through version-snmp-entity (its
# pass line in snmpd.conf.d), and lldpd sends them in its inventory TLVs,
# set at boot by version-lldp-inventory once lldpd runs.
LIBVERSION_SNMP_FILES = "${libexecdir}/libversion/version-snmp-entity ${sysconfdir}/snmp/snmpd.conf.d/libversion.conf"
LIBVERSION_LLDP_FILES = "${sbindir}/version-lldp-inventory ${systemd_system_unitdir}/libversion-lldp.service"
LIBVERSION_PIECES += "${LIBVERSION_SNMP_FILES} ${LIBVERSION_LLDP_FILES}"
PACKAGE_BEFORE_PN += "${PN}-snmp ${PN}-lldp"
FILES:${PN}-snmp = "${LIBVERSION_SNMP_FILES}"
CONFFILES:${PN}-snmp = "${sysconfdir}/snmp/snmpd.conf.d/libversion.conf"
SUMMARY:${PN}-snmp = "The device's versions for net-snmp's snmpd (entity MIB)"
RDEPENDS:${PN}-snmp = "version-info net-snmp-server-snmpd"
FILES:${PN}-lldp = "${LIBVERSION_LLDP_FILES}"
SYSTEMD_PACKAGES += "${PN}-lldp"
SYSTEMD_SERVICE:${PN}-lldp = "libversion-lldp.service"
SUMMARY:${PN}-lldp = "The device's versions in lldpd's inventory"
RDEPENDS:${PN}-lldp = "version-info ${PN}-init lldpd"
