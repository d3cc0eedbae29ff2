# For a RAUC bundle recipe (inherit bundle libversion-rauc-hook): the
# install-check hook of libversion in the bundle, named in the manifest, so
# that RAUC refuses a bundle for another device, for another hardware or
# not newer than the installed software. Hardware versions the bundle is
# for go in a file hardware-versions beside the hook:
#   SRC_URI += "file://hardware-versions"
#   RAUC_BUNDLE_EXTRA_FILES += "hardware-versions"
# A bundle with hooks of its own uses its own hook file instead.
SRC_URI += "file://${LIBVERSION_TOPDIR}/integrations/rauc/install-check;subdir=libversion"
RAUC_BUNDLE_HOOKS[file] ?= "install-check"
RAUC_BUNDLE_HOOKS[hooks] ?= "install-check"

# bundle.bbclass takes the hook from the top of UNPACKDIR.
libversion_rauc_hook() {
	cp '${UNPACKDIR}/libversion${LIBVERSION_TOPDIR}/integrations/rauc/install-check' '${UNPACKDIR}/install-check'
}
do_unpack[postfuncs] += "libversion_rauc_hook"
