SUMMARY = "The device's version library, its version-info tool and the update systems' pieces"
DESCRIPTION = "libversion.so tells the device's software build (/etc/version), \
boot loader (/proc/cmdline) and hardware (the factory settings); version-info \
prints and compares them, and the update systems' pieces hand them to \
SWUpdate, RAUC and the Mender client."
SECTION = "libs"
# The project has no licence file: the device's own software. (OpenEmbedded's
# master warns that CLOSED is deprecated; with a licence file in the sources
# this becomes LICENSE = "LicenseRef-libversion" and
# NO_GENERIC_LICENSE[LicenseRef-libversion] = "LICENSE".)
LICENSE = "CLOSED"

# The checkout this layer is part of. A release tarball instead, in a
# .bbappend:
#   EXTERNALSRC = ""
#   SRC_URI = "https://releases.example.com/libversion/libversion-${PV}.tar.gz"
#   SRC_URI[sha256sum] = "..."
# Another checkout: EXTERNALSRC:pn-libversion in local.conf.
inherit externalsrc
LIBVERSION_CHECKOUT := "${@os.path.abspath('${THISDIR}/../../../..')}"
EXTERNALSRC ?= "${LIBVERSION_CHECKOUT}"

# The device's libQEVhelpers.so, libfactory.so and liblsyslog.so with their
# headers, from the vendor's recipe, which says
#   PROVIDES += "virtual/qev-device-libs"
# and is chosen in the distro or local.conf with
#   PREFERRED_PROVIDER_virtual/qev-device-libs = "VENDOR-RECIPE"
DEPENDS = "virtual/qev-device-libs"

inherit cmake pkgconfig

# The device's libraries from the sysroot, never the project's stand-ins.
EXTRA_OECMAKE = "-DVERSION_DEVICE_LIBS=sysroot -DBUILD_TESTING=OFF"

# The device's C library is glibc, the only one the library is built and
# tested with.
COMPATIBLE_HOST:libc-musl = "null"

# The update systems' pieces are no part of a plain install.
do_install:append() {
	DESTDIR='${D}' cmake --install '${B}' --component integrations --prefix '${prefix}'
}

# The packages each update system's pieces need, as the layers of those
# systems name them (meta-mender before 4.0: mender-client).
LIBVERSION_SWUPDATE ?= "swupdate"
LIBVERSION_RAUC ?= "rauc"
LIBVERSION_MENDER ?= "mender-update"

PACKAGE_BEFORE_PN = "version-info ${PN}-swupdate ${PN}-rauc ${PN}-mender"

# The SONAME is libversion.so, unversioned: the library itself, in ${PN},
# and no link for -dev to take first. It is no symlink, so the dev-so check
# has nothing to say and needs no INSANE_SKIP.
SOLIBS = ".so"
FILES_SOLIBSDEV = ""

# libversion(3) is the interface's manual, beside the headers;
# version-info(1) goes to ${PN}-doc with every other manual.
FILES:${PN}-dev += "${mandir}/man3"

FILES:version-info = "${bindir}/version-info"
SUMMARY:version-info = "Prints and compares the device's versions"

FILES:${PN}-swupdate = "${sbindir}/version-swupdate-files ${datadir}/libversion/swupdate"
SUMMARY:${PN}-swupdate = "The device's versions for SWUpdate: /etc/hwrevision, /etc/sw-versions and the hook version_gate"
RDEPENDS:${PN}-swupdate = "version-info ${LIBVERSION_SWUPDATE}"

FILES:${PN}-rauc = "${datadir}/libversion/rauc ${libexecdir}/libversion"
SUMMARY:${PN}-rauc = "The device's versions for RAUC: the bundle hook and the system-info handler"
RDEPENDS:${PN}-rauc = "version-info ${LIBVERSION_RAUC}"

FILES:${PN}-mender = "${sbindir}/version-mender-artifact-info ${sbindir}/version-mender-device-type \
	${datadir}/libversion/mender ${datadir}/mender/inventory/mender-inventory-version"
SUMMARY:${PN}-mender = "The device's versions for the Mender client: inventory, artifact_name, device type, version gate"
RDEPENDS:${PN}-mender = "version-info ${LIBVERSION_MENDER}"
