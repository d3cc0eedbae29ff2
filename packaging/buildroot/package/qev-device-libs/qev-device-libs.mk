################################################################################
#
# qev-device-libs
#
################################################################################

# The device's libQEVhelpers.so, libfactory.so and liblsyslog.so and their
# headers, from the package that provides them: the vendor's, which selects
# BR2_PACKAGE_HAS_QEV_DEVICE_LIBS and sets
# BR2_PACKAGE_PROVIDES_QEV_DEVICE_LIBS to its own name, or
# qev-device-libs-toolchain where the toolchain's sysroot holds them.
$(eval $(virtual-package))
