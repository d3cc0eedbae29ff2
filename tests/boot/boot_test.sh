#!/usr/bin/env bash
# The firmware image on a booted big-endian MIPS kernel.
#
# usage: boot_test.sh BUILD_DIR      (a device build: mips-release)
#        BOOT_KEEP=DIR boot_test.sh BUILD_DIR   keeps each boot's files in DIR
#
# Builds, or takes from the cache in build/boot-cache, a kernel from Debian's
# linux-source-6.1 (tinyconfig and tests/boot/kernel.config) and a static
# busybox from Debian's busybox source package, and a big-endian U-Boot
# from Debian's u-boot source package (malta_defconfig and
# tests/boot/u-boot.config), twice: the device's, and one whose banner
# differs in every field, for the boot loader's own version. Makes a
# firmware image (an
# initramfs, written by the kernel's own gen_init_cpio from a list) that holds
# only what the device holds: glibc's loader and libc, busybox, the runtime
# component of BUILD_DIR's install and the stand-ins for the device
# libraries at /usr/lib and /usr/bin, the fixtures in /etc, and tests/boot/init.
# And the firmware as the Buildroot package installs it: the package built
# and its target made from the shipped .mk and Config.in
# (tests/packaging/buildroot/build.sh and target.sh: every writer's piece,
# busybox init, a read-only root), with what the rest of a Buildroot image
# holds (glibc, busybox and its init, the skeleton's inittab, rcS, fstab and
# syslogd, the device libraries and files), as a squashfs image that an
# initramfs mounts read-only as the root (tests/boot/firmware); its busybox
# init runs the package's S30libversion, and the cases run after it.
# Then boots each under qemu-system-mips once for each kernel command line the
# cases need: U-Boot starts, runs a boot script that sets bootargs (in one
# boot composed from U-Boot's own version) and boots the kernel from a
# uImage with bootm; the test reads the banners and the cases' verdicts off
# the console.
set -euo pipefail

# Without qemu-system-mips, the kernel's source or busybox's source entry the
# step cannot run: it says so and skips, unless this run requires it.
missing=()
command -v qemu-system-mips >/dev/null || missing+=(qemu-system-mips)
[ -f /usr/src/linux-source-6.1.tar.xz ] || missing+=(linux-source-6.1)
apt-cache showsrc busybox >/dev/null 2>&1 || missing+=("a deb-src entry for busybox")
apt-cache showsrc u-boot >/dev/null 2>&1 || missing+=("a deb-src entry for u-boot")
# the firmware's root: the Buildroot package's target (its install copies
# with rsync) as a squashfs image; busybox's applets listed under qemu-mips
command -v mksquashfs >/dev/null || missing+=(squashfs-tools)
command -v rsync >/dev/null || missing+=(rsync)
command -v qemu-mips >/dev/null || missing+=(qemu-user)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# shellcheck source=../support/steps.sh
source "$source_dir/tests/support/steps.sh"
without_blanks "$source_dir" "$here/boot_test.sh" "$@"
skip_or_fail_without boot "${missing[@]}"
build=$(cd "$1" && pwd)
jobs=$(nproc)
sysroot=/usr/mips-linux-gnu
cache=$source_dir/build/boot-cache
mkdir -p "$cache"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/libversion-boot-XXXXXX")
# BOOT_KEEP=DIR keeps what the boots were made of (uImage, NAME.scr,
# NAME.cpio, NAME.console) in DIR, to boot one again by hand.
keep() {
	[ -z "${BOOT_KEEP:-}" ] || { rm -rf "$BOOT_KEEP" && cp -r "$tmp" "$BOOT_KEEP"; }
	rm -rf "$tmp"
}
trap keep EXIT
failures=0
fail() {
	echo "FAIL: boot: $*" >&2
	failures=$((failures + 1))
}

# source_version NAME: the version of Debian's source package NAME. The index
# may list a source once for each suite: awk reads it all and keeps the
# first, since ending the pipe early would kill apt-cache with SIGPIPE.
source_version() {
	apt-cache showsrc --only-source "$1" | awk '/^Version:/ && !version { version = $2 } END { print version }'
}

key() { # key TEXT...: a short name for what a build is made from
	printf '%s\n' "$@" | sha256sum | cut -c1-16
}

# debian_source NAME VERSION: unpacks Debian's source package into a new
# work directory of the cache; sets work and src.
debian_source() {
	work=$(mktemp -d "$cache/$1-work-XXXXXX")
	(cd "$work" && apt-get source -qq "$1=$2" >/dev/null 2>&1) ||
		{ echo "boot: apt-get source $1 failed" >&2; exit 1; }
	src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1-*")
}

# keep_built DIR FILE...: the files of the build in work, kept as DIR; the
# work directory goes.
keep_built() {
	local dir=$1
	shift
	mkdir "$work/keep"
	cp "$@" "$work/keep/"
	rm -rf "$dir"
	mv "$work/keep" "$dir"
	rm -rf "$work"
}

# ---- the kernel -----------------------------------------------------------

kmake() {
	make -s -C "$1" ARCH=mips CROSS_COMPILE=mips-linux-gnu- O="$2" "${@:3}"
}

kernel=$cache/kernel-$(key "$(dpkg-query -W -f='${Version}' linux-source-6.1)" "$(cat "$here/kernel.config")" \
	"$(mips-linux-gnu-gcc --version | sed -n 1p)")
if [ ! -f "$kernel/vmlinux" ]; then
	echo "-- boot: building the kernel (linux-source-6.1, tinyconfig and tests/boot/kernel.config)"
	work=$(mktemp -d "$cache/kernel-work-XXXXXX")
	tar -xf /usr/src/linux-source-6.1.tar.xz -C "$work"
	src=$work/linux-source-6.1
	kmake "$src" "$work/out" tinyconfig >/dev/null
	"$src/scripts/kconfig/merge_config.sh" -m -O "$work/out" "$work/out/.config" "$here/kernel.config" >/dev/null 2>&1
	kmake "$src" "$work/out" olddefconfig >/dev/null 2>&1
	# Every option asked for must have survived its dependencies.
	while read -r option; do
		grep -qxF "$option" "$work/out/.config" || { echo "boot: kernel option lost: $option" >&2; exit 1; }
	done < <(grep -E '^(CONFIG_|# CONFIG_)' "$here/kernel.config")
	kmake "$src" "$work/out" -j "$jobs" vmlinux >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
	keep_built "$kernel" "$work/out/vmlinux" "$work/out/usr/gen_init_cpio" "$work/out/.config"
fi

# ---- busybox -----------------------------------------------------------------

busybox_version=$(source_version busybox)
[ -n "$busybox_version" ] || { echo "boot: no busybox source package (a deb-src entry: scripts/deps)" >&2; exit 1; }
busybox=$cache/busybox-$(key "$busybox_version" "$(mips-linux-gnu-gcc --version | sed -n 1p)")
if [ ! -f "$busybox/busybox" ]; then
	echo "-- boot: building busybox $busybox_version (Debian's static configuration)"
	debian_source busybox "$busybox_version"
	mkdir "$work/out"
	cat "$src/debian/config/os/linux" "$src/debian/config/pkg/static" >"$work/out/.config"
	bbmake() {
		make -s -C "$work/out" -f "$src/Makefile" KBUILD_SRC="$src" CROSS_COMPILE=mips-linux-gnu- "$@"
	}
	{ yes "" || true; } | bbmake oldconfig >/dev/null 2>&1
	bbmake -j "$jobs" busybox >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
	keep_built "$busybox" "$work/out/busybox" "$work/out/.config"
