#!/usr/bin/env bash
# The project built the way firmware is built, with Debian's cmake and its
# mips-linux-gnu cross compiler:
#   - Buildroot: a fresh copy of the tree configured in its own directory
#     (Buildroot's cmake-package configure line, Makefile generator) with a
#     toolchain file as Buildroot writes it (CMAKE_SYSTEM_NAME Buildroot and
#     its platform module, Buildroot's default flags, its compiler wrapper's
#     hardening: stack protector, PIE, full RELRO), the device libraries
#     from the staging sysroot, then its staging and target installs;
#   - OpenEmbedded: the layer's recipe and appends as its layer.conf finds
#     them (every optional layer present), read as BitBake reads them
#     (openembedded/metadata.sh): out of tree, Ninja, the toolchain file
#     and flags of its cmake class (debug info kept, file prefix maps,
#     64-bit time, PIE, gnu hash, full RELRO, programs from the sysroots
#     alone), in recipe sysroots from its DEPENDS (the device libraries as
#     a vendor's recipe installs them), the recipe's EXTRA_OECMAKE, its
#     compile and install tasks for a distribution with sysvinit and one
#     with systemd; a copy of the layer with its sysroot option, its
#     DEPENDS, a file of an append or a pattern of layer.conf taken out
#     must fail;
# with VERSION_DEVICE_LIBS=sysroot and BUILD_TESTING=OFF, as a package of
# either system configures it (the stand-ins of platform/stub, installed
# with their headers, are the vendor's libraries here). Then:
#   - the installed trees pass the checks of qa.sh, a known-bad tree for
#     each check fails it (qa_cases.sh), and the stripped sizes are printed;
#   - nothing under tests/, bench/ or fuzz/ was configured or built, and
#     each install component installs what it installs with tests on;
#   - a firmware program links the staged library with pkg-config and with
#     the CMake package, and runs with the target tree under qemu-mips;
#   - a sysroot without the device libraries, or a value of
#     VERSION_DEVICE_LIBS that is none of the allowed ones, fails configure
#     with a message that names what is missing and where it looked;
#   - the mips-lfs preset (the large-file and 64-bit time flags, linked in a
#     sysroot) is built, and its suite passes under qemu-mips;
#   - tests/packaging/package_contents.sh is given the
#     Buildroot target tree (finalized as Buildroot does: no development
#     files or manual pages, stripped), its staging tree (which holds the
#     device libraries and headers too) and the OpenEmbedded install trees
#     (sysvinit, systemd); each install has runtime, development and
#     integrations.
# Every "not ok" a check script prints fails the step, whatever its exit
# status; a check script that is missing fails it too.
# Everything is in build/packaging (and build/mips-lfs), made afresh but for
# the mips-lfs build. Quiet where a build passes; on failure, shows its log.
#
# usage: packaging_test.sh
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# shellcheck source=../support/steps.sh
source "$source_dir/tests/support/steps.sh"
without_blanks "$source_dir" "$here/packaging_test.sh" "$@"
work=$source_dir/build/packaging
jobs=$(nproc)
readelf=mips-linux-gnu-readelf
sample=$source_dir/examples/device
lfs=$source_dir/build/mips-lfs
redirect=$lfs/tests/support/libdevice_root.so # runs device programs on the sample device

failures=0
ok() { echo "   ok - $1"; }
not_ok() {
	echo "   not ok - $1"
	failures=$((failures + 1))
}

# sub_check WHAT SCRIPT ARGS...: a check of its own, its output shown when
# it ends. Each "not ok" line it prints fails this step, whatever its exit
# status; so does its failing without one, or its absence.
sub_check() {
	local what=$1 script=$2 log status count
	shift 2
	if [ ! -f "$script" ]; then
		not_ok "$what: $script is missing"
		return 1
	fi
	log=$(mktemp)
	if [ -x "$script" ]; then
		"$script" "$@" >"$log" 2>&1
	else
		sh "$script" "$@" >"$log" 2>&1
	fi
	status=$?
	cat "$log"
	count=$(grep -c '^ *not ok\b' "$log")
	rm -f "$log"
	if [ "$count" -gt 0 ]; then
		failures=$((failures + count))
		echo "packaging: $what: $count not ok (exit status $status)" >&2
		return 1
	elif [ $status != 0 ]; then
		not_ok "$what: exit status $status, no case not ok"
		return 1
	fi
}

step=packaging device_build=$lfs
# shellcheck source=tree.sh
source "$here/tree.sh"

# stripped_size FILE STRIP_OPTIONS...: the size of a copy stripped so.
stripped_size() {
	local file=$1
	shift
	mips-linux-gnu-strip "$@" -o "$work/stripped" "$file" && stat -c %s "$work/stripped" && rm -f "$work/stripped"
}

