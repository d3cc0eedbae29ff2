#!/usr/bin/env bash
# One Buildroot target as the shipped package makes it from a build that
# build.sh made in WORK: a fresh skeleton of the layout of /usr
# (skeleton.sh), the integrator's options resolved by the package's
# Config.in (depends on, select, default: kconfig.awk), then the .mk's own
# install steps for the init system, run by make (buildroot.mk) with the
# real cmake. The skeleton as it was is left beside it, as DIR.skeleton,
# and what resolving and make said in DIR.log.
#
# usage: target.sh WORK DIR LAYOUT INIT MK CONFIG_IN [OPTION...]
#          LAYOUT plain, merged-usr or merged-bin; INIT busybox, sysv or
#          systemd; each OPTION as NAME=y|n, without BR2_PACKAGE_LIBVERSION_
#        target.sh --firmware WORK DIR
#          the firmware's target, from the shipped .mk and Config.in: every
#          writer's piece, busybox init, a read-only root
#        target.sh --firmware-options [SOURCE_DIR]
#          prints the firmware's options
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
pkg=$source_dir/packaging/buildroot/package/libversion

# The rest of the configuration: a glibc toolchain with C++ and gcc 10, a
# provider of the device libraries, each update system and monitor.
world="BR2_INSTALL_LIBSTDCPP BR2_TOOLCHAIN_GCC_AT_LEAST_10 BR2_TOOLCHAIN_USES_GLIBC BR2_PACKAGE_HAS_QEV_DEVICE_LIBS
BR2_PACKAGE_SWUPDATE BR2_PACKAGE_RAUC BR2_PACKAGE_MENDER BR2_PACKAGE_NETSNMP BR2_PACKAGE_LLDPD BR2_PACKAGE_ZABBIX"

# The firmware: every update system, the Prometheus text file and the LLDP
# inventory where the
# tree has the monitoring pieces.
firmware_options() {
	if [ -d "$source_dir/integrations/monitoring" ]; then
		echo "SWUPDATE=y RAUC=y MENDER=y PROMETHEUS=y LLDP=y"
	else
		echo "SWUPDATE=y RAUC=y MENDER=y"
	fi
}

# resolve CONFIG_IN CHOSEN...: the options that end up y, as make arguments
resolve() {
	local config_in=$1 chosen=BR2_PACKAGE_LIBVERSION=y option
	shift
	for option in "$@"; do
		chosen="$chosen BR2_PACKAGE_LIBVERSION_$option"
	done
	awk -v world="$world" -v chosen="$chosen" -f "$here/kconfig.awk" "$config_in" | sed 's/$/=y/'
}

# make_target WORK DIR LAYOUT INIT MK CONFIG_IN OPTION...
make_target() {
	local br=$1 dir=$2 layout=$3 init=$4 mk=$5 config_in=$6 vars
	shift 6
	rm -rf "$dir" "$dir.skeleton"
	sh "$here/skeleton.sh" "$layout" "$dir.skeleton" && cp -a "$dir.skeleton" "$dir" || return 1
	vars=$(resolve "$config_in" "$@" 2>"$dir.log") || return 1
	# shellcheck disable=SC2086 # the options are words
	make -s -f "$here/buildroot.mk" MK="$mk" BUILD="$br/build/libversion-1.0.0" TARGET_DIR="$dir" HOST_DIR="$br/host" \
		BR2_INIT_"$(printf '%s' "$init" | tr a-z A-Z)"=y $vars target-install >>"$dir.log" 2>&1
}

case ${1:-} in
--firmware-options)
	firmware_options
	;;
--firmware)
	[ $# -eq 3 ] || { echo "usage: target.sh --firmware WORK DIR" >&2; exit 2; }
	# shellcheck disable=SC2046 # the options are words
	make_target "$(cd "$2" && pwd)" "$3" plain busybox "$pkg/libversion.mk" "$pkg/Config.in" $(firmware_options)
	;;
*)
	[ $# -ge 6 ] || { echo "usage: target.sh WORK DIR LAYOUT INIT MK CONFIG_IN [OPTION...]" >&2; exit 2; }
	work=$(cd "$1" && pwd) || exit 1
	shift
	make_target "$work" "$@"
	;;
esac