fi

# ---- U-Boot ---------------------------------------------------------------------

uboot_version=$(source_version u-boot)
# Debian's malta.h asks for the memory size in bytes with an empty
# CONFIG_MEMSIZE_IN_BYTES, which CONFIG_IS_ENABLED reads as off: U-Boot then
# hands the kernel memsize in MiB, the kernel takes it for bytes and hangs.
# The source is mended rather than mem=256M added to bootargs, so that the
# guest's /proc/cmdline holds exactly the bootargs the boot script sets.
memsize_fix='s/^#define CONFIG_MEMSIZE_IN_BYTES$/#define CONFIG_MEMSIZE_IN_BYTES 1/'
# build_uboot DATE LOCALVERSION: a U-Boot whose banner shows the build date
# DATE (seconds since 1970, UTC, or changelog: the package's changelog
# date) and the local version suffix LOCALVERSION (none where empty), from
# the cache or built; sets uboot to its directory.
build_uboot() {
	local date=$1 localversion=$2 epoch
	uboot=$cache/u-boot-$(key "$uboot_version" "$(cat "$here/u-boot.config" "$here/u-boot.env")" "$memsize_fix" \
		"$(mips-linux-gnu-gcc --version | sed -n 1p)" "$date" "$localversion")
	[ ! -f "$uboot/u-boot.bin" ] || return 0
	echo "-- boot: building U-Boot $uboot_version${localversion:+ with the local version $localversion}, dated $date (malta_defconfig and tests/boot/u-boot.config, big-endian)"
	debian_source u-boot "$uboot_version"
	sed -i "$memsize_fix" "$src/include/configs/malta.h"
	grep -qx '#define CONFIG_MEMSIZE_IN_BYTES 1' "$src/include/configs/malta.h" ||
		{ echo "boot: U-Boot's malta.h no longer has the memory-size line this test mends" >&2; exit 1; }
	# The build date in U-Boot's banner is DATE, on every build.
	epoch=$date
	[ "$date" != changelog ] || epoch=$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp)
	umake() {
		SOURCE_DATE_EPOCH=$epoch make -s -C "$src" O="$work/out" CROSS_COMPILE=mips-linux-gnu- "$@"
	}
	umake malta_defconfig >/dev/null
	{
		cat "$here/u-boot.config"
		echo "CONFIG_DEFAULT_ENV_FILE=\"$here/u-boot.env\""
		[ -z "$localversion" ] || echo "CONFIG_LOCALVERSION=\"$localversion\""
	} >"$work/fragment"
	"$src/scripts/kconfig/merge_config.sh" -m -O "$work/out" "$work/out/.config" "$work/fragment" >/dev/null 2>&1
	umake olddefconfig >/dev/null 2>&1
	while read -r option; do
		grep -qxF "$option" "$work/out/.config" || { echo "boot: U-Boot option lost: $option" >&2; exit 1; }
	done < <(grep -E '^(CONFIG_|# CONFIG_)' "$work/fragment")
	umake -j "$jobs" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
	keep_built "$uboot" "$work/out/u-boot.bin" "$work/out/tools/mkimage" "$work/out/.config"
}
# The device's U-Boot, dated as its package; and, for the boot loader's own
# version, a second one whose banner differs in every field the boot script
# cuts out: a version with a local suffix, and a date whose day is at most
# 12 in a month other than June (the sample's), its hours, minutes and
# seconds all different, so that fields taken for one another show.
build_uboot 1614928151 -qev2 # 2021-03-05 07:09:11 UTC
local_uboot=$uboot
build_uboot changelog ""

# The kernel as U-Boot boots it: a legacy uImage of the raw binary, loaded
# where vmlinux is linked, entered where its ELF header says (that moves
# with the build).
mips-linux-gnu-objcopy -O binary "$kernel/vmlinux" "$tmp/vmlinux.bin"
entry=$(mips-linux-gnu-readelf -h "$kernel/vmlinux" | awk '/Entry point/ { print $4 }')
load=$(mips-linux-gnu-readelf -lW "$kernel/vmlinux" | awk '$1 == "LOAD" && !load { load = $3 } END { print load }')
"$uboot/mkimage" -A mips -O linux -T kernel -C none -a "$load" -e "$entry" -n linux \
	-d "$tmp/vmlinux.bin" "$tmp/uImage" >/dev/null

# ---- the firmware ---------------------------------------------------------------

rootfs=$tmp/rootfs
DESTDIR=$rootfs cmake --install "$build" --prefix /usr --component runtime --strip >/dev/null
runtime=$(cd "$rootfs" && find . -type f | sort | tr '\n' ' ')
[ "$runtime" = "./usr/bin/version-info ./usr/lib/libversion.so " ] ||
	fail "the runtime component is [$runtime], expected the library and the tool alone"
DESTDIR=$rootfs cmake --install "$build" --prefix /usr --component standins --strip >/dev/null
DESTDIR=$rootfs cmake --install "$build" --prefix /usr --component integrations >/dev/null
# The C client is built as a device program would be: against the
# development files staged under a sysroot.
devroot=$tmp/devroot
DESTDIR=$devroot cmake --install "$build" --prefix /usr --component development >/dev/null
! grep -rqF "$devroot" "$devroot" || fail "the development files name the staging root: $(grep -rlF "$devroot" "$devroot")"
# shellcheck disable=SC2046 # pkg-config's flags are words
mips-linux-gnu-gcc -std=c99 -Os -Wall -Werror "$source_dir/tests/system/client.c" \
	$(PKG_CONFIG_SYSROOT_DIR=$devroot PKG_CONFIG_LIBDIR=$devroot/usr/lib/pkgconfig \
		pkg-config --cflags libversion) \
	-L"$rootfs/usr/lib" -Wl,-rpath-link,"$rootfs/usr/lib" -lversion -s -o "$rootfs/usr/bin/version-client"

