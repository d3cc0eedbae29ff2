################################################################################
#
# qev-device-libs-toolchain
#
################################################################################

# Nothing to build: the toolchain's sysroot is staging, and the toolchain
# copies what BR2_TOOLCHAIN_EXTRA_LIBS names into the target before any
# package is installed. Without them there the device would boot a
# version-info that cannot start.
QEV_DEVICE_LIBS_TOOLCHAIN_SOURCE =
QEV_DEVICE_LIBS_TOOLCHAIN_LICENSE = PROPRIETARY
QEV_DEVICE_LIBS_TOOLCHAIN_REDISTRIBUTE = NO
QEV_DEVICE_LIBS_TOOLCHAIN_INSTALL_STAGING = YES
QEV_DEVICE_LIBS_TOOLCHAIN_LIBS = libQEVhelpers.so libfactory.so liblsyslog.so

define QEV_DEVICE_LIBS_TOOLCHAIN_INSTALL_TARGET_CMDS
	for lib in $(QEV_DEVICE_LIBS_TOOLCHAIN_LIBS); do \
		[ -e $(TARGET_DIR)/usr/lib/$$lib ] || [ -e $(TARGET_DIR)/lib/$$lib ] || { \
			echo "qev-device-libs-toolchain: $$lib is not in the target: add libQEVhelpers libfactory liblsyslog to BR2_TOOLCHAIN_EXTRA_LIBS" >&2; \
			exit 1; }; \
	done
endef

$(eval $(generic-package))
