#!/usr/bin/env bash
# The package built as Buildroot's cmake-package builds it, in WORK: a host
# directory with the toolchain wrapper, Buildroot's toolchain file and its
# platform module; staging holding the device libraries as the vendor's
# package stages them (the stand-ins of DEVICE_BUILD, with their headers);
# a fresh copy of the tree, as a release tarball holds it, configured in its
# own directory by the configure line of cmake-package with the options of
# the shipped .mk (LIBVERSION_CONF_OPTS, BR2_PIC_PIE as the wrapper has it),
# built with Unix Makefiles and installed into staging. Quiet where it
# passes; on failure, shows the log of what failed.
#
# usage: build.sh WORK DEVICE_BUILD
#   WORK/host                               HOST_DIR
#   WORK/host/mips-buildroot-linux-gnu/sysroot   STAGING_DIR
#   WORK/build/libversion-1.0.0             the package's build (source) directory
#   WORK/build/untouched.list               what it held under tests/, bench/ and fuzz/
# The packaging step and the boot step both build so; a target is then
# made from it by target.sh.
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: build.sh WORK DEVICE_BUILD" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
br=$1
device_build=$(cd "$2" && pwd) || exit 1
jobs=$(nproc)
br_host=$br/host
br_staging=$br_host/mips-buildroot-linux-gnu/sysroot
br_build=$br/build/libversion-1.0.0
br_mk=$source_dir/packaging/buildroot/package/libversion/libversion.mk

step=buildroot
# shellcheck source=../tree.sh
source "$here/../tree.sh"

# Buildroot's default target flags (BR2_OPTIMIZE_2, no debug info,
# BR2_FORTIFY_SOURCE_1); the wrapper adds the hardening.
br_cflags="-D_LARGEFILE_SOURCE -D_LARGEFILE64_SOURCE -D_FILE_OFFSET_BITS=64 -O2 -g0 -D_FORTIFY_SOURCE=1"

buildroot_host() {
	mkdir -p "$br_host/bin" "$br_host/share/buildroot/Platform" "$br_staging" &&
		install -m 755 "$here/toolchain-wrapper" "$br_host/bin/mips-buildroot-linux-gnu-gcc" &&
		install -m 755 "$here/toolchain-wrapper" "$br_host/bin/mips-buildroot-linux-gnu-g++" &&
		install -m 644 "$here/Platform/Buildroot.cmake" "$br_host/share/buildroot/Platform/" &&
		sed -e "s|@@CMAKE_SYSTEM_PROCESSOR@@|mips|; s|@@CMAKE_BUILD_TYPE@@|Release|" \
			-e "s|@@TARGET_CFLAGS@@|$br_cflags|; s|@@TARGET_CXXFLAGS@@|$br_cflags|; s|@@TARGET_LDFLAGS@@||" \
			-e "s|@@STAGING_SUBDIR@@|mips-buildroot-linux-gnu/sysroot|" \
			-e "s|@@TARGET_CC@@|bin/mips-buildroot-linux-gnu-gcc|; s|@@TARGET_CXX@@|bin/mips-buildroot-linux-gnu-g++|" \
			"$here/toolchainfile.cmake.in" >"$br_host/share/buildroot/toolchainfile.cmake"
}

# The configure line of Buildroot's cmake-package for a target package, in
# the package's source directory, with the package's own options as its
# .mk gives them (BR2_PIC_PIE, as the wrapper's hardening has it).
buildroot_configure() {
	local opts
	opts=$(make -s -f "$here/buildroot.mk" MK="$br_mk" BUILD="$br_build" BR2_PIC_PIE=y print-LIBVERSION_CONF_OPTS) || return 1
	echo "LIBVERSION_CONF_OPTS = $opts"
	# shellcheck disable=SC2086 # the options are words
	(cd "$br_build" && rm -f CMakeCache.txt &&
		cmake "$br_build" -G"Unix Makefiles" -DCMAKE_MAKE_PROGRAM="make" \
			-DCMAKE_TOOLCHAIN_FILE="$br_host/share/buildroot/toolchainfile.cmake" \
			-DCMAKE_INSTALL_PREFIX="/usr" -DCMAKE_INSTALL_RUNSTATEDIR="/run" -DCMAKE_COLOR_MAKEFILE=OFF \
			-DBUILD_DOC=OFF -DBUILD_DOCS=OFF -DBUILD_EXAMPLE=OFF -DBUILD_EXAMPLES=OFF \
			-DBUILD_TEST=OFF -DBUILD_TESTS=OFF -DBUILD_TESTING=OFF -DBUILD_SHARED_LIBS=ON \
			-DCMAKE_RULE_MESSAGES=OFF -DCMAKE_INSTALL_MESSAGE=NEVER \
			$opts)
}

rm -rf "$br"
quietly "Buildroot's host directory" buildroot_host || exit 1
quietly "the device libraries in staging" vendor_install "$br_staging" || exit 1
copy_tree "$br_build" || exit 1
# What the copy holds of the tests, benchmarks and fuzzers, for a check
# that the build made nothing there.
(cd "$br_build" && find tests bench fuzz | sort) >"$br/build/untouched.list" || exit 1
quietly "Buildroot's configure" buildroot_configure || exit 1
quietly "Buildroot's build" cmake --build "$br_build" -j"$jobs" -- || exit 1
quietly "Buildroot's staging install" sh -c 'DESTDIR=$1 cmake --install "$2"' sh "$br_staging" "$br_build" || exit 1