# expect_output WHAT EXPECTED COMMAND...: a device program's output on the
# sample device, under qemu-mips with the given library directories.
expect_output() { # expect_output WHAT EXPECTED LIBRARY_PATH PROGRAM ARGS...
	local what=$1 expected=$2 libs=$3 got
	shift 3
	got=$(qemu-mips -L /usr/mips-linux-gnu -E LD_LIBRARY_PATH="$libs" -E VERSION_DEVICE_ROOT="$sample" \
		-E LD_PRELOAD="$redirect" "$@" 2>&1)
	if [ "$got" = "$expected" ]; then
		ok "$what: $got"
	else
		not_ok "$what: printed [$got], expected [$expected]"
	fi
}

# ---- the suite under the large-file and 64-bit time flags -------------------

mips_lfs() {
	echo "-- mips-lfs: the suite with -D_LARGEFILE_SOURCE -D_LARGEFILE64_SOURCE -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64, linked in a sysroot"
	quietly "the mips-lfs build" sh -c 'cmake --preset mips-lfs && cmake --build --preset mips-lfs -j "$1"' sh "$jobs" || return 1
	local log
	log=$(mktemp)
	if ctest --preset mips-lfs -j "$jobs" >"$log" 2>&1; then
		grep -E 'tests passed' "$log"
		rm -f "$log"
	else
		cat "$log"
		rm -f "$log"
		return 1
	fi
	# The library opens every file by the 64-bit form, which the harness
	# redirected (a stream it reads is made of that descriptor).
	local calls
	calls=$(mips-linux-gnu-nm -D --undefined-only "$lfs/libversion.so" | grep -oE ' (fopen|open)(64)?(@|$)' | tr -d ' @' | sort | tr '\n' ' ')
	if [ "$calls" = "open64 " ]; then
		ok "libversion.so under these flags opens by open64 alone"
	else
		not_ok "libversion.so under these flags opens by [$calls], expected [open64]"
	fi
}

# ---- Buildroot ----------------------------------------------------------------

br=$work/buildroot
br_host=$br/host
br_staging=$br_host/mips-buildroot-linux-gnu/sysroot
br_target=$br/target
br_finalized=$br/target-finalized
br_build=$br/build/libversion-1.0.0

# The configure line's options, as the .mk gives them (for a message).
br_mk=$source_dir/packaging/buildroot/package/libversion/libversion.mk
buildroot_conf_opts() {
	make -s -f "$here/buildroot/buildroot.mk" MK="$br_mk" BUILD="$br_build" BR2_PIC_PIE=y print-LIBVERSION_CONF_OPTS
}

buildroot() {
	echo "-- Buildroot: in the source directory, Unix Makefiles, its toolchain file and flags"
	"$here/buildroot/build.sh" "$br" "$lfs" || return 1
	local before after
	before=$(cat "$br/build/untouched.list")
	# The device libraries are staging's: the build made none of its own.
	local built
	built=$(find "$br_build" -name 'libQEVhelpers.so*' -o -name 'libfactory.so*' -o -name 'liblsyslog.so*' | tr '\n' ' ')
	if [ -z "$built" ]; then
		ok "the device libraries from staging, by the .mk's options: no stand-in built"
	else
		not_ok "the build made its own device libraries (the .mk's options: $(buildroot_conf_opts)): $built"
	fi
	# The targets the package makes, under each choice of its options and
	# each layout of /usr; the one with every update system is the target
	# that the checks below take.
	echo "-- Buildroot's target, by the package's Config.in and .mk, on the skeleton"
	sub_check "Buildroot's targets" "$here/buildroot/targets.sh" "$br"
	[ -d "$br/target-firmware" ] && rm -rf "$br_target" && cp -a "$br/target-firmware" "$br_target" || return 1
	after=$(cd "$br_build" && find tests bench fuzz | sort)
	if [ "$before" = "$after" ]; then
		ok "BUILD_TESTING=OFF: nothing configured or built under tests/, bench/ or fuzz/"
	else
		not_ok "BUILD_TESTING=OFF: made under tests/, bench/ or fuzz/: $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')"
	fi

	sizes "Buildroot (-O2 -g0, -fstack-protector-strong, PIE, -z relro -z now)" "$br_target" \
		--remove-section=.comment --remove-section=.note -- --remove-section=.comment --remove-section=.note
	same_components
	buildroot_consumers
	buildroot_finalize
	# The installed tool finds the library beside it, the device libraries
	# where the device has them.
	expect_output "the finalized target's version-info version" "4.2.7" "$br_staging/usr/lib" \
		"$br_finalized/usr/bin/version-info" version
}