# list_files DIR PREFIX: gen_init_cpio lines for the tree under DIR at PREFIX.
list_files() {
	(cd "$1" && find . -mindepth 1 | sort) | while read -r path; do
		path=${path#./}
		if [ -d "$1/$path" ]; then
			echo "dir $2/$path 755 0 0"
		else
			echo "file $2/$path $1/$path $(stat -c %a "$1/$path") 0 0"
		fi
	done
}

# image NAME CASES_DIR: the firmware with these cases, as NAME.cpio.
image() {
	case $1 in firmware*) firmware_image "$@"; return ;; esac
	local list=$tmp/$1.list
	{
		cat <<-LIST
			dir /dev 755 0 0
			nod /dev/console 600 0 0 c 5 1
			dir /proc 755 0 0
			dir /sys 755 0 0
			dir /tmp 1777 0 0
			dir /bin 755 0 0
			dir /sbin 755 0 0
			dir /lib 755 0 0
			dir /usr 755 0 0
			dir /usr/sbin 755 0 0
			dir /etc 755 0 0
			dir /fixtures 755 0 0
			dir /cases 755 0 0
			file /lib/ld.so.1 $sysroot/lib/ld.so.1 755 0 0
			file /lib/libc.so.6 $sysroot/lib/libc.so.6 755 0 0
			file /bin/busybox $busybox/busybox 755 0 0
			slink /bin/sh busybox 777 0 0
			file /init $here/init 755 0 0
			file /cases.sh $here/cases.sh 644 0 0
			file /etc/passwd $tmp/passwd 644 0 0
			file /etc/group $tmp/group 644 0 0
			file /fixtures/version $source_dir/examples/device/etc/version 644 0 0
			file /fixtures/factory-settings $source_dir/examples/device/etc/factory-settings 644 0 0
		LIST
		list_files "$rootfs/usr" /usr
		list_files "$2" /cases
	} >"$list"
	"$kernel/gen_init_cpio" "$list" >"$tmp/$1.cpio"
}
printf 'root:x:0:0:root:/:/bin/sh\nnobody:x:65534:65534:nobody:/:/bin/sh\n' >"$tmp/passwd"

# ---- the firmware as the Buildroot package installs it ------------------------

# The package built as Buildroot builds it, with the stand-ins of BUILD_DIR
# as the vendor's device libraries, and the firmware's target made from it.
brwork=$source_dir/build/boot/buildroot
echo "-- boot: the Buildroot package's firmware target (its .mk and Config.in: $("$source_dir/tests/packaging/buildroot/target.sh" --firmware-options), busybox init, read-only root)"
nice "$source_dir/tests/packaging/buildroot/build.sh" "$brwork" "$build" ||
	{ echo "boot: the Buildroot package could not be built" >&2; exit 1; }
"$source_dir/tests/packaging/buildroot/target.sh" --firmware "$brwork" "$brwork/target-firmware" ||
	{ echo "boot: the firmware's target could not be made: $(cat "$brwork/target-firmware.log")" >&2; exit 1; }

# firmware_root VARIANT DIR: the root of a firmware boot, in DIR: the
# package's target, and what the rest of a Buildroot image holds. VARIANT
# data has the data partition (a tmpfs at /data, where Buildroot's mender
# package links /var/lib/mender) in fstab; no-data has it missing there.
firmware_root() {
	local variant=$1 root=$2 applet lib
	rm -rf "$root"
	cp -a "$brwork/target-firmware" "$root"
	# The toolchain's glibc, and the vendor's package: the device libraries
	# and the device's own files.
	install -m 755 "$sysroot/lib/ld.so.1" "$sysroot/lib/libc.so.6" "$root/lib/"
	DESTDIR=$root cmake --install "$build" --prefix /usr --component standins --strip >/dev/null
	install -m 644 "$source_dir/examples/device/etc/version" "$source_dir/examples/device/etc/factory-settings" "$root/etc/"
	# Every library a program or library of the root needs is in it.
	for lib in $(find "$root" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF && mips-linux-gnu-readelf -d "$1"' sh {} \; |
		sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | sort -u); do
		[ -e "$root/lib/$lib" ] || [ -e "$root/usr/lib/$lib" ] || install -m 755 "$sysroot/lib/$lib" "$root/lib/" ||
			{ echo "boot: $lib, which the firmware needs, is not in the toolchain" >&2; return 1; }
	done
	# busybox, with a link for each applet (none in place of a file of the
	# target), its init files and the skeleton's, as Buildroot's busybox,
	# initscripts and skeleton-init-sysv packages install them.
	install -m 755 "$busybox/busybox" "$root/bin/busybox"
	for applet in $(qemu-mips "$busybox/busybox" --list-full); do
		[ -e "$root/$applet" ] || [ -L "$root/$applet" ] || ln -s /bin/busybox "$root/$applet"
	done
	install -m 644 "$here/firmware/inittab" "$here/firmware/fstab" "$root/etc/"
	install -m 755 "$here/firmware/rcS" "$here/firmware/rcK" "$here/firmware/S01syslogd" "$root/etc/init.d/"
	echo qev2 >"$root/etc/hostname"
	# The integrator's overlay: the board's name, and lldpd (which this
	# firmware has not) waited for longer than a boot lasts.
	sed -i 's/^LIBVERSION_BOARD=.*/LIBVERSION_BOARD=qev2/; s/^LIBVERSION_LLDPD_WAIT=.*/LIBVERSION_LLDPD_WAIT=600/' "$root/etc/default/libversion"
	[ "$(grep -cx -e 'LIBVERSION_BOARD=qev2' -e 'LIBVERSION_LLDPD_WAIT=600' "$root/etc/default/libversion")" = 2 ] ||
		{ echo "boot: the package's /etc/default/libversion has no LIBVERSION_BOARD or LIBVERSION_LLDPD_WAIT line" >&2; return 1; }
	# Buildroot's mender package keeps the client's data on the data partition.
	mkdir -p "$root/data" "$root/var/lib"
	ln -s /data/mender "$root/var/lib/mender"
	case $variant in
	data) printf 'tmpfs\t\t/data\t\ttmpfs\tmode=0755\t0\t0\n' >>"$root/etc/fstab" ;;
	no-data) ;;
	*) echo "boot: no firmware variant $variant" >&2; return 1 ;;
	esac
	# The boot test's harness, the last of the init scripts, and its cases.
	install -m 755 "$here/firmware/S99boot-test" "$root/etc/init.d/"
	install -m 644 "$here/cases.sh" "$root/cases.sh"
}

# firmware_image NAME CASES_DIR: the firmware boot NAME with these cases:
# an initramfs that holds busybox, the mounter and the root's squashfs
# image, as NAME.cpio.
firmware_image() {
	local root=$tmp/$1.root variant=data
	[ "$1" = firmware ] || variant=no-data
	firmware_root "$variant" "$root" || exit 1
	cp -r "$2" "$root/cases"
	mksquashfs "$root" "$tmp/$1.squashfs" -all-root -noappend -quiet >/dev/null
	cat >"$tmp/$1.list" <<-LIST
		dir /dev 755 0 0
		nod /dev/console 600 0 0 c 5 1
		dir /root 755 0 0
		dir /bin 755 0 0
		file /bin/busybox $busybox/busybox 755 0 0
		file /init $here/firmware/init 755 0 0
		file /firmware.squashfs $tmp/$1.squashfs 644 0 0
	LIST
	"$kernel/gen_init_cpio" "$tmp/$1.list" >"$tmp/$1.cpio"
}
printf 'root:x:0:\nnogroup:x:65534:\n' >"$tmp/group"

# ---- cases ------------------------------------------------------------------------

# shellcheck source=../support/records.sh
source "$source_dir/tests/support/records.sh"
pid=@PID@

# initrd_words SIZE: where the boot script tells the kernel its initramfs
# lies (qemu's loader puts it at 0x04000000; with U-Boot's YAMON-style
# environment the kernel takes it from the command line only).
initrd_words() {
	printf 'rd_start=0x84000000 rd_size=0x%08x' "$1"
}

