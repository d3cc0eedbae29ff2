SUMMARY = "The device's version library and its version-info tool"
DESCRIPTION = "libversion.so tells the device's software build (/etc/version), \
boot loader (/proc/cmdline) and hardware (the factory settings); version-info \
prints and compares them. The update systems' and monitoring agents' pieces \
are packaged where their layers are (dynamic-layers/)."
# The vendor's repository: a placeholder for its host and path, set in the
# distro or local.conf (LIBVERSION_REPO = "git.vendor.example/firmware/libversion").
LIBVERSION_REPO ??= "git.example.com/device/libversion"
HOMEPAGE = "https://${LIBVERSION_REPO}"
SECTION = "libs"
# The vendor's own licence, the file LICENSE at the top of the tree. (Master
# names a LicenseRef by what follows the prefix, older releases by the whole.)
LICENSE = "LicenseRef-libversion"
LIC_FILES_CHKSUM = "file://LICENSE;md5=f65ab0cbe7e6c0c3e02373810059088c"
NO_GENERIC_LICENSE[libversion] = "LICENSE"
NO_GENERIC_LICENSE[LicenseRef-libversion] = "LICENSE"
# No CVE is filed for the vendor's library; cve-check must not take those of
# another project called libversion for its own.
CVE_PRODUCT = "qev:libversion"

# The release: the commit of its tag v${PV} (each release sets it; the
# URL names no tag=, which scarthgap's fetcher takes for a second revision
# and refuses beside SRCREV). For
# development, a checkout instead, in local.conf:
#   INHERIT += "externalsrc"
#   EXTERNALSRC:pn-libversion = "/path/to/libversion"
#   EXTERNALSRC:pn-libversion-native = "/path/to/libversion"
# or devtool modify libversion.
# (Unpacked into ${BP}, the default S of every release: scarthgap's
# WORKDIR, master's UNPACKDIR.)
SRC_URI = "git://${LIBVERSION_REPO};protocol=https;branch=main;destsuffix=${BP}"
SRCREV = "0000000000000000000000000000000000000000"

# The device's libQEVhelpers.so, libfactory.so and liblsyslog.so with their
# headers, from the vendor's recipe, which says
#   PROVIDES += "virtual/qev-device-libs"
# and is chosen in the distro or local.conf with
#   PREFERRED_PROVIDER_virtual/qev-device-libs = "VENDOR-RECIPE"
DEPENDS = "virtual/qev-device-libs"

inherit cmake update-rc.d systemd

# The device's libraries from the sysroot, never the project's stand-ins;
# version-info position-independent as every program of OpenEmbedded's
# distributions (security_flags.inc); the units where the distribution's
# systemd reads them.
EXTRA_OECMAKE = "-DVERSION_DEVICE_LIBS=sysroot -DBUILD_TESTING=OFF -DVERSION_INFO_PIE=ON \
	-DVERSION_RUN_DIR=${LIBVERSION_RUN_DIR} -DVERSION_SYSTEMD_UNIT_DIR=${systemd_system_unitdir}"

# The device's C library is glibc, the only one the library is built and
# tested with.
COMPATIBLE_HOST:libc-musl = "null"

# The one writable directory of the files the boot-time writers make.
LIBVERSION_RUN_DIR ?= "/run/libversion"
# yes: the root is read-only (as with IMAGE_FEATURES read-only-rootfs);
# the files are made in LIBVERSION_RUN_DIR, and each package links its
# client's fixed paths there (/etc/hwrevision, /etc/sw-versions,
# /etc/swupdate/identify.cfg, /etc/mender/artifact_info). no (a writable
# root): the writers write at those paths, and no package has the links.
LIBVERSION_READ_ONLY_ROOT ?= "yes"

# The pieces the packages of dynamic-layers/ ship (each adds its files,
# which must be there), and the links of a read-only root that they own:
# from the integrations and boot-time installs, made beside the build, so
# that a piece whose layer is absent is in no package.
LIBVERSION_PIECES ?= ""
LIBVERSION_ROOT_LINKS ?= ""
do_install:append:class-target() {
	rm -rf '${B}/pieces'
	for component in integrations init init-sysv init-systemd read-only-root; do
		DESTDIR='${B}/pieces' cmake --install '${B}' --component $component ||
			bbfatal "libversion: the $component install failed"
	done
	links=''
	[ '${LIBVERSION_READ_ONLY_ROOT}' = no ] || links='${LIBVERSION_ROOT_LINKS}'
	for file in ${LIBVERSION_PIECES} $links; do
		(cd '${B}/pieces' && cp -R --preserve=mode --parents ".$file" '${D}') ||
			bbfatal "libversion: $file is not in the integrations and boot-time installs"
	done
	# What starts the writers at boot (README, "Building into firmware"):
	# the settings, their driver and the init script, which update-rc.d
	# names libversion.
	(cd '${B}/pieces' && cp -R --preserve=mode --parents .${sysconfdir}/default/libversion \
		.${libexecdir}/libversion/libversion-boot '${D}') ||
		bbfatal "libversion: the boot-time install has no settings or driver"
	install -D -m 0755 '${B}/pieces${INIT_D_DIR}/S30libversion' '${D}${INIT_D_DIR}/libversion'
	if [ '${LIBVERSION_READ_ONLY_ROOT}' = no ]; then
		sed -i 's/^LIBVERSION_READ_ONLY_ROOT=.*/LIBVERSION_READ_ONLY_ROOT=no/' '${D}${sysconfdir}/default/libversion'
	fi
}

PACKAGE_BEFORE_PN = "version-info ${PN}-init"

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

# The boot-time writers of the installed pieces, before their clients:
# busybox init and SysV by rcS.d (one script for every piece), systemd by
# each piece's own unit, in the piece's package (dynamic-layers/);
# configured in /etc/default/libversion. Each piece with a writer depends
# on this package.
FILES:${PN}-init = "${INIT_D_DIR}/libversion ${sysconfdir}/default/libversion ${libexecdir}/libversion/libversion-boot"
CONFFILES:${PN}-init = "${sysconfdir}/default/libversion"
SUMMARY:${PN}-init = "Runs the device's version writers at every boot, before the update and monitoring clients"
RDEPENDS:${PN}-init = "version-info"
INITSCRIPT_PACKAGES = "${PN}-init"
INITSCRIPT_NAME = "libversion"
INITSCRIPT_PARAMS = "start 30 S ."
SYSTEMD_PACKAGES = ""

# The Mender bootstrap writer runs on the build host, at image time: a
# native build of the host-tools install, nothing of the device's.
BBCLASSEXTEND = "native"
DEPENDS:class-native = ""
EXTRA_OECMAKE:class-native = "-DVERSION_DEVICE_LIBS=stand-ins -DBUILD_TESTING=OFF"
do_compile:class-native() {
	:
}
do_install:class-native() {
	DESTDIR='${D}' cmake --install '${B}' --component host-tools
}