# What Buildroot makes of the target tree before it goes into the image
# (in a copy): no development files or manual pages, every ELF file
# stripped.
buildroot_finalize() {
	local file
	rm -rf "$br_finalized" && cp -a "$br_target" "$br_finalized" &&
	(cd "$br_finalized" && rm -rf usr/include usr/share/aclocal usr/lib/pkgconfig usr/share/pkgconfig \
		usr/lib/cmake usr/share/cmake usr/man usr/share/man usr/share/info usr/share/doc &&
		{ rmdir usr/share 2>/dev/null || true; })
	for file in $(find "$br_finalized" -type f -perm /111) $(find "$br_finalized" -type f -name '*.so*'); do
		[ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" != '177ELF' ] ||
			mips-linux-gnu-strip --remove-section=.comment --remove-section=.note "$file"
	done
}

# The installs with BUILD_TESTING=OFF hold what they hold with tests on.
same_components() {
	local component on off
	for component in runtime development integrations init init-sysv init-systemd read-only-root; do
		rm -rf "$work/with-tests" "$work/without-tests"
		DESTDIR=$work/with-tests cmake --install "$lfs" --prefix /usr --component "$component" >/dev/null
		DESTDIR=$work/without-tests cmake --install "$br_build" --component "$component" >/dev/null
		# (the CMake package's file of the build type named as one)
		on=$(cd "$work/with-tests" && find . | sed 's/Targets-[a-z]*[.]cmake$/Targets-CONFIG.cmake/' | sort)
		off=$(cd "$work/without-tests" && find . | sed 's/Targets-[a-z]*[.]cmake$/Targets-CONFIG.cmake/' | sort)
		if [ -n "$on" ] && [ "$on" = "$off" ]; then
			ok "component $component: the same $(echo "$off" | grep -c .) paths with and without tests"
		else
			not_ok "component $component: with tests [$(echo $on)], without [$(echo $off)]"
		fi
	done
	rm -rf "$work/with-tests" "$work/without-tests"
}

# A firmware program against the staged library: by pkg-config (Buildroot's
# sysroot-prefixing pkg-config environment) and by the CMake package, then
# run on the sample device with the target tree and the device libraries.
buildroot_consumers() {
	local cc=$br_host/bin/mips-buildroot-linux-gnu-gcc flags libs=$br_target/usr/lib:$br_staging/usr/lib
	flags=$(PKG_CONFIG_LIBDIR=$br_staging/usr/lib/pkgconfig:$br_staging/usr/share/pkgconfig \
		PKG_CONFIG_SYSROOT_DIR=$br_staging pkg-config --cflags --libs libversion)
	# shellcheck disable=SC2086 # pkg-config's flags are words
	if quietly "a program linked by pkg-config --libs libversion" \
		"$cc" -std=c99 "$source_dir/tests/consumer/consumer.c" $flags -o "$br/consumer-pkg-config"; then
		expect_output "a program linked by pkg-config --libs libversion" "4.2.7 build 1534" "$libs" "$br/consumer-pkg-config"
	else
		not_ok "a program linked by pkg-config --libs libversion ($flags)"
	fi
	if quietly "the CMake package's consumers" sh -c '
		cmake -S "$1/tests/consumer" -B "$2" -G"Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$3" && cmake --build "$2"' \
		sh "$source_dir" "$br/consumer-cmake" "$br_host/share/buildroot/toolchainfile.cmake"; then
		expect_output "a C program by find_package(libversion)" "4.2.7 build 1534" "$libs" "$br/consumer-cmake/consumer"
		expect_output "a C++ program by find_package(libversion)" "4.2.7 build 1534" "$libs" "$br/consumer-cmake/consumer_cpp"
	else
		not_ok "programs linked by find_package(libversion)"
	fi
}

# ---- OpenEmbedded -------------------------------------------------------------

# The recipe as BitBake reads it from the layer (metadata.sh): its DEPENDS
# fill the recipe sysroots, EXTRA_OECMAKE is its configure options, and its
# tasks (cmake class's, with the recipe's and the appends' own parts and
# those of the classes they inherit) compile and install.
oe_layer=$source_dir/packaging/meta-libversion
oe=$work/openembedded # the recipe's WORKDIR
oe_s=$oe/git
oe_b=$oe/build
oe_d=$oe/image               # ${D} in a distribution with sysvinit
oe_d_systemd=$oe/image-systemd # and in one with systemd
oe_hosttools=$work/hosttools

# The flags of a recipe for 32-bit big-endian MIPS (glibc): the machine's
# tune and 64-bit time; TARGET_CFLAGS (OE's default optimisation with debug
# info, its file prefix maps) with the security flags of its distributions
# (security_flags.inc: every program position-independent, by the default
# of its compiler); TARGET_LDFLAGS, the gnu hash (sysv is musl's on MIPS)
# and full RELRO. ld writes the gnu hash on MIPS as DT_MIPS_XHASH.
oe_dbgsrc=/usr/src/debug/libversion/1.0.0
oe_cc_arch="-meb -mabi=32 -mhard-float -march=mips32r2 -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64"
oe_ldflags="-Wl,-O1 -Wl,--hash-style=gnu -Wl,--as-needed -Wl,-z,relro,-z,now"
oe_cflags() { # oe_cflags WORKDIR
	printf '%s' "-O2 -g -ffile-prefix-map=$1/git=$oe_dbgsrc -ffile-prefix-map=$1/build=$oe_dbgsrc \
-ffile-prefix-map=$1/recipe-sysroot= -ffile-prefix-map=$1/recipe-sysroot-native= -pipe \
-fstack-protector-strong -O2 -D_FORTIFY_SOURCE=2 -Wformat -Wformat-security -Werror=format-security"
}

# The build's PATH: the native sysroot's (its cross tools in a folder of
# their own, as OE's are) and HOSTTOOLS_DIR, links to those of the build
# machine that bitbake.conf's HOSTTOOLS names.
oe_path() { # oe_path WORKDIR
	printf '%s' "$1/recipe-sysroot-native/usr/bin/mips-linux-gnu:$1/recipe-sysroot-native/usr/bin:$oe_hosttools"
}
oe_make_hosttools() {
	local tool at
	rm -rf "$oe_hosttools" && mkdir -p "$oe_hosttools" || return 1
	for tool in '[' ar as awk basename bash bunzip2 bzip2 cat chgrp chmod chown chrpath cmp comm cp cpio \
		cpp cut date dd diff diffstat dirname du echo egrep env expand expr false fgrep file find flock \
		g++ gawk gcc getconf getopt git grep gunzip gzip head hostname iconv id install ld ldd ln ls make \
		md5sum mkdir mkfifo mknod mktemp mv nm objcopy objdump od patch perl pr printf pwd python3 ranlib \
		readelf readlink realpath rm rmdir rpcgen sed seq sh sha1sum sha256sum sleep sort split stat \
		strings strip tail tar tee test timeout touch tr true truncate uname uniq wc which xargs xz; do
		at=$(command -v "$tool") && [ -x "$at" ] && ln -s "$at" "$oe_hosttools/$tool"
	done
	return 0
}

# oe_meta WORKDIR [D] QUERY...: the recipe's metadata for a build in WORKDIR
# (the layer is oe_layer); D is WORKDIR/image unless given
oe_meta() {
	local w=$1 d=$1/image
	shift
	[[ $1 != /* ]] || { d=$1; shift; }
	"$here/openembedded/metadata.sh" "$oe_layer" libversion WORKDIR="$w" UNPACKDIR="$w" S="$w/git" B="$w/build" \
		D="$d" RECIPE_SYSROOT="$w/recipe-sysroot" RECIPE_SYSROOT_NATIVE="$w/recipe-sysroot-native" "$@"
}

# The recipe sysroots of a build in WORKDIR, from the recipe's DEPENDS: the
# device libraries of the vendor's recipe, the cross tools, cmake and ninja.
oe_sysroots() { # oe_sysroots WORKDIR
	local w=$1 depends dep tool
	depends=$(oe_meta "$w" get DEPENDS) || return 1
	echo "DEPENDS = $depends"
	mkdir -p "$w/recipe-sysroot" "$w/recipe-sysroot-native/usr/bin/mips-linux-gnu" || return 1
	for tool in gcc g++ cpp ar ranlib nm as ld objcopy objdump readelf strip; do
		ln -sf "$(command -v mips-linux-gnu-$tool)" "$w/recipe-sysroot-native/usr/bin/mips-linux-gnu/" || return 1
	done
	for dep in $depends; do
		case $dep in
		virtual/qev-device-libs) vendor_install "$w/recipe-sysroot" || return 1 ;;
		cmake-native | ninja-native) ln -sf "$(command -v "${dep%-native}")" "$w/recipe-sysroot-native/usr/bin/" || return 1 ;;
		*)
			echo "DEPENDS names $dep, which no recipe here provides"
			return 1
			;;
		esac
	done
}

oe_toolchain_file() { # oe_toolchain_file SYSROOT OUT [WORKDIR]
	local w=${3:-$oe}
	sed -e "s|@@HOST_CC_ARCH@@|$oe_cc_arch|g; s|@@TOOLCHAIN_OPTIONS@@|--sysroot=$1|g" \
		-e "s|@@CFLAGS@@|$(oe_cflags "$w")|g; s|@@LDFLAGS@@|$oe_ldflags|g; s|@@RECIPE_SYSROOT@@|$1|g" \
		-e "s|@@RECIPE_SYSROOT_NATIVE@@|$w/recipe-sysroot-native|g; s|@@HOSTTOOLS_DIR@@|$oe_hosttools|g" \
		"$here/openembedded/toolchain.cmake.in" >"$2"
}

# The configure line of OE's cmake class, with the recipe's EXTRA_OECMAKE
# (of the build in WORKDIR) and then ARGS.
oe_configure() { # oe_configure TOOLCHAIN_FILE BUILD_DIR [WORKDIR [ARGS...]]
	local toolchain=$1 build=$2 w=${3:-$oe} options
	shift 3 2>/dev/null || shift $#
	options=$(oe_meta "$w" get EXTRA_OECMAKE) || return 1
	# shellcheck disable=SC2086 # the options are words
	mkdir -p "$build" &&
		(cd "$build" && PATH=$(oe_path "$w") CFLAGS="$(oe_cflags "$w")" CXXFLAGS="$(oe_cflags "$w")" \
			LDFLAGS="$oe_ldflags" cmake \
			-G Ninja -DCMAKE_MAKE_PROGRAM=ninja "$w/git" \
			-DCMAKE_INSTALL_PREFIX:PATH=/usr -DCMAKE_INSTALL_BINDIR:PATH=bin -DCMAKE_INSTALL_SBINDIR:PATH=sbin \
			-DCMAKE_INSTALL_LIBEXECDIR:PATH=libexec -DCMAKE_INSTALL_SYSCONFDIR:PATH=/etc \
			-DCMAKE_INSTALL_SHAREDSTATEDIR:PATH=../com -DCMAKE_INSTALL_LOCALSTATEDIR:PATH=/var \
			-DCMAKE_INSTALL_LIBDIR:PATH=lib -DCMAKE_INSTALL_INCLUDEDIR:PATH=include \
			-DCMAKE_INSTALL_DATAROOTDIR:PATH=share -DLIB_SUFFIX= -DCMAKE_INSTALL_SO_NO_EXE=0 \
			-DCMAKE_TOOLCHAIN_FILE:FILEPATH="$toolchain" -DCMAKE_NO_SYSTEM_FROM_IMPORTED=1 \
			-DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=ON -DFETCHCONTENT_FULLY_DISCONNECTED=ON \
			-DCMAKE_EXPORT_COMPILE_COMMANDS:BOOL=ON \
			$options "$@" -Wno-dev)
}

# oe_task WORKDIR D TASK [NAME=VALUE]...: the task's shell function as
# BitBake runs it: in ${B}, under set -e, with the build's PATH and the bb*
# log functions; NAME=VALUE as local.conf would set them.
oe_task() {
	local w=$1 d=$2 task=$3 body
	shift 3
	body=$(oe_meta "$w" "$d" "$@" function "$task") || return 1
	(cd "$w/build" && PATH=$(oe_path "$w") sh -c '
		bbfatal() { echo "ERROR: $*" >&2; exit 1; }
		bbwarn() { echo "WARNING: $*" >&2; }
		bbnote() { echo "NOTE: $*"; }
		set -e
		eval "$1"' sh "$body")
}

# oe_install WORKDIR D DISTRO [NAME=VALUE]...: do_install into a fresh D
# (its cleandirs), then what the systemd class does after it for a
# distribution with sysvinit (no units) or systemd (no init scripts where
# there are units).
oe_install() {
	local w=$1 d=$2 distro=$3
	shift 3
	rm -rf "$d" && mkdir -p "$d" && oe_task "$w" "$d" do_install "$@" || return 1
	case $distro in
	sysvinit) rm -rf "$d/lib/systemd" && { rmdir "$d/lib" 2>/dev/null || true; } ;;
	systemd)
		if [ -n "$(ls -A "$d/lib/systemd/system" 2>/dev/null)" ]; then
			rm -rf "$d/etc/init.d"
		fi
		;;
	esac
}

# oe_build WORKDIR: the recipe's build in WORKDIR, from a fresh copy of
# the tree: sysroots, toolchain file, configure, compile.
oe_build() {
	local w=$1
	rm -rf "$w" && mkdir -p "$w" && copy_tree "$w/git" || return 1
	quietly "the recipe sysroots from DEPENDS" oe_sysroots "$w" || return 1
	oe_toolchain_file "$w/recipe-sysroot" "$w/toolchain.cmake" "$w"
	quietly "OpenEmbedded's configure (EXTRA_OECMAKE: $(oe_meta "$w" get EXTRA_OECMAKE | tr -s ' \t' '  '))" \
		oe_configure "$w/toolchain.cmake" "$w/build" "$w" || return 1
	quietly "OpenEmbedded's do_compile" oe_task "$w" "$w/image" do_compile
}

# standins_built BUILD: the device libraries the build made of its own
standins_built() {
	find "$1" -name 'libQEVhelpers.so*' -o -name 'libfactory.so*' -o -name 'liblsyslog.so*' | tr '\n' ' '
}

openembedded() {
	echo "-- OpenEmbedded: the recipe and its appends as layer.conf finds them; out of tree, Ninja, its cmake class's toolchain file and flags"
	quietly "the build's host tools" oe_make_hosttools || return 1
	oe_build "$oe" || return 1
	local built
	built=$(standins_built "$oe_b")
	if [ -z "$built" ]; then
		ok "the device libraries from the recipe sysroot, by EXTRA_OECMAKE: no stand-in built"
	else
		not_ok "the build made its own device libraries (EXTRA_OECMAKE: $(oe_meta "$oe" get EXTRA_OECMAKE)): $built"
	fi
	quietly "OpenEmbedded's do_install (sysvinit)" oe_install "$oe" "$oe_d" sysvinit || return 1
	quietly "OpenEmbedded's do_install (systemd)" oe_install "$oe" "$oe_d_systemd" systemd || return 1
	writable_root
	rauc_conf
	local type
	type=$($readelf -h "$oe_d/usr/bin/version-info" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')
	if [ "$type" = DYN ]; then
		ok "version-info position-independent (ELF type DYN), as OE's security flags make every program"
	else
		not_ok "version-info is of ELF type [$type], not DYN: OE's security flags make every program position-independent"
	fi
	sizes "OpenEmbedded (-O2 -g, -fstack-protector-strong, -D_FORTIFY_SOURCE=2, PIE, gnu hash, -z relro -z now)" "$oe_d" \
		--remove-section=.comment --remove-section=.note --strip-unneeded -- --remove-section=.comment --remove-section=.note
	missing_device_libraries
	oe_known_bad
}

# With LIBVERSION_READ_ONLY_ROOT = "no" in local.conf: no link at a
# client's path, the setting says so, and nothing else changes.
writable_root() {
	local d=$oe/image-writable-root links setting changed
	if ! quietly "OpenEmbedded's do_install (sysvinit, LIBVERSION_READ_ONLY_ROOT = no)" \
		oe_install "$oe" "$d" sysvinit LIBVERSION_READ_ONLY_ROOT=no; then
		not_ok "LIBVERSION_READ_ONLY_ROOT = no: do_install failed"
		return
	fi
	links=$(cd "$d" && find . -type l -printf '%P ')
	setting=$(grep '^LIBVERSION_READ_ONLY_ROOT=' "$d/etc/default/libversion")
	# the files of both installs, and those whose contents differ
	changed=$(diff <(cd "$oe_d" && find . -type f | sort) <(cd "$d" && find . -type f | sort))
	changed+=$(cd "$d" && find . -type f | sort | while IFS= read -r file; do
		cmp -s "$oe_d/$file" "$file" || printf ' %s' "${file#./}"
	done)
	if [ -z "$links" ] && [ "$setting" = LIBVERSION_READ_ONLY_ROOT=no ] && [ "$changed" = " etc/default/libversion" ]; then
		ok "LIBVERSION_READ_ONLY_ROOT = no: no link at the clients' paths, $setting in /etc/default/libversion, no other file changed"
	else
		not_ok "LIBVERSION_READ_ONLY_ROOT = no: links [$links], setting [$setting], files changed [$changed]"
	fi
	rm -rf "$d"
}

# meta-rauc's rauc-conf with the layer's append (tests/packaging/openembedded/meta-rauc
# stands in for meta-rauc): the integrator's system.conf and then the
# [handlers] lines; a system.conf with a system-info handler of its own
# fails the build, saying so.
rauc_conf() {
	local w=$oe/rauc-conf layers="$oe_layer:$here/openembedded/meta-rauc" entry name conf expected out body
	local integrator=$'[system]\ncompatible=qev2\nbootloader=uboot\n\n[slot.rootfs.0]\ndevice=/dev/mtdblock4\n'
	# case | the integrator's system.conf | what must come of it
	local cases=(
		"the integrator's system.conf, then the [handlers] lines|$integrator|$integrator"$'\n'"$(cat "$source_dir/integrations/rauc/system.conf")"
		"a system.conf with a system-info handler of its own fails|$integrator[handlers]"$'\n'"system-info=/usr/bin/mine"$'\n'"|ERROR: libversion: $w/image/etc/rauc/system.conf has a system-info handler of its own"
	)
	for entry in "${cases[@]}"; do
		IFS='|' read -r -d '' name conf expected <<<"$entry"
		expected=${expected%$'\n'}
		rm -rf "$w" && mkdir -p "$w/image" "$w/build" && printf '%s' "$conf" >"$w/system.conf" || return 1
		# do_unpack: the layer's own files, by their absolute paths under subdir
		local uri path subdir
		for uri in $("$here/openembedded/metadata.sh" "$layers" rauc-conf get SRC_URI); do
			path=${uri#file://}
			path=${path%%;*}
			[[ $path == /* ]] || continue # the integrator's, in place
			subdir=$(printf '%s\n' "$uri" | sed -n 's/.*;subdir=\([^;]*\).*/\1/p')
			mkdir -p "$w/$subdir$(dirname "$path")" && cp "$path" "$w/$subdir$path" || return 1
		done
		body=$("$here/openembedded/metadata.sh" "$layers" rauc-conf WORKDIR="$w" UNPACKDIR="$w" S="$w" B="$w/build" \
			D="$w/image" function do_install) || return 1
		if out=$(cd "$w/build" && sh -c 'bbfatal() { echo "ERROR: $*" >&2; exit 1; }; set -e; eval "$1"' sh "$body" 2>&1); then
			out=$(cat "$w/image/etc/rauc/system.conf")
		fi
		if [ "$out" = "$expected" ]; then
			ok "rauc-conf with the layer's append: $name"
		else
			not_ok "rauc-conf with the layer's append: $name: gave [$out], expected [$expected]"
		fi
	done
	rm -rf "$w"
}

# A layer that drops what the build needs must fail the step: each case is
# a copy of the layer with one change, built or installed as above.
oe_known_bad() {
	local bad=$work/oe-bad saved=$oe_layer out verdict
	# case | file of the layer | what is taken out of it | what must come out
	local cases=(
		"the recipe without its sysroot option|recipes-core/libversion/libversion_1.0.0.bb|-DVERSION_DEVICE_LIBS=sysroot|standins"
		"the recipe without its DEPENDS|recipes-core/libversion/libversion_1.0.0.bb|DEPENDS = \"virtual/qev-device-libs\"|configure"
		"SWUpdate's append without version-swupdate-identify|dynamic-layers/swupdate/recipes-support/libversion/libversion_%.bbappend|\${sbindir}/version-swupdate-identify|contents libversion-swupdate \\(sysvinit\\): missing: [^;]*usr/sbin/version-swupdate-identify"
		"layer.conf without meta-prometheus's pattern|conf/layer.conf|meta-prometheus:\${LAYERDIR}/dynamic-layers/meta-prometheus/recipes-*/*/*.bbappend|contents libversion-prometheus \\(sysvinit\\): no such package"
	)
	local entry name file cut expected
	for entry in "${cases[@]}"; do
		IFS='|' read -r name file cut expected <<<"$entry"
		rm -rf "$bad" && mkdir -p "$bad" && cp -a "$saved" "$bad/layer" || return 1
		if ! grep -qF -- "$cut" "$bad/layer/$file"; then
			not_ok "known bad, $name: $file has no [$cut] to take out"
			continue
		fi
		CUT=$cut perl -0pi -e 's/\Q$ENV{CUT}\E//' "$bad/layer/$file"
		oe_layer=$bad/layer
		case $expected in
		standins)
			if oe_build "$bad/work" >"$bad/log" 2>&1 && verdict=$(standins_built "$bad/work/build") && [ -n "$verdict" ]; then
				ok "known bad, $name: the build made its own device libraries: $verdict"
			else
				not_ok "known bad, $name: no stand-in built [$(tail -5 "$bad/log")]"
			fi
			;;
		configure)
			if oe_build "$bad/work" >"$bad/log" 2>&1; then
				not_ok "known bad, $name: configure succeeded"
			elif verdict=$(tr -s ' \n' '  ' <"$bad/log" | grep -o "VERSION_DEVICE_LIBS=sysroot: the device's [^:]* not found") &&
				[ -n "$verdict" ]; then
				ok "known bad, $name: configure fails: $verdict"
			else
				not_ok "known bad, $name: failed otherwise [$(tail -5 "$bad/log")]"
			fi
			;;
		contents*)
			# the shipped build, installed by this layer's tasks
			mkdir -p "$bad/work" && ln -s "$oe_s" "$bad/work/git" && ln -s "$oe_b" "$bad/work/build" &&
				ln -s "$oe/recipe-sysroot" "$bad/work/recipe-sysroot" &&
				ln -s "$oe/recipe-sysroot-native" "$bad/work/recipe-sysroot-native"
			if ! { oe_install "$bad/work" "$bad/work/image" sysvinit &&
				oe_install "$bad/work" "$bad/work/image-systemd" systemd; } >"$bad/log" 2>&1; then
				not_ok "known bad, $name: do_install failed [$(tail -5 "$bad/log")]"
			else
				out=$(OE_LAYER=$bad/layer "$here/package_contents.sh" "$br_finalized" "$br_staging" \
					"$bad/work/image" "$bad/work/image-systemd" 2>&1)
				verdict=$(printf '%s\n' "$out" | grep -m 1 -E "^   not ok - ${expected#contents }")
				if [ -n "$verdict" ]; then
					ok "known bad, $name: the packages judged ${verdict#   }"
				else
					not_ok "known bad, $name: no package judged [${expected#contents }]: [$out]"
				fi
			fi
			;;
		esac
		oe_layer=$saved
	done
	rm -rf "$bad"
}

