# What of Buildroot's make a package's .mk needs to be read and its target
# and staging installs to run as Buildroot runs them (package/pkg-generic.mk
# and pkg-cmake.mk), for the packaging step: the .mk is MK, the package's
# build directory BUILD; the BR2_ options on the command line.
#
#   make -f buildroot.mk MK=... BUILD=... print-VARIABLE
#   make -f buildroot.mk MK=... BUILD=... TARGET_DIR=... HOST_DIR=... target-install
SHELL := /bin/bash
define sep


endef
qstrip = $(strip $(subst ",,$(1)))
BR2_EXTERNAL_LIBVERSION_PATH := $(abspath $(dir $(MK))../..)
BR2_CMAKE ?= cmake
SED = sed -i -e
TARGET_MAKE_ENV = PATH="$(HOST_DIR)/bin:$(PATH)"
cmake-package :=
include $(MK)
# An in-source build: the package's source directory is its build directory.
LIBVERSION_BUILDDIR = $(BUILD)

print-%:
	@printf '%s\n' '$($*)'

# (the install steps as generic-package orders them; no stamp is left)
target-install: $(BUILD)/.stamp_target_installed
.PHONY: $(BUILD)/.stamp_target_installed
$(BUILD)/.stamp_target_installed:
	$(LIBVERSION_INSTALL_TARGET_CMDS)
	$(if $(BR2_INIT_SYSTEMD),$(LIBVERSION_INSTALL_INIT_SYSTEMD))
	$(if $(BR2_INIT_SYSV)$(BR2_INIT_BUSYBOX),$(LIBVERSION_INSTALL_INIT_SYSV))
	$(foreach hook,$(LIBVERSION_POST_INSTALL_TARGET_HOOKS),$(call $(hook))$(sep))
