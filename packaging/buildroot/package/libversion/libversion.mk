################################################################################
#
# libversion
#
################################################################################

# The checkout that holds this external tree. A release tarball instead:
# replace the three lines below with the release and where releases are
# kept, which fetches libversion-$(LIBVERSION_VERSION).tar.gz from there
# (a libversion.hash beside this file gives its sha256):
#   LIBVERSION_VERSION = 1.0.0
#   LIBVERSION_SITE = https://releases.example.com/libversion
# Another checkout, without touching this file: LIBVERSION_OVERRIDE_SRCDIR
# in the file that BR2_PACKAGE_OVERRIDE_FILE names.
LIBVERSION_VERSION = 1.0.0
LIBVERSION_SITE = $(BR2_EXTERNAL_LIBVERSION_PATH)/../..
LIBVERSION_SITE_METHOD = local
# The checkout's own builds are no part of the sources.
LIBVERSION_OVERRIDE_SRCDIR_RSYNC_EXCLUSIONS = --exclude /build
# No licence file: the device's own software, not to be redistributed.
LIBVERSION_LICENSE = PROPRIETARY
LIBVERSION_REDISTRIBUTE = NO
LIBVERSION_INSTALL_STAGING = YES
LIBVERSION_DEPENDENCIES = $(call qstrip,$(BR2_PACKAGE_LIBVERSION_DEVICE_LIBS_PACKAGE))
# The device's libraries and their headers from staging, never the
# project's stand-ins.
LIBVERSION_CONF_OPTS = -DVERSION_DEVICE_LIBS=sysroot

# What each sub-option adds to the target, where the install puts it.
LIBVERSION_VERSION_INFO_FILES = usr/bin/version-info
LIBVERSION_SWUPDATE_FILES = \
	usr/sbin/version-swupdate-files \
	usr/share/libversion/swupdate
LIBVERSION_RAUC_FILES = \
	usr/share/libversion/rauc \
	usr/libexec/libversion
LIBVERSION_MENDER_FILES = \
	usr/sbin/version-mender-artifact-info \
	usr/sbin/version-mender-device-type \
	usr/share/libversion/mender \
	usr/share/mender/inventory/mender-inventory-version

ifneq ($(BR2_PACKAGE_LIBVERSION_VERSION_INFO),y)
LIBVERSION_UNSELECTED_FILES += $(LIBVERSION_VERSION_INFO_FILES)
endif

ifneq ($(BR2_PACKAGE_LIBVERSION_SWUPDATE),y)
LIBVERSION_UNSELECTED_FILES += $(LIBVERSION_SWUPDATE_FILES)
endif

ifneq ($(BR2_PACKAGE_LIBVERSION_RAUC),y)
LIBVERSION_UNSELECTED_FILES += $(LIBVERSION_RAUC_FILES)
endif

ifneq ($(BR2_PACKAGE_LIBVERSION_MENDER),y)
LIBVERSION_UNSELECTED_FILES += $(LIBVERSION_MENDER_FILES)
endif

# The update systems' pieces are no part of a plain install; the
# component installs them all, and what was not selected goes again.
ifneq ($(BR2_PACKAGE_LIBVERSION_SWUPDATE)$(BR2_PACKAGE_LIBVERSION_RAUC)$(BR2_PACKAGE_LIBVERSION_MENDER),)
define LIBVERSION_INSTALL_INTEGRATIONS
	$(TARGET_MAKE_ENV) $(LIBVERSION_BUILD_ENV) DESTDIR=$(TARGET_DIR) \
		$(BR2_CMAKE) --install $(LIBVERSION_BUILDDIR) --component integrations
endef
LIBVERSION_POST_INSTALL_TARGET_HOOKS += LIBVERSION_INSTALL_INTEGRATIONS
endif

# Each file or folder, then the folders it leaves empty (the paths are
# relative to the target: never above it). Without a piece selected,
# nothing of them was installed.
define LIBVERSION_REMOVE_UNSELECTED
	cd $(TARGET_DIR) && for f in $(LIBVERSION_UNSELECTED_FILES); do \
		rm -rf "$$f" && \
		{ [ ! -d "$${f%/*}" ] || rmdir -p --ignore-fail-on-non-empty "$${f%/*}"; } || exit 1; \
	done
endef
LIBVERSION_POST_INSTALL_TARGET_HOOKS += LIBVERSION_REMOVE_UNSELECTED

$(eval $(cmake-package))