# ---- the checks -----------------------------------------------------------------

# The stripped sizes, as the ABI test strips (strip alone) and as each
# firmware build strips: without .comment and .note, libraries with
# --strip-unneeded too in OpenEmbedded.
sizes() { # sizes WHAT TREE LIBRARY_STRIP_OPTIONS... -- TOOL_STRIP_OPTIONS...
	local what=$1 tree=$2 lib_options=() lib tool plain_lib plain_tool
	shift 2
	while [ "$1" != -- ]; do
		lib_options+=("$1")
		shift
	done
	shift
	lib=$(stripped_size "$tree/usr/lib/libversion.so" "${lib_options[@]}") &&
		tool=$(stripped_size "$tree/usr/bin/version-info" "$@") &&
		plain_lib=$(stripped_size "$tree/usr/lib/libversion.so") &&
		plain_tool=$(stripped_size "$tree/usr/bin/version-info") &&
		echo "   size - $what, stripped as it strips: libversion.so $lib bytes, version-info $tool bytes (by strip alone: $plain_lib and $plain_tool)"
}

# Configure fails, saying what is missing and where it looked.
missing_device_libraries() {
	local root=$work/sysroots
	# case | what the sysroot holds | extra configure arguments | what the
	# message says (CMake wraps its lines: compared with each run of blanks
	# and newlines as one blank)
	local cases=(
		"a sysroot without the device libraries|nothing||VERSION_DEVICE_LIBS=sysroot: the device's libQEVhelpers.so, libfactory.so, liblsyslog.so, qevhelpers.h, factory_settings.h not found. Looked in the library and include directories (usr/lib, lib, usr/include, ...) under: $root/nothing"
		"a sysroot without factory_settings.h|no-header||VERSION_DEVICE_LIBS=sysroot: the device's factory_settings.h not found."
		"a sysroot without liblsyslog.so|no-lsyslog||VERSION_DEVICE_LIBS=sysroot: the device's liblsyslog.so not found."
		"a value not allowed|vendor|-DVERSION_DEVICE_LIBS=vendor|VERSION_DEVICE_LIBS is 'vendor': it must be one of stand-ins, sysroot"
		"the tests with the device's own libraries|vendor|-DBUILD_TESTING=ON|VERSION_DEVICE_LIBS=sysroot: the tests, benchmarks and fuzzers run on the stand-ins of the device libraries only; configure with -DBUILD_TESTING=OFF"
	)
	rm -rf "$root"
	mkdir -p "$root/nothing"
	vendor_install "$root/vendor" && vendor_install "$root/no-header" && vendor_install "$root/no-lsyslog" &&
		rm "$root/no-header/usr/include/factory_settings.h" "$root/no-lsyslog/usr/lib/liblsyslog.so" || return 1
	local entry name sysroot args expected out
	for entry in "${cases[@]}"; do
		IFS='|' read -r name sysroot args expected <<<"$entry"
		oe_toolchain_file "$root/$sysroot" "$root/$sysroot.cmake"
		rm -rf "$root/build"
		# shellcheck disable=SC2086 # the arguments are words
		if out=$(oe_configure "$root/$sysroot.cmake" "$root/build" "$oe" $args 2>&1); then
			not_ok "configure with $name: succeeded"
		elif [[ $(tr -s ' \n' '  ' <<<"$out") == *"$expected"* ]]; then
			ok "configure with $name fails: $expected"
		else
			not_ok "configure with $name: said [$out], expected a line [$expected]"
		fi
	done
	rm -rf "$root"
}

package_contents() {
	echo "-- what each package holds"
	sub_check "package contents" "$here/package_contents.sh" "$br_finalized" "$br_staging" "$oe_d" "$oe_d_systemd"
}

mkdir -p "$work"
mips_lfs || exit 1
buildroot || exit 1
openembedded || exit 1
echo "-- QA of the installed trees, and of a tree with each fault planted"
sub_check "QA" "$here/qa_cases.sh" "$work"
package_contents
if [ $failures -gt 0 ]; then
	echo "packaging: $failures failed" >&2
	exit 1
fi