# add_case BOOT NAME RC RUN OUT [RECORD...]: a case of the boot BOOT; an OUT
# of - has the guest show stdout on the console, for the host to check. A
# NAME of known-bad is the boot's known-bad case: the host requires it to
# be not ok, for the reasons in the case's known-bad file.
add_case() {
	local dir=$tmp/cases-$1/$(printf '%02d' "$(find "$tmp/cases-$1" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)")-$2
	mkdir -p "$dir"
	printf '%s\n' "$3" >"$dir/rc"
	printf '%s\n' "$4" >"$dir/run"
	[ "$5" = - ] || printf '%s\n' "$5" >"$dir/out"
	shift 5
	: >"$dir/records"
	[ $# -eq 0 ] || printf '%s\n' "$@" >"$dir/records"
}

sample_cmdline="$(cat "$source_dir/examples/device/proc/cmdline") panic=1"
add_case sample labelled 0 'exec version-info' "software: 4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)
boot-loader: 2019.07 (2019-07-02 11:42:17)
hardware: QEV2-B3"
add_case sample json 0 'exec version-info --json=short' \
	'{"software":{"text":"4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)","version":"4.2.7","first":4,"major":2,"minor":"7","minor_number":7,"build":1534,"revision":"3fa2c91","date":"2019-06-21","time":"14:05:09"},"boot":{"present":true,"text":"2019.07 (2019-07-02 11:42:17)","raw":" 2019.07 a 02/07/2019 b 11:42:17)","version":"2019.07","date":"2019-07-02","time":"11:42:17"},"hardware":{"present":true,"text":"QEV2-B3","version":"QEV2-B3"},"errors":{}}'
add_case sample query 0 'exec version-info boot-raw version-build' " 2019.07 a 02/07/2019 b 11:42:17)
4.2.7 build 1534"
add_case sample shell-eval 0 's=$(version-info --shell); status=$?; eval "$s"
echo "$status|$VERSION_SW_VERSION|$VERSION_SW_BUILD|$VERSION_BOOT_VERSION|$VERSION_BOOT_DATE|$VERSION_HW"' \
	"0|4.2.7|1534|2019.07|2019-07-02|QEV2-B3"
add_case sample update-gate 0 'gate() {
	version-info compare installed lt "$1" 2>/dev/null
	case $? in 0) echo "update to $1" ;; 1) echo "$1 is not newer" ;; *) echo "no update to $1: cannot tell" ;; esac
}
gate 4.2.8
gate 4.2.7
gate "4.2.7 build 1600"
gate 4.2.7build1534
version-info compare boot-loader lt 2020.01 && echo "boot loader older than 2020.01"' "update to 4.2.8
4.2.7 is not newer
update to 4.2.7 build 1600
no update to 4.2.7build1534: cannot tell
boot loader older than 2020.01"
add_case sample client-all 0 'echo $$ >/tmp/pid; exec version-client all' "$(cat "$source_dir/tests/system/client_all.expected")"
# What the update systems read, made on the device by busybox sh as the
# integrations step expects it on the host.
add_case sample swupdate-files 0 'version-swupdate-files --board qev2 && cat /etc/hwrevision /etc/sw-versions' \
	"$(cat "$source_dir/tests/integrations/sample/hwrevision" "$source_dir/tests/integrations/sample/sw-versions")"
add_case sample swupdate-identify 0 'version-swupdate-identify /tmp/identify.cfg && cat /tmp/identify.cfg' \
	"$(cat "$source_dir/tests/integrations/sample/identify.cfg")"
add_case sample mender-inventory 0 'exec /usr/share/mender/inventory/mender-inventory-version' \
	"$(cat "$source_dir/tests/integrations/sample/inventory")"
add_case sample board-without-versions 0 'printf "board_type=vqev\n" >/etc/factory-settings
exec version-info' "software: 4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)
boot-loader: --
hardware: --"
add_case sample version-file-missing 1 'rm /etc/version
echo $$ >/tmp/pid; exec version-info version 2>&1' "version-info: cannot read the software version: /etc/version: No such file or directory
"
add_case sample version-file-unreadable 1 'chmod 600 /etc/version
exec su -s /bin/sh nobody -c "echo \$\$ >/tmp/pid; exec version-info version 2>&1"' \
	"version-info: cannot read the software version: /etc/version: Permission denied
"

no_marker_cmdline="console=ttyS0 root=/dev/mtdblock2 panic=1"
add_case no-marker client 0 'echo $$ >/tmp/pid; exec version-client boot' "-1 " \
	"$(raw_not_found version-client 'no version string found' 'no version string found in the file /proc/cmdline')"
add_case no-marker version-info 1 'echo $$ >/tmp/pid; exec version-info boot 2>&1' \
	'version-info: cannot read the boot-loader version: no "U-Boot:" marker in /proc/cmdline
' "$(raw_not_found version-info 'no version string found' 'no version string found in the file /proc/cmdline')"

no_paren_cmdline="console=ttyS0 panic=1 U-Boot: 2019.07 a 02/07/2019 b 11:42:17"
# The guest's known-bad case, before another: wrong in each thing the guest
# checks (one record where none is expected), each reason told and each
# file shown; the case after it is judged afresh.
add_case no-paren known-bad 0 'echo wrong; echo said >&2; logger -t known-bad "a record"; exit 3' right
printf '%s\n' "boot-test: not ok - 00-known-bad: status 3, expected 0; stdout differs; stderr not empty; records differ;" \
	"boot-test:     stdout: wrong" "boot-test:     expected-stdout: right" "boot-test:     stderr: said" \
	"boot-test:     records: user.notice known-bad: a record" >"$tmp/cases-no-paren/00-known-bad/known-bad"
add_case no-paren client 0 'echo $$ >/tmp/pid; exec version-client boot' "-1 " \
	"$(raw_not_found version-client 'parsing boot version failed' 'parsing boot version failed')"

# U-Boot's own version: the boot script cuts version, date and time out of
# the banner in ver and writes them in the device's raw form. What the
# cases print the host checks against the banner on the console.
# The same on the second U-Boot, whose banner differs in every field.
for boot in own-version own-version-local; do
	add_case $boot all 0 'version-info boot-version
version-client boot
version-info --json=short' -
done

