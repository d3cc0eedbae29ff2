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
LIBVERSION_DEPENDENCIES = qev-device-libs
# The device's libraries and their headers from staging, never the
# project's stand-ins; the boot's files where the read-only root's links
# point.
LIBVERSION_CONF_OPTS = -DVERSION_DEVICE_LIBS=sysroot -DVERSION_RUN_DIR=/run/libversion

# version-info follows the integrator's hardening: position-independent
# where every program is.
ifeq ($(BR2_PIC_PIE),y)
LIBVERSION_CONF_OPTS += -DVERSION_INFO_PIE=ON
else
LIBVERSION_CONF_OPTS += -DVERSION_INFO_PIE=OFF
endif

# What each sub-option adds to the target, where the install puts it
# (merged bin or not: usr/sbin is the path the install writes; the Mender
# gate before it goes to /etc/mender/scripts).
LIBVERSION_VERSION_INFO_FILES = usr/bin/version-info
LIBVERSION_SWUPDATE_FILES = \
	usr/sbin/version-swupdate-files \
	usr/sbin/version-swupdate-identify \
	usr/share/libversion/swupdate/version-gate.lua \
	etc/hwrevision \
	etc/sw-versions \
	etc/swupdate/identify.cfg \
	usr/lib/systemd/system/libversion-swupdate.service
LIBVERSION_RAUC_FILES = \
	usr/share/libversion/rauc/install-check \
	usr/share/libversion/rauc/system.conf \
	usr/libexec/libversion/rauc-system-info
LIBVERSION_MENDER_FILES = \
	usr/sbin/version-mender-artifact-info \
	usr/sbin/version-mender-device-type \
	usr/share/libversion/mender/Download_Enter_00_version-gate \
	usr/share/libversion/mender/Download_Leave_00_version-gate \
	usr/share/mender/inventory/mender-inventory-version \
	usr/share/mender/modules/v3/rootfs-version \
	etc/mender/artifact_info \
	usr/lib/systemd/system/libversion-mender.service
LIBVERSION_SNMP_FILES = \
	usr/libexec/libversion/version-snmp-entity \
	etc/snmp/snmpd.conf.d/libversion.conf
LIBVERSION_LLDP_FILES = \
	usr/sbin/version-lldp-inventory \
	usr/lib/systemd/system/libversion-lldp.service
LIBVERSION_PROMETHEUS_FILES = \
	usr/sbin/version-prometheus \
	usr/lib/systemd/system/libversion-prometheus.service
LIBVERSION_ZABBIX_FILES = \
	etc/zabbix_agentd.conf.d/libversion.conf

LIBVERSION_PIECES = SWUPDATE RAUC MENDER SNMP LLDP PROMETHEUS ZABBIX
# the pieces with a writer that runs at boot
LIBVERSION_WRITERS = SWUPDATE MENDER LLDP PROMETHEUS
LIBVERSION_SELECTED = $(foreach p,$(LIBVERSION_PIECES),$(if $(BR2_PACKAGE_LIBVERSION_$(p)),$(p)))
LIBVERSION_UNSELECTED_FILES = \
	$(if $(BR2_PACKAGE_LIBVERSION_VERSION_INFO),,$(LIBVERSION_VERSION_INFO_FILES)) \
	$(foreach p,$(filter-out $(LIBVERSION_SELECTED),$(LIBVERSION_PIECES)),$(LIBVERSION_$(p)_FILES)) \
	$(LIBVERSION_HOST_TOOLS_FILES)
# Build-host tools, never on the device (but in an install that predates
# their own component).
LIBVERSION_HOST_TOOLS_FILES = usr/share/libversion/mender/version-mender-bootstrap-artifact

# The components of the target: the library and the tool; the pieces and,
# where one writes at boot, the settings and their driver; the links of a
# read-only root. The init system's own go in by its hook below.
LIBVERSION_TARGET_COMPONENTS = runtime
ifneq ($(LIBVERSION_SELECTED),)
LIBVERSION_TARGET_COMPONENTS += integrations
endif
ifneq ($(filter $(LIBVERSION_WRITERS),$(LIBVERSION_SELECTED)),)
LIBVERSION_TARGET_COMPONENTS += init
LIBVERSION_BOOT_WRITERS = y
ifeq ($(BR2_PACKAGE_LIBVERSION_READ_ONLY_ROOT),y)
LIBVERSION_TARGET_COMPONENTS += read-only-root
endif
endif

