# The device's versions for the Prometheus node exporter's textfile
# collector (meta-prometheus: node-exporter): version-prometheus writes
# /run/libversion/prometheus/libversion.prom at boot; the exporter reads
# it with --collector.textfile.directory=/run/libversion/prometheus.
LIBVERSION_PROMETHEUS_FILES = "${sbindir}/version-prometheus ${systemd_system_unitdir}/libversion-prometheus.service"
LIBVERSION_PIECES += "${LIBVERSION_PROMETHEUS_FILES}"
PACKAGE_BEFORE_PN += "${PN}-prometheus"
FILES:${PN}-prometheus = "${LIBVERSION_PROMETHEUS_FILES}"
SYSTEMD_PACKAGES += "${PN}-prometheus"
SYSTEMD_SERVICE:${PN}-prometheus = "libversion-prometheus.service"
SUMMARY:${PN}-prometheus = "The device's versions for the Prometheus node exporter"
RDEPENDS:${PN}-prometheus = "version-info ${PN}-init node-exporter"