# At the command line's length. The words the initramfs needs come first
# and have a fixed width (rd_size in eight hex digits), so that the
# positions below are those in /proc/cmdline. The kernel keeps the first
# 4095 bytes of what U-Boot hands it.
initrd_words_width=$(initrd_words 0 | wc -c)
sample_text="U-Boot: 2019.07 a 02/07/2019 b 11:42:17)"
# filler WIDTH: a word of mtdparts partitions, WIDTH bytes long
filler() {
	local word='mtdparts=spi0.0:256k(u-boot),64k(env)' n=0
	while [ ${#word} -lt "$1" ]; do
		n=$((n + 1))
		word="$word,64k(data$n)"
	done
	printf '%s' "${word:0:$1}"
}
# long_cmdline MARKER_AT TEXT TAIL: console=ttyS0, a filler word that puts
# TEXT at byte MARKER_AT of /proc/cmdline, then TAIL
long_cmdline() {
	local head="console=ttyS0 "
	printf '%s%s %s%s' "$head" "$(filler $(($1 - initrd_words_width - 1 - ${#head} - 1)))" "$2" "$3"
}
length_case() { # length_case BOOT OUT [RECORD...]: where /proc/cmdline ends and what the client reads
	local boot=$1 out=$2
	shift 2
	add_case "$boot" client 0 'awk "{ print length(\$0) + 1, index(\$0, \"U-Boot:\") - 1 }" /proc/cmdline
echo $$ >/tmp/pid; exec version-client boot' "$out" "$@"
}

marker_300_cmdline=$(long_cmdline 300 "$sample_text" " panic=1")
length_case marker-300 "$((300 + ${#sample_text} + 9)) 300
0 2019.07 (2019-07-02 11:42:17)"

longest_cmdline=$(long_cmdline $((4095 - ${#sample_text})) "$sample_text" "")
length_case longest "4096 $((4095 - ${#sample_text}))
0 2019.07 (2019-07-02 11:42:17)"

cut_text_cmdline=$(long_cmdline 4070 "$sample_text" " panic=1")
length_case cut-in-text "4096 4070
-1 " "$(raw_not_found version-client 'parsing boot version failed' 'parsing boot version failed')"

cut_marker_cmdline=$(long_cmdline 4100 "$sample_text" " panic=1")
length_case cut-before-marker "4096 -1
-1 " "$(raw_not_found version-client 'no version string found' 'no version string found in the file /proc/cmdline')"

# The firmware, booted from the Buildroot package's target: its root stays
# read-only, busybox init ran S30libversion before these cases, and each
# client reads its file through the package's link into /run/libversion.
# A known-bad case first: the harness must judge it not ok.
for boot in firmware firmware-degraded; do
	add_case $boot known-bad 0 'echo wrong; echo said >&2; logger -t known-bad "a record"; exit 3' right
	printf '%s\n' "boot-test: not ok - 00-known-bad: status 3, expected 0; stdout differs; stderr not empty; records differ;" \
		"boot-test:     stdout: wrong" "boot-test:     expected-stdout: right" "boot-test:     stderr: said" \
		"boot-test:     records: user.notice known-bad: a record" >"$tmp/cases-$boot/00-known-bad/known-bad"
	add_case $boot read-only-root 0 'awk '"'"'$2 == "/" { split($4, o, ","); print $3, o[1] }'"'"' /proc/mounts
touch /etc/probe 2>&1
ls /etc/init.d' "squashfs ro
touch: /etc/probe: Read-only file system
S01syslogd
S30libversion
S99boot-test
rcK
rcS"
done
# links LINK...: each link and where it points, as the read-only root has them
links() {
	printf 'for l in %s; do printf "%%s -> %%s\\n" "$l" "$(readlink "$l")"; done' "$*"
}
client_links="/etc/hwrevision -> /run/libversion/hwrevision
/etc/sw-versions -> /run/libversion/sw-versions
/etc/swupdate/identify.cfg -> /run/libversion/identify.cfg
/etc/mender/artifact_info -> /run/libversion/artifact_info"
prometheus_help="# HELP libversion_info The device's versions, read by libversion: software, boot_loader and hardware as version-info prints them, software_version and boot_loader_version their short forms; -- where the board has none; empty where one cannot be read or is not UTF-8, and then named in unreadable.
# TYPE libversion_info gauge"

# Everything read: nothing in the log, every file whole.
add_case firmware boot-log 0 'cat /tmp/boot-records; echo "(end of the boot'"'"'s records)"' "(end of the boot's records)"
add_case firmware links 0 "$(links /etc/hwrevision /etc/sw-versions /etc/swupdate/identify.cfg /etc/mender/artifact_info)" "$client_links"
add_case firmware hwrevision 0 'cat /etc/hwrevision' "$(cat "$source_dir/tests/integrations/sample/hwrevision")"
add_case firmware sw-versions 0 'cat /etc/sw-versions' "$(cat "$source_dir/tests/integrations/sample/sw-versions")"
add_case firmware identify 0 'cat /etc/swupdate/identify.cfg' "$(cat "$source_dir/tests/integrations/sample/identify.cfg")"
add_case firmware artifact-info 0 'cat /etc/mender/artifact_info' "artifact_name=4.2.7+build.1534"
add_case firmware device-type 0 'cat /var/lib/mender/device_type' "device_type=qev2-QEV2-B3"
add_case firmware prometheus 0 'cat /run/libversion/prometheus/libversion.prom' "$prometheus_help
libversion_info{software=\"4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)\",software_version=\"4.2.7 build 1534\",boot_loader=\"2019.07 (2019-07-02 11:42:17)\",boot_loader_version=\"2019.07\",hardware=\"QEV2-B3\",unreadable=\"\"} 1"
# every file the writers make, in the one writable directory
run_dir_files=".
./artifact_info
./hwrevision
./identify.cfg
./prometheus
./prometheus/libversion.prom
./sw-versions"
add_case firmware run-dir 0 'cd /run/libversion && find . | sort' "$run_dir_files"
add_case firmware mender-scripts 0 'cd /etc/mender/scripts && ls -l | awk '"'"'NR > 1 { print $1, $NF }'"'"'; cat version' \
	"-rwxr-xr-x Download_Enter_00_version-gate
-rwxr-xr-x Download_Leave_00_version-gate
-rw-r--r-- version
3"

# No boot-loader version on the command line, and the data partition
# missing from fstab: the writers leave the value out or fail, say why in
# the system log, and SWUpdate's include is there all the same.
no_marker_firmware_cmdline="console=ttyS0 mtdparts=spi0.0:256k(u-boot),64k(env),7808k(firmware) root=/dev/mtdblock2 rootfstype=squashfs panic=1"
# (the library's own records name the tool's process, which differs)
vi_records() { # vi_records: the library's records of a version-info that found no marker
	printf '%s\n' "user.err version-info: <version-info(PID):version_get_raw_boot_str:44> no version string found in the file /proc/cmdline" \
		"user.err version-info: <version-info(PID):version_get_boot_str:66> version_get_raw_boot_str(boot_version_str, len) failed"
}
add_case firmware-degraded boot-log 0 'sed -E "s/^(user[.]err version-info: <version-info)[(][0-9]+[)]:/\1(PID):/" /tmp/boot-records' \
	"$(vi_records)
daemon.warn libversion: version-info: cannot read the boot-loader version: no \"U-Boot:\" marker in /proc/cmdline
daemon.warn libversion: version-swupdate-files: boot-loader left out: the boot-loader version cannot be read
$(vi_records)
daemon.warn libversion: version-info: cannot read the boot-loader version: no \"U-Boot:\" marker in /proc/cmdline
daemon.warn libversion: version-swupdate-identify: boot-loader left out: the boot-loader version cannot be read
daemon.err libversion: version-mender-device-type: cannot make /var/lib/mender: mkdir: can't create directory '/data/mender': Read-only file system
$(vi_records)
daemon.err libversion: version-mender-device-type: cannot write /var/lib/mender/device_type
daemon.err libversion: version-mender-device-type failed (exit status 1): its client starts without it
$(vi_records)
$(vi_records)"
add_case firmware-degraded prometheus 0 'cat /run/libversion/prometheus/libversion.prom' "$prometheus_help
libversion_info{software=\"4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)\",software_version=\"4.2.7 build 1534\",boot_loader=\"\",boot_loader_version=\"\",hardware=\"QEV2-B3\",unreadable=\"boot_loader,boot_loader_version\"} 1"
add_case firmware-degraded links 0 "$(links /etc/hwrevision /etc/sw-versions /etc/swupdate/identify.cfg /etc/mender/artifact_info)" "$client_links"
add_case firmware-degraded identify-include 0 'test -f /etc/swupdate/identify.cfg && cat /etc/swupdate/identify.cfg' \
	"# The device's versions for the hawkBit server, written at boot by
# version-swupdate-identify: do not edit.
identify : (
	{ name = \"software\"; value = \"4.2.7 build 1534\"; },
	{ name = \"hardware\"; value = \"QEV2-B3\"; }
);"
add_case firmware-degraded hwrevision 0 'cat /etc/hwrevision' "$(cat "$source_dir/tests/integrations/sample/hwrevision")"
add_case firmware-degraded sw-versions 0 'cat /etc/sw-versions' "software 4.2.7.1534"
add_case firmware-degraded artifact-info 0 'cat /etc/mender/artifact_info' "artifact_name=4.2.7+build.1534"
add_case firmware-degraded no-device-type 0 'ls /var/lib/mender/device_type 2>/dev/null; echo "status $?"' "status 1"

# The boot-time driver itself, run again as an integrator's settings would
# have it: each case in a mount namespace of its own with fresh /run and
# /data, and /etc/default/libversion edited by a sed script, so that the
# boot's own files stay as they were for the cases above.
boot=/usr/libexec/libversion/libversion-boot
private() { # private SED-SCRIPT COMMANDS: the run of a case that does that
	printf '%s\n' '[ -n "${PRIVATE:-}" ] || PRIVATE=1 exec unshare -m sh "$0"' \
		"sed '$1' /etc/default/libversion >/tmp/settings && mount --bind /tmp/settings /etc/default/libversion &&" \
		'	mount -t tmpfs run /run && mount -t tmpfs data /data || exit 1' \
		"boot=$boot" 'listing() { (cd "$1" && find . | sort); }' \
		'# an lldpcli that keeps what it is told, in place of the real one, which this firmware has not' \
		'lldpcli_kept() {' \
		'	rm -rf /tmp/sbin /tmp/lldpcli.said && mkdir /tmp/sbin && cp -a /usr/sbin/. /tmp/sbin/ &&' \
		'		printf "%s\n" "#!/bin/sh" "echo \"lldpcli \$*\" >>/tmp/lldpcli.said" >/tmp/sbin/lldpcli &&' \
		'		chmod 755 /tmp/sbin/lldpcli && mount --bind /tmp/sbin /usr/sbin' \
		'}' "$2"
}
lldpcli_said="lldpcli -- configure inventory software-revision 4.2.7 build 1534
lldpcli -- configure inventory firmware-revision 2019.07 (2019-07-02 11:42:17)
lldpcli -- configure inventory hardware-revision QEV2-B3
lldpcli -- update"
# S30libversion: its usage, stop, and the lldp writer it left waiting in
# the background for lldpd (which this firmware has not: the integrator's
# overlay lets it wait longer than the boot lasts)
add_case firmware init-script 0 '/etc/init.d/S30libversion bogus 2>&1; echo "status $?"
/etc/init.d/S30libversion stop 2>&1; echo "status $?"
for p in /proc/[0-9]*; do tr "\0" " " <"$p/cmdline"; echo; done 2>/dev/null | grep -c "^/bin/sh /usr/libexec/libversion/libversion-boot lldp $"' \
	"usage: /etc/init.d/S30libversion {start|stop|restart|reload}
status 1
status 0
1"
add_case firmware init-script-restart 0 "$(private '' '/etc/init.d/S30libversion restart; echo "status $?"
listing /run/libversion; cat /data/mender/device_type')" "Starting libversion: OK
status 0
$run_dir_files
device_type=qev2-QEV2-B3"
# A group it does not know, or two in one word: nothing run
add_case firmware boot-usage 0 "$(private '' '"$boot" bogus 2>&1; echo "status $?"
"$boot" swupdate "mender prometheus" 2>&1; echo "status $?"
listing /run')" "usage: libversion-boot [swupdate|mender|prometheus|lldp]...
status 2
usage: libversion-boot [swupdate|mender|prometheus|lldp]...
status 2
."
# No settings at all: its own defaults (the board called device, lldpd's
# socket /run/lldpd.socket, here the system log's)
add_case firmware boot-defaults 0 "$(private d 'lldpcli_kept && touch /run/lldpd.socket && mount --bind /dev/log /run/lldpd.socket || exit 1
"$boot" swupdate mender prometheus lldp; echo "status $?"
listing /run/libversion; cat /run/libversion/hwrevision /data/mender/device_type /tmp/lldpcli.said')" "status 0
$run_dir_files
device QEV2-B3
device_type=device-QEV2-B3
$lldpcli_said"
# Whatever PATH init hands it, the writers are found, and find version-info
add_case firmware boot-path 0 "$(private '' 'PATH=/nowhere "$boot" swupdate; echo "status $?"
listing /run/libversion')" "status 0
.
./hwrevision
./identify.cfg
./sw-versions"
add_case firmware boot-read-only-root-unknown 0 "$(private 's/^LIBVERSION_READ_ONLY_ROOT=.*/LIBVERSION_READ_ONLY_ROOT=maybe/' '"$boot" swupdate; echo "status $?"
listing /run/libversion')" "status 0
.
./hwrevision
./identify.cfg
./sw-versions" \
	"daemon.err libversion: LIBVERSION_READ_ONLY_ROOT is 'maybe' in /etc/default/libversion, not yes or no: taken as yes"
# A directory other than the one the package's links name, with a blank
# in its path: written all the same, and each link that misses it said
add_case firmware boot-not-linked 0 "$(private 's|^LIBVERSION_DIR=.*|LIBVERSION_DIR="/run/else where"|; s|^LIBVERSION_MENDER_DEVICE_TYPE=.*|LIBVERSION_MENDER_DEVICE_TYPE="/run/else where/device_type"|' '"$boot" swupdate mender; echo "status $?"
listing /run')" "status 0
.
./else where
./else where/artifact_info
./else where/device_type
./else where/hwrevision
./else where/identify.cfg
./else where/sw-versions" \
	"daemon.err libversion: /etc/hwrevision is no link to /run/else where/hwrevision: its client will not read what is written there" \
	"daemon.err libversion: /etc/sw-versions is no link to /run/else where/sw-versions: its client will not read what is written there" \
	"daemon.err libversion: /etc/swupdate/identify.cfg is no link to /run/else where/identify.cfg: its client will not read what is written there" \
	"daemon.err libversion: /etc/mender/artifact_info is no link to /run/else where/artifact_info: its client will not read what is written there"
# A writer that is not installed is no fault: nothing run, nothing said
# (/usr/sbin is the writable copy that lldpcli_kept mounts)
add_case firmware boot-writer-not-installed 0 "$(private '' 'lldpcli_kept && rm /usr/sbin/version-prometheus || exit 1
"$boot" prometheus; echo "status $?"
listing /run')" "status 0
.
./libversion"
# A writer that fails without a word: its status said for it
add_case firmware boot-writer-silent 0 "$(private '' 'lldpcli_kept && printf "%s\n" "#!/bin/sh" "exit 4" >/usr/sbin/version-prometheus || exit 1
"$boot" prometheus; echo "status $?"')" "status 0" \
	"daemon.err libversion: version-prometheus: exit status 4" \
	"daemon.err libversion: version-prometheus failed (exit status 4): its client starts without it"
# A directory that cannot be made (on the read-only root): said, and each
# writer fails there and says so
add_case firmware boot-dir-not-made 0 "$(private 's|^LIBVERSION_DIR=.*|LIBVERSION_DIR=/etc/libversion|' '"$boot" prometheus; echo "status $?"')" "status 0" \
	"daemon.err libversion: cannot make /etc/libversion: the writers there will fail" \
	"daemon.err libversion: version-prometheus: cannot make /etc/libversion/prometheus: mkdir: can't create directory '/etc/libversion/': Read-only file system" \
	"daemon.err libversion: mkdir: can't create directory '/etc/libversion/': Read-only file system" \
	"daemon.err libversion: version-prometheus: cannot write in /etc/libversion/prometheus" \
	"daemon.err libversion: version-prometheus failed (exit status 1): its client starts without it"
# Mender's device_type through links, relative and absolute, as a data
# partition may have them, named with blanks: a chain of 8 followed, one of
# 9 not
add_case firmware boot-link-chain 0 "$(private 's|^LIBVERSION_MENDER_DEVICE_TYPE=.*|LIBVERSION_MENDER_DEVICE_TYPE="/run/a 1/device_type"|' 'ln -s "/data/a dir" "/run/a 8" && ln -s "/data/b dir" "/run/b 9" || exit 1
for i in 1 2 3 4 5 6 7; do ln -s "a $((i + 1))" "/run/a $i" && ln -s "b $((i + 1))" "/run/b $i" || exit 1; done
ln -s "b 9" "/run/b 8" || exit 1
"$boot" mender; echo "status $?"
sed "s|/run/a 1/|/run/b 1/|" /tmp/settings >/tmp/settings.b && cat /tmp/settings.b >/tmp/settings || exit 1
"$boot" mender; echo "status $?"
cat "/data/a dir/device_type"; ls /data')" "status 0
status 0
device_type=qev2-QEV2-B3
a dir" \
	"daemon.err libversion: version-mender-device-type: cannot make /run/b 1: mkdir: can't create directory '/run/b 9': No such file or directory" \
	"daemon.err libversion: version-mender-device-type: cannot write /run/b 1/device_type" \
	"daemon.err libversion: version-mender-device-type failed (exit status 1): its client starts without it"
# A root said to be writable that is not: each writer fails at its fixed
# path and says so, and the others still run
add_case firmware boot-read-write-root 0 "$(private 's/^LIBVERSION_READ_ONLY_ROOT=.*/LIBVERSION_READ_ONLY_ROOT=no/' '"$boot" mender prometheus; echo "status $?"
listing /run')" "status 0
.
./libversion
./libversion/prometheus
./libversion/prometheus/libversion.prom" \
	"daemon.err libversion: version-mender-artifact-info: cannot write /etc/mender/artifact_info" \
	"daemon.err libversion: version-mender-artifact-info failed (exit status 1): its client starts without it"
# lldp: the inventory once lldpd's socket is there (here the system log's)
add_case firmware boot-lldp 0 "$(private 's|^LIBVERSION_LLDPD_WAIT=.*|LIBVERSION_LLDPD_WAIT=1|; s|^LIBVERSION_LLDPD_SOCKET=.*|LIBVERSION_LLDPD_SOCKET=/dev/log|' 'lldpcli_kept || exit 1
"$boot" lldp; echo "status $?"; cat /tmp/lldpcli.said')" "status 0
$lldpcli_said"
# A wait that is no number: taken as the default, and said
# (the socket there 2 s on: the wait is taken as a number of seconds)
add_case firmware boot-lldp-wait-unknown 0 "$(private 's|^LIBVERSION_LLDPD_WAIT=.*|LIBVERSION_LLDPD_WAIT=1m|; s|^LIBVERSION_LLDPD_SOCKET=.*|LIBVERSION_LLDPD_SOCKET=/run/lldpd.socket|' 'lldpcli_kept || exit 1
(sleep 2 && touch /run/lldpd.socket && mount --bind /dev/log /run/lldpd.socket) &
"$boot" lldp; echo "status $?"; cat /tmp/lldpcli.said')" "status 0
$lldpcli_said" \
	"daemon.err libversion: LIBVERSION_LLDPD_WAIT is '1m' in /etc/default/libversion, not a number of seconds: taken as 60"
# No group named: every one, lldp too
add_case firmware boot-all 0 "$(private 's|^LIBVERSION_LLDPD_WAIT=.*|LIBVERSION_LLDPD_WAIT=1|; s|^LIBVERSION_LLDPD_SOCKET=.*|LIBVERSION_LLDPD_SOCKET="/run/lldpd sockets/lldpd.socket"|' '"$boot"; echo "status $?"
listing /run/libversion')" "status 0
$run_dir_files" \
	"daemon.err libversion: version-lldp-inventory: no lldpd socket /run/lldpd sockets/lldpd.socket after 1 s: not run"

# ---- boots ----------------------------------------------------------------------------

# boot_script NAME COMMANDS: the U-Boot script image of the boot NAME;
# COMMANDS set bootargs, with @INITRD@ for the initramfs's words. bootm does
# not return when the kernel starts: reset ends qemu at once otherwise.
boot_script() {
	local words
	words=$(initrd_words "$(stat -c %s "$tmp/$1.cpio")")
	printf '%s\nbootm 0x81000000\nreset\n' "${2//@INITRD@/$words}" >"$tmp/$1.cmd"
	"$uboot/mkimage" -A mips -O linux -T script -C none -n "$1" -d "$tmp/$1.cmd" "$tmp/$1.scr" >/dev/null
}

# literal CMDLINE: the commands that set bootargs to the initramfs's words
# and CMDLINE, as written
literal() {
	case $1 in *"'"*) echo "boot: a command line with a quote cannot be given literally" >&2; exit 1 ;; esac
	printf "setenv bootargs '@INITRD@ %s'" "$1"
}

# shorten TEXT: a long text as its ends and its length
shorten() {
	if [ ${#1} -le 160 ]; then
		printf '%s' "$1"
	else
		printf '%s ... %s (%d bytes)' "${1:0:70}" "${1: -70}" ${#1}
	fi
}

# start NAME COMMANDS [UBOOT]: boots the image NAME through U-Boot (the
# device's, or the one in UBOOT), in the background; the console goes to
# NAME.console.
start() {
	image "$1" "$tmp/cases-$1"
	boot_script "$1" "$2"
	timeout 120 qemu-system-mips -M malta -m 256 -bios "${3:-$uboot}/u-boot.bin" \
		-device loader,file="$tmp/uImage",addr=0x01000000,force-raw=on \
		-device loader,file="$tmp/$1.scr",addr=0x00f00000,force-raw=on \
		-device loader,file="$tmp/$1.cpio",addr=0x04000000,force-raw=on \
		-nographic -no-reboot -nic none -vga none -monitor none -serial stdio \
		</dev/null 2>&1 | tr -d '\r' >"$tmp/$1.console" &
}

# report NAME: what the boot NAME showed, and whether its cases passed
report() {
	local console=$tmp/$1.console expected bootargs
	echo "-- boot $1: $(grep -m1 '^U-Boot [0-9]' "$console" || echo 'no U-Boot banner')"
	echo "   $(grep -m1 'Linux version' "$console" || echo 'no kernel banner')"
	grep -q '^U-Boot [0-9]' "$console" || fail "$1: U-Boot did not start: $(tail -5 "$console")"
	grep -q 'Linux version .*mips' "$console" || fail "$1: the kernel did not start: $(tail -5 "$console")"
	# What U-Boot handed over, where the kernel may have cut it.
	bootargs=$(sed -n "s/^setenv bootargs '\(.*\)'\$/\1/p" "$tmp/$1.cmd")
	[ ${#bootargs} -le 255 ] || echo "   bootargs: ${#bootargs} bytes, marker at byte $(awk -v s="$bootargs" 'BEGIN { print index(s, "U-Boot:") - 1 }')"
	grep '^boot-test: ' "$console" | grep -v -e '^boot-test: end$' -e '^boot-test: stdout ' |
		while IFS= read -r line; do
			line=${line#boot-test: }
			case $line in
			"/proc/cmdline: "*) echo "   /proc/cmdline: $(shorten "${line#/proc/cmdline: }")" ;;
			*) echo "   $line" ;;
			esac
		done
	# The command line as the guest read it: all U-Boot handed over, as far
	# as the kernel keeps it (4095 bytes).
	[ -z "$bootargs" ] || [ "$(sed -n 's/^boot-test: \/proc\/cmdline: //p' "$console")" = "${bootargs:0:4095}" ] ||
		fail "$1: the guest's /proc/cmdline is not the bootargs U-Boot was given"
	# Every case of the boot, each once and in order, ok; nothing else; the
	# known-bad case not ok, as its file says.
	expected=$(cd "$tmp/cases-$1" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | while read -r name; do
		if [ -f "$name/known-bad" ]; then cat "$name/known-bad"; else echo "boot-test: ok - $name"; fi
	done)
	[ -n "$expected" ] || fail "$1: the boot has no cases"
	[ "$(grep -E '^boot-test: ((not )?ok - |    )' "$console")" = "$expected" ] ||
		fail "$1: $(grep -c '^boot-test: ok - ' "$console") of $(grep -c '^boot-test: ok - ' <<<"$expected") cases passed, or the known-bad case was not as it must be"
	grep -q '^boot-test: end$' "$console" || fail "$1: the guest did not finish: $(tail -5 "$console")"
	reported=$((reported + 1))
}

# check_own_version NAME: the own-version boot's output, against the
# banner U-Boot printed in it.
check_own_version() {
	local console=$tmp/$1.console banner v mon d y t m json expected got
	banner=$(grep -m1 '^U-Boot [0-9]' "$console")
	read -r _ v mon d y _ t _ <<<"${banner//[()]/ }"
	m=$(($(awk -v mon="$mon" 'BEGIN { print index("JanFebMarAprMayJunJulAugSepOctNovDec", mon) }') / 3 + 1))
	m=$(printf '%02d' "$m")
	json=$(cat "$tmp/cases-sample/01-json/out")
	json=${json/'"boot":{'*'},"hardware"'/'"boot":{"present":true,"text":"'"$v ($y-$m-$d $t)"'","raw":" '"$v (built $d/$m/$y at $t)"'","version":"'"$v"'","date":"'"$y-$m-$d"'","time":"'"$t"'"},"hardware"'}
	expected="$v
0 $v ($y-$m-$d $t)
$json"
	got=$(sed -n 's/^boot-test: stdout 00-all: //p' "$console")
	[ "$(sed -n 's/^boot-test: \/proc\/cmdline: //p' "$console")" = \
		"$(initrd_words "$(stat -c %s "$tmp/$1.cpio")") console=ttyS0 U-Boot: $v (built $d/$m/$y at $t) panic=1" ] ||
		fail "$1: the guest's /proc/cmdline is not the one composed from the banner '$banner'"
	if [ "$got" = "$expected" ]; then
		echo "   ok - U-Boot's own version, from its banner: $v ($y-$m-$d $t), raw \" $v (built $d/$m/$y at $t)\""
	else
		fail "$1: the guest printed
$got
expected, from the banner '$banner',
$expected"
	fi
}

# boot_commands NAME: the commands of the boot NAME's script that set bootargs
boot_commands() {
	case $1 in
	sample) literal "$sample_cmdline" ;;
	no-marker) literal "$no_marker_cmdline" ;;
	no-paren) literal "$no_paren_cmdline" ;;
	own-version | own-version-local) cat "$here/own-version.hush" ;;
	marker-300) literal "$marker_300_cmdline" ;;
	longest) literal "$longest_cmdline" ;;
	cut-in-text) literal "$cut_text_cmdline" ;;
	cut-before-marker) literal "$cut_marker_cmdline" ;;
	firmware) literal "$sample_cmdline" ;;
	firmware-degraded) literal "$no_marker_firmware_cmdline" ;;
	*) echo "boot: no commands for the boot $1" >&2; exit 1 ;;
	esac
}

# Every boot that has cases, booted and reported: none is left out.
boots=()
for dir in "$tmp"/cases-*; do
	boots+=("${dir##*/cases-}")
done
reported=0
for name in "${boots[@]}"; do
	if [ "$name" = own-version-local ]; then
		start "$name" "$(boot_commands "$name")" "$local_uboot"
	else
		start "$name" "$(boot_commands "$name")"
	fi
done
wait
for name in "${boots[@]}"; do
	report "$name"
	case $name in
	own-version*) check_own_version "$name" ;;
	firmware*)
		# busybox init ran the package's init script, through rcS.
		grep -qx 'Starting libversion: OK' "$tmp/$name.console" ||
			fail "$name: the console has no 'Starting libversion: OK' from /etc/init.d/S30libversion"
		;;
	esac
done
all_boots="cut-before-marker cut-in-text firmware firmware-degraded longest marker-300 no-marker no-paren own-version own-version-local sample"
[ "${boots[*]}" = "$all_boots" ] && [ "$reported" = 11 ] ||
	fail "the boots [${boots[*]}], $reported reported, expected [$all_boots], each reported"

if [ $failures -gt 0 ]; then
	echo "boot: $failures failures" >&2
	exit 1
fi
echo "boot: all cases passed, booted by $(grep -m1 -o '^U-Boot [^ ]*' "$tmp/sample.console") into $(grep -m1 -o 'Linux version [^ ]*' "$tmp/sample.console") under qemu-system-mips (malta)"