# Where a client looks for a piece that the install keeps elsewhere: the
# Mender client runs the device's own state scripts from
# /etc/mender/scripts, and only beside the file version there that names
# their format, 3. Buildroot's mender package writes that file; where it has
# not, this does (mender is built first, and its file is never touched).
ifeq ($(BR2_PACKAGE_LIBVERSION_MENDER),y)
LIBVERSION_DEPENDENCIES += mender
define LIBVERSION_PLACE_FOR_CLIENTS
	cd $(@D)/target-install && if [ -e usr/share/libversion/mender/Download_Leave_00_version-gate ]; then \
		mkdir -p etc/mender/scripts && \
		mv usr/share/libversion/mender/Download_Enter_00_version-gate \
			usr/share/libversion/mender/Download_Leave_00_version-gate etc/mender/scripts/ && \
		{ [ -e $(TARGET_DIR)/etc/mender/scripts/version ] || printf '3\n' >etc/mender/scripts/version; }; \
	fi
endef
endif

# The settings say whether the root is read-only: the writers then write in
# the run directory, where the links point, and else at the fixed paths.
ifneq ($(BR2_PACKAGE_LIBVERSION_READ_ONLY_ROOT),y)
define LIBVERSION_SETTINGS
	cd $(@D)/target-install && if [ -e etc/default/libversion ]; then \
		$(SED) 's/^LIBVERSION_READ_ONLY_ROOT=.*/LIBVERSION_READ_ONLY_ROOT=no/' etc/default/libversion && \
		grep -qx LIBVERSION_READ_ONLY_ROOT=no etc/default/libversion; \
	fi
endef
endif

# LIBVERSION_INSTALL_COMPONENTS COMPONENTS: installs them into a folder of
# the build's own, takes out what was not selected there, and copies the
# rest into the target: nothing of the target is removed, and a folder that
# is a link there (usr/sbin with merged bin, sbin with merged usr) stays
# one.
define LIBVERSION_INSTALL_COMPONENTS
	rm -rf $(@D)/target-install
	$(foreach c,$(1),$(TARGET_MAKE_ENV) DESTDIR=$(@D)/target-install \
		$(BR2_CMAKE) --install $(LIBVERSION_BUILDDIR) --component $(c)$(sep))
	cd $(@D)/target-install && rm -rf $(LIBVERSION_UNSELECTED_FILES)
	$(LIBVERSION_PLACE_FOR_CLIENTS)
	$(LIBVERSION_SETTINGS)
	find $(@D)/target-install -depth -mindepth 1 -type d -empty -delete
	rsync -a --keep-dirlinks --no-perms --no-times $(@D)/target-install/ $(TARGET_DIR)/
	rm -rf $(@D)/target-install
endef

define LIBVERSION_INSTALL_TARGET_CMDS
	$(call LIBVERSION_INSTALL_COMPONENTS,$(LIBVERSION_TARGET_COMPONENTS))
endef

ifeq ($(LIBVERSION_BOOT_WRITERS),y)
define LIBVERSION_INSTALL_INIT_SYSV
	$(call LIBVERSION_INSTALL_COMPONENTS,init-sysv)
endef
define LIBVERSION_INSTALL_INIT_SYSTEMD
	$(call LIBVERSION_INSTALL_COMPONENTS,init-systemd)
endef
endif

# The build host's tools (Mender's bootstrap artifact writer) in
# HOST_DIR/bin, for a post-image script.
define LIBVERSION_INSTALL_HOST_TOOLS
	$(TARGET_MAKE_ENV) $(BR2_CMAKE) --install $(LIBVERSION_BUILDDIR) \
		--component host-tools --prefix $(HOST_DIR)
endef
LIBVERSION_POST_INSTALL_STAGING_HOOKS += LIBVERSION_INSTALL_HOST_TOOLS

$(eval $(cmake-package))
