# The Mender client's cases, sourced by integrations_test.sh: the inventory
# that the real mender daemon sends, with integrations/mender's inventory
# script, to a stand-in server (mender_server.py) that records it, and the
# deployments the daemon takes from it through the version gate, as the
# statuses and log it reports; offline, artifacts installed with mender
# install through the gate, on a device whose artifact_info and device type
# the boot-time pieces wrote;
# and the bootstrap artifact that the writer makes of an image tree, with
# the device build of version-info under qemu-mips.
#
# Every piece runs under busybox sh, which is the case's /bin/sh, with
# busybox's tools, and every case's environment holds forged VERSION_*
# values that no piece may take.

# shellcheck source=tool_faults.sh
source "$here/tool_faults.sh"

# The client's own state and scripts, on the case's tmpfs: the data store,
# the identity and inventory script directories, the configuration; then
# the boot-time pieces, each one's output, errors and exit status kept.
mender_setup() {
	mkdir -p /mnt/var-lib-upper /mnt/var-lib-work /mnt/identity /mnt/inventory /etc/mender
	# (dash itself, for the cases in each shell: /bin/sh, which is dash, becomes busybox)
	cp "$(command -v dash)" /mnt/dash || return 1
	# Debian's /var/lib/mender is a link to /data/mender: in an overlay of
	# /var/lib it becomes a directory of the case's own.
	mount -t overlay overlay -o lowerdir=/var/lib,upperdir=/mnt/var-lib-upper,workdir=/mnt/var-lib-work /var/lib &&
		rm /var/lib/mender && mkdir /var/lib/mender &&
		mount --bind /mnt/identity /usr/share/mender/identity &&
		mount --bind /mnt/inventory /usr/share/mender/inventory &&
		mount --bind "$(command -v busybox)" "$(readlink -f /bin/sh)" || return 1
	sh --help 2>&1 | sed -n 1p >"$case_dir/shell"
	# and the tools the pieces call, busybox's as on the device
	mkdir /mnt/busybox
	for tool in awk tr mktemp chmod mv rm cat sync; do
		ln -s "$(command -v busybox)" "/mnt/busybox/$tool"
	done
	export PATH="/mnt/busybox:$PATH"
	awk 2>&1 | sed -n 1p >>"$case_dir/shell"
	printf '#!/bin/sh\necho mac=52:54:00:12:34:56\n' >/usr/share/mender/identity/mender-device-identity
	chmod 755 /usr/share/mender/identity/mender-device-identity
	cp "$stage/share/mender/inventory/mender-inventory-version" /usr/share/mender/inventory/
	cp "$work/mender-agent.pem" /var/lib/mender/mender-agent.pem
	mkdir -p /etc/mender/scripts
	echo 3 >/etc/mender/scripts/version
	cp "$stage/share/libversion/mender/Download_Leave_00_version-gate" /etc/mender/scripts/
	# (the gate without its first half: the known-bad case's)
	[ -e "$case_dir/gate-without-enter" ] ||
		cp "$stage/share/libversion/mender/Download_Enter_00_version-gate" /etc/mender/scripts/
	# The update modules: Debian's script, and ours as installed; the
	# firmware partition ours writes, a file that holds the running image,
	# named in its configuration (or the case's own configuration)
	mkdir /mnt/modules && cp /usr/share/mender/modules/v3/script "$stage/share/mender/modules/v3/rootfs-version" /mnt/modules/ &&
		mount --bind /mnt/modules /usr/share/mender/modules/v3 || return 1
	echo "running image" >/mnt/firmware
	ln -s firmware "/mnt/firm ware" # (a name with a blank, for a case's configuration)
	if [ -f "$case_dir/rootfs-version.conf" ]; then
		[ "$(cat "$case_dir/rootfs-version.conf")" = absent ] || cp "$case_dir/rootfs-version.conf" /etc/mender/
	else
		echo target=/mnt/firmware >/etc/mender/rootfs-version.conf
	fi
	local partitions=
	if [ -e "$case_dir/dual-rootfs" ]; then
		dual_rootfs_setup || return 1
		partitions='"RootfsPartA": "/mnt/rootfs-a2", "RootfsPartB": "/mnt/rootfs-b3",'
	fi
	cat >/etc/mender/mender.conf <<-CONF
		{
		  $partitions
		  "ServerURL": "http://127.0.0.1:$1",
		  "InventoryPollIntervalSeconds": 1,
		  "UpdatePollIntervalSeconds": 60,
		  "RetryPollIntervalSeconds": 1,
		  "DBus": { "Enabled": false }
		}
	CONF
	# What a forged environment would give a piece that took it (the
	# client hands its own to the modules: a target too, which
	# rootfs-version must take from its configuration alone).
	export VERSION_SW_TEXT=FORGED VERSION_SW_VERSION=9.9.9 VERSION_SW_BUILD=9 VERSION_BOOT_PRESENT=1 \
		VERSION_BOOT_VERSION=FORGED VERSION_HW_PRESENT=1 VERSION_HW=FORGED target=/mnt/forged
	echo "forged partition" >/mnt/forged
	# The firmware's own, which the boot-time pieces bring in step.
	echo artifact_name=firmware >/etc/mender/artifact_info
	echo device_type=firmware >/var/lib/mender/device_type
	boot_piece artifact-info version-mender-artifact-info
	boot_piece device-type version-mender-device-type --board qev2
	cp /etc/mender/artifact_info "$case_dir/artifact_info" 2>/dev/null
	cp /var/lib/mender/device_type "$case_dir/device_type" 2>/dev/null
	return 0
}

# dual_rootfs_setup: the client's own rootfs-image installer, on two
# partitions, loop devices of files in the case's folder (A the running
# one, B the inactive one), named by links whose numbers the boot loader's
# environment gives (mender_boot_part=2); the environment a file that
# stand-ins of fw_printenv and fw_setenv read and write; and a mount that
# shows A as the root, which the client asks to tell the active partition.
# The stand-ins are on the client's PATH alone (mender_path), never on the
# case's. The loop devices are the host's: each is detached at the case's end, and
# after the cases by its file (dual_rootfs_detach).
dual_rootfs_setup() {
	local part dev
	mkdir /mnt/dual-bin
	for part in a b; do
		printf '%s partition\n' "$([ $part = a ] && echo running || echo inactive)" >"$case_dir/part-$part"
		truncate -s 1M "$case_dir/part-$part" && dev=$(losetup --find --show "$case_dir/part-$part") || return 1
		printf '%s\n' "$dev" >>"$case_dir/loops"
	done
	ln -s "$(sed -n 1p "$case_dir/loops")" /mnt/rootfs-a2 && ln -s "$(sed -n 2p "$case_dir/loops")" /mnt/rootfs-b3 || return 1
	printf '%s\n' mender_boot_part=2 mender_boot_part_hex=2 upgrade_available=0 bootcount=0 >/mnt/bootenv
	cat >/mnt/dual-bin/fw_printenv <<-'STANDIN'
		#!/bin/sh
		# fw_printenv [NAME...]: NAME=VALUE of each that is set
		[ $# -gt 0 ] || exec cat /mnt/bootenv
		for name; do grep "^$name=" /mnt/bootenv; done
		exit 0
	STANDIN
	cat >/mnt/dual-bin/fw_setenv <<-'STANDIN'
		#!/bin/sh
		# fw_setenv -s -: NAME=VALUE lines on stdin, set (an empty VALUE
		# unsets); NAME VALUE, the older separator, is not read
		[ "$*" = "-s -" ] || exit 2
		while IFS= read -r line; do
			case $line in *=*) ;; *) continue ;; esac
			grep -v "^${line%%=*}=" /mnt/bootenv >/mnt/bootenv.new
			[ -z "${line#*=}" ] || printf '%s\n' "$line" >>/mnt/bootenv.new
			mv /mnt/bootenv.new /mnt/bootenv
		done
	STANDIN
	printf '#!/bin/sh\necho "/mnt/rootfs-a2 on / type ext4 (rw)"\n' >/mnt/dual-bin/mount
	chmod 755 /mnt/dual-bin/*
	mender_path="/mnt/dual-bin:$PATH"
}

# dual_rootfs_detach FILE: the loop devices of FILE detached
dual_rootfs_detach() {
	local dev
	for dev in $(losetup --noheadings --output NAME --associated "$1" 2>/dev/null); do
		losetup --detach "$dev"
	done
}

# boot_piece NAME PROGRAM ARGS...: NAME.out, NAME.err and NAME.status
boot_piece() {
	local name=$1
	shift
	timeout 30 "$@" >"$case_dir/$name.out" 2>"$case_dir/$name.err"
	echo $? >"$case_dir/$name.status"
}

# mender_inside CASE inventory PORT: the inventory the daemon sends
# mender_inside CASE deploy PORT ARTIFACT: the daemon offered ARTIFACT by
# the server: what it reports
# mender_inside CASE install PORT ARTIFACT...: each installed in turn, then
# the name and provides
# mender_inside CASE full PORT TREE: the writers, the bootstrap artifact's
# of TREE, on a file system with no room left
# mender_inside CASE gate PORT HEADER...: the version gate run as the client
# runs it, on each payload header in turn (none where it is -)
# mender_inside CASE enter PORT "SHELL LEFTOVER"...: the gate's Download_Enter
# half run in SHELL where an earlier download left LEFTOVER (below), each
# in turn: its status, stderr, and what is left
mender_inside() {
	local case_dir=$1 mode=$2 port=$3 server daemon artifact
	shift 3
	mender_setup "$port" || return 1
	case $mode in
	inventory | deploy)
		python3 -B "$here/mender_server.py" "$port" /tmp/record "$@" >"$case_dir/server.log" 2>&1 &
		server=$!
		mender daemon >"$case_dir/daemon.log" 2>&1 &
		daemon=$!
		# until the inventory, or the deployment's end, has arrived
		for _ in $(seq 600); do
			if [ "$mode" = inventory ]; then
				grep -q '^{"inventory"' /tmp/record 2>/dev/null && break
			else
				deployment_over /tmp/record && break
			fi
			sleep 0.05
		done
		kill "$daemon" "$server" 2>/dev/null
		wait "$daemon" "$server" 2>/dev/null
		cp /tmp/record "$case_dir/record" 2>/dev/null
		[ "$mode" = deploy ] || boot_piece script /usr/share/mender/inventory/mender-inventory-version
		;;
	full)
		# a file system with no room left: each writer's temporary file is
		# made, but cannot be written
		mkdir /mnt/full && mount -t tmpfs -o size=16k tmpfs /mnt/full || return 1
		dd if=/dev/zero of=/mnt/full/filler bs=1k count=64 2>/dev/null
		boot_piece full-artifact-info version-mender-artifact-info "/mnt/full/artifact info"
		boot_piece full-device-type version-mender-device-type --board qev2 "/mnt/full/device type"
		boot_piece full-bootstrap "$stage/bin/version-mender-bootstrap-artifact" -t qev2 "$1" "/mnt/full/b .mender"
		ls /mnt/full >"$case_dir/full.ls"
		;;
	gate)
		local header tree=/var/lib/mender/modules/v3/payloads/0000/tree/header n=0
		for header; do
			n=$((n + 1))
			rm -rf "$tree" && mkdir -p "$tree"
			[ "$header" = - ] || cp "$header" "$tree/type-info"
			timeout 30 /etc/mender/scripts/Download_Leave_00_version-gate >"$case_dir/gate-$n.out" 2>"$case_dir/gate-$n.err"
			echo $? >"$case_dir/gate-$n.status"
		done
		;;
	enter)
		local row shell kind n=0 payloads=/var/lib/mender/modules/v3/payloads
		local header=$payloads/0000/tree/header
		for row; do
			n=$((n + 1)) shell=(/mnt/dash) kind=${row#* }
			case ${row%% *} in busybox) shell=(busybox sh) ;; bash) shell=(bash) ;; esac
			rm -rf "$payloads" /mnt/link-target && mkdir -p "$header" || return 1
			case $kind in
			none) rm -r "$payloads" ;;
			file) printf '%s\n' '{"artifact_provides":{"rootfs-image.version":"4.2.9 build 1"}}' >"$header/type-info" ;;
			link) echo "the link's target" >/mnt/link-target && ln -s /mnt/link-target "$header/type-info" ;;
			folder) mkdir "$header/type-info" && echo a >"$header/type-info/a" ;;
			read-only) echo header >"$header/type-info" && mount --bind "$header" "$header" && mount -o remount,ro,bind "$header" ;;
			esac || return 1
			timeout 30 "${shell[@]}" /etc/mender/scripts/Download_Enter_00_version-gate >"$case_dir/enter-$n.out" 2>"$case_dir/enter-$n.err"
			echo $? >"$case_dir/enter-$n.status"
			{
				if [ -d "$header" ]; then ls -A "$header"; else echo "no folder"; fi
				cat /mnt/link-target 2>/dev/null
			} >"$case_dir/enter-$n.left"
			[ "$kind" != read-only ] || umount "$header" || return 1
		done
		;;
	install)
		local header=/var/lib/mender/modules/v3/payloads/0000/tree/header
		: >"$case_dir/installs"
		for artifact; do
			if [ -e "$case_dir/leftover" ]; then
				mkdir -p "$header" && cp "$case_dir/leftover" "$header/type-info" || return 1
				# (where it cannot be removed: its folder read-only)
				if [ -e "$case_dir/leftover-read-only" ]; then
					mount --bind "$header" "$header" && mount -o remount,ro,bind "$header" || return 1
				fi
			fi
			PATH=${mender_path:-$PATH} timeout 30 mender install "$artifact" >"$case_dir/install.log" 2>&1
			printf '%s: %s: %s%s\n' "${artifact##*/}" $? "$(install_reason "$case_dir/install.log")" \
				"$(! grep -q 'payload requested a reboot' "$case_dir/install.log" || echo ' (a reboot asked for)')" >>"$case_dir/installs"
		done
		{ PATH=${mender_path:-$PATH} timeout 30 mender show-artifact && PATH=${mender_path:-$PATH} timeout 30 mender show-provides; } >"$case_dir/provides" 2>>"$case_dir/install.log"
		;;
	esac
	cp /mnt/out/installed "$case_dir/installed" 2>/dev/null
	cp /mnt/firmware "$case_dir/firmware" 2>/dev/null
	if [ -e "$case_dir/dual-rootfs" ]; then
		head -n 1 "$(sed -n 2p "$case_dir/loops")" >"$case_dir/inactive"
		tr '\n' ';' </mnt/bootenv >"$case_dir/bootenv"
		dual_rootfs_detach "$case_dir/part-a"
		dual_rootfs_detach "$case_dir/part-b"
	fi
	[ ! -e /mnt/i ] || echo injected >>"$case_dir/injected"
	return 0
}

# deployment_over RECORD: the device reported the deployment's end, and,
# where it failed, uploaded its log
deployment_over() {
	grep -q '^{"status": "\(success\|already-installed\)"}' "$1" 2>/dev/null ||
		{ grep -q '^{"status": "failure"}' "$1" 2>/dev/null && grep -q '^{"log"' "$1"; }
}

# install_reason LOG: the gate's reason, as the client logged the script's
# stderr, or the client's own reason for refusing the artifact
install_reason() {
	local gate
	gate=$(grep -o 'version-gate: [^\\"]*\|rootfs-version: [^\\"]*' "$1")
	if [ -n "$gate" ]; then
		printf '%s\n' "$gate" | tr '\n' '/'
	else
		sed -n 's/.*level=error msg="\(\([^"\\]\|\\.\)*\)".*/\1/p' "$1" | sed -n 1p | sed 's/\\"/"/g'
	fi
}

# inventory_verdict CASE: the keys the inventory script gave and the
# client's artifact_name and device_type, as the server got them (a
# repeated key is a list), and the script's exit status
inventory_verdict() {
	if [ -e "$1/injected" ]; then
		echo "a command was injected"
		return
	fi
	grep -q '^{"inventory"' "$1/record" 2>/dev/null || { echo "no inventory sent"; return; }
	python3 -c '
import json, sys
own = {"mender_client_version", "mender_bootloader_integration",
       "kernel", "os", "hostname", "cpu_model", "mem_total_kB", "network_interfaces", "rootfs_type"}
attributes = next(e["inventory"] for e in map(json.loads, open(sys.argv[1])) if "inventory" in e)
print("; ".join("%s=%s" % (a["name"], a["value"]) for a in sorted(attributes, key=lambda a: a["name"])
                if a["name"] not in own))
' "$1/record"
	echo "script exit status $(cat "$1/script.status")"
}

# deploy_verdict CASE: the statuses the device reported, the gate's lines in
# the deployment log it uploaded, and the payloads that marked themselves
# installed
deploy_verdict() {
	python3 -c '
import json, re, sys
entries = [json.loads(line) for line in open(sys.argv[1])]
statuses = [e["status"] for e in entries if "status" in e]
statuses = ",".join(s for i, s in enumerate(statuses) if i == 0 or statuses[i - 1] != s)
logs = [m for e in entries if "log" in e for m in e["log"]]
gate = "/".join(g for m in logs for g in re.findall(r"version-gate: [^\n]*", m))
print(statuses, "|", gate, "|", end=" ")
' "$1/record" 2>/dev/null || printf '%s' "no record | "
	cat "$1/installed" 2>/dev/null
}

# provides_of ARTIFACT: its name, device types and provides, as mender-artifact reads them
provides_of() {
	mender-artifact read "$1" 2>/dev/null | sed -n 's/^  Name: //p; s/^  Compatible devices: //p; s/^\t\(rootfs-image\.[a-z]*:\)/\1/p' |
		tr '\n' ';'
}

# mender_artifact NAME PROVIDED [mender-artifact options]: NAME.mender, with
# a payload that marks NAME installed, and rootfs-image.version PROVIDED
# (none where it is -)
mender_artifact() {
	local name=$1 provided=$2 file
	file=$artifacts/$(printf '%s' "$1" | tr -c 'A-Za-z0-9.+-' '_')
	shift 2
	mkdir -p "$file.d"
	printf '#!/bin/sh\nprintf "%%s\\n" %q >>/mnt/out/installed\n' "$name" >"$file.d/payload"
	[ "$provided" = - ] || set -- "$@" --provides "rootfs-image.version:$provided"
	mender-artifact write module-image -T script -n "$name" -o "$file.mender" -f "$file.d/payload" "$@" >/dev/null &&
		[ -s "$file.mender" ] && echo "$file.mender"
}

# module_artifact KEY NAME [image:FILE] [mender-artifact options]:
# KEY.mender, named NAME, for the update module rootfs-version, whose image
# is the line "image KEY" in firmware.img (in FILE, or none where FILE is
# empty)
module_artifact() {
	local file=$artifacts/module-$1 name=$2 image=firmware.img images=()
	shift 2
	case ${1:-} in image:*) image=${1#image:} && shift ;; esac
	mkdir -p "$file.d"
	[ -z "$image" ] || { printf 'image %s\n' "${file##*/module-}" >"$file.d/$image" && images=(-f "$image"); }
	echo notes >"$file.d/notes"
	(cd "$file.d" && mender-artifact write module-image -T rootfs-version -t qev2-QEV2-B3 -n "$name" -o "$file.mender" \
		"${images[@]}" "$@" >/dev/null) && [ -s "$file.mender" ] && echo "$file.mender"
}

# bootstrap_tree NAME VERSION_LINE: an image tree of the device build's
# runtime, whose /etc/version holds VERSION_LINE (none where it is -)
bootstrap_tree() {
	local tree=$work/trees/$1
	DESTDIR=$tree cmake --install "$source_dir/build/mips" --prefix /usr --component runtime >/dev/null &&
		DESTDIR=$tree cmake --install "$source_dir/build/mips" --prefix /usr --component standins >/dev/null || return 1
	mkdir -p "$tree/etc"
	ln -s /usr/mips-linux-gnu/lib "$tree/lib" # the image's C library
	[ "$2" = - ] || printf '%s\n' "$2" >"$tree/etc/version"
	echo "$tree"
}

mender_cases() {
	local gate_cases=0 usage_cases=0 # the sizes of the gate's and the usage tables
	openssl genrsa -traditional -out "$work/mender-agent.pem" 3072 2>/dev/null ||
		{ echo "integrations: openssl cannot make the client's key" >&2; return 1; }
	local hostile="4.2.7'\$(touch\${IFS}/mnt/i)'"
	[ -d "$work/devices/minor-hostile" ] ||
		device minor-hostile "$(version_line "$hostile" 1)" "$sample_cmdline" "$sample_factory"
	device hardware-equals "$sample_version" "$sample_cmdline" "hw_version=QEV2=B3"
	device hardware-control-byte "$sample_version" "$sample_cmdline" "hw_version=QEV2$(printf '\033')[2J"
	device hardware-utf-8 "$sample_version" "$sample_cmdline" "hw_version=QEV2-$(printf '\302\233')B3"
	device boot-unreadable "$sample_version" "console=ttyS0 root=/dev/mtdblock2" "$sample_factory"
	device hardware-blanks "$sample_version" "$sample_cmdline" "hw_version=QEV2  B3"
	device hardware-long "$sample_version" "$sample_cmdline" "hw_version=$(printf 'B%.0s' $(seq 200))"
	device hardware-unreadable "$sample_version" "$sample_cmdline" "$sample_factory"
	rm "$work/devices/hardware-unreadable/etc/factory-settings"
	device minor-utf-8 "$(version_line "4.2.7$(printf '\303\251')" 1)" "$sample_cmdline" "$sample_factory"
	local long_minor
	long_minor=$(printf 'b%.0s' $(seq 200))
	device minor-long "$(version_line "4.2.7$long_minor" 1)" "$sample_cmdline" "$sample_factory"
	device boot-newline "$sample_version" "$(printf 'console=ttyS0 U-Boot: 2019.07 a 02/07/2019 b\n11:42:17)')" "$sample_factory"
	local sw="software_artifact_name=4.2.7+build.1534; software_version=4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09); software_version_build=4.2.7 build 1534; software_version_short=4.2.7"
	local named="artifact_name=4.2.7+build.1534; boot_loader_version=2019.07"
	local status0="script exit status 0"
	# device, version-info (the case's: real, missing, cut off, failing),
	# the inventory, and what the pieces said
	local table=(
		sample real "$named; device_type=qev2-QEV2-B3; hardware_version=QEV2-B3; $sw
$status0" ""
		no-versions real "artifact_name=4.2.7+build.1534; boot_loader_version=--; device_type=qev2; hardware_version=--; $sw
$status0" ""
		version-unreadable real "artifact_name=firmware; boot_loader_version=2019.07; device_type=qev2-QEV2-B3; hardware_version=QEV2-B3
$status0" "version-info: cannot read the software version: /etc/version: Is a directory
mender-inventory-version: no software_version: the software version cannot be read
mender-inventory-version: no software_version_short: the software version cannot be read
mender-inventory-version: no software_version_build: the software version cannot be read
mender-inventory-version: no software_artifact_name: the software version cannot be read"
		minor-hostile real "artifact_name=$hostile+build.1; boot_loader_version=2019.07; device_type=qev2-QEV2-B3; hardware_version=QEV2-B3; software_artifact_name=$hostile+build.1; software_version=$hostile build 1[3fa2c91] (2019-06-21 14:05:09); software_version_build=$hostile build 1; software_version_short=$hostile
$status0" ""
		hardware-equals real "$named; device_type=; hardware_version=QEV2=B3; $sw
$status0" ""
		hardware-control-byte real "$named; device_type=; $sw
$status0" "mender-inventory-version: no hardware_version: the hardware version holds bytes other than printable ASCII"
		hardware-utf-8 real "$named; device_type=; $sw
$status0" "mender-inventory-version: no hardware_version: the hardware version holds bytes other than printable ASCII"
		boot-unreadable real "artifact_name=4.2.7+build.1534; device_type=qev2-QEV2-B3; hardware_version=QEV2-B3; $sw
$status0" "version-info: cannot read the boot-loader version: no \"U-Boot:\" marker in /proc/cmdline
mender-inventory-version: no boot_loader_version: the boot-loader version cannot be read"
		hardware-blanks real "$named; device_type=; hardware_version=QEV2  B3; $sw
$status0" ""
		hardware-long real "$named; device_type=; $sw
$status0" "version-info: cannot read the hardware version: the factory settings cannot be read, or hold a record of another format (the system log says which)
mender-inventory-version: no hardware_version: the hardware version cannot be read"
		hardware-unreadable real "$named; device_type=; $sw
$status0" "version-info: cannot read the hardware version: the factory settings cannot be read, or hold a record of another format (the system log says which)
mender-inventory-version: no hardware_version: the hardware version cannot be read"
		minor-utf-8 real "artifact_name=firmware; boot_loader_version=2019.07; device_type=qev2-QEV2-B3; hardware_version=QEV2-B3
$status0" "mender-inventory-version: no software_version: the software version holds bytes other than printable ASCII
mender-inventory-version: no software_version_short: the software version holds bytes other than printable ASCII
mender-inventory-version: no software_version_build: the software version holds bytes other than printable ASCII
mender-inventory-version: no software_artifact_name: the software version holds bytes other than printable ASCII"
		minor-long real "artifact_name=firmware; boot_loader_version=2019.07; device_type=qev2-QEV2-B3; hardware_version=QEV2-B3
$status0" "version-info: cannot read the software version: /etc/version: the version number '4.2.7${long_minor:0:59}'... (205 characters) is longer than 31 characters
mender-inventory-version: no software_version: the software version cannot be read
mender-inventory-version: no software_version_short: the software version cannot be read
mender-inventory-version: no software_version_build: the software version cannot be read
mender-inventory-version: no software_artifact_name: the software version cannot be read"
		boot-newline real "$named; device_type=qev2-QEV2-B3; hardware_version=QEV2-B3; $sw
$status0" ""
		sample missing "artifact_name=firmware; device_type=
$status0" "mender-inventory-version: no version-info: no key is sent"
		sample cut "artifact_name=firmware; device_type=
$status0" "mender-inventory-version: version-info gave no versions: no key is sent"
		sample failing "artifact_name=firmware; device_type=
$status0" "mender-inventory-version: version-info gave no versions: no key is sent"
		sample cut-at-a-line "artifact_name=firmware; device_type=
$status0" "mender-inventory-version: version-info gave no versions: no key is sent"
	)
	local i port=$((20000 + $$ % 20000)) dirs=()
	for ((i = 0; i < ${#table[@]}; i += 4)); do
		dirs+=("$(new_case mender "inventory-${table[i]}-${table[i + 1]}" "${table[i]}" host)")
		mender_tool "${dirs[-1]}" "${table[i + 1]}"
		parallel run_case "${dirs[-1]}" mender inventory $((port + i))
	done

	# Artifacts through the version gate, installed offline
	artifacts=$work/artifacts
	mkdir -p "$artifacts"
	local refused_in_install newer equal older unnamed name_form four quote newline not_utf_8 long in_a_value only_in_a_value elsewhere wrong_type depends other_depends
	newer=$(mender_artifact 4.2.8+build.1600 "4.2.8 build 1600" -t qev2-QEV2-B3 -t qev2-QEV2-B4) &&
		equal=$(mender_artifact 4.2.7+build.1534 "4.2.7 build 1534" -t qev2-QEV2-B3) &&
		older=$(mender_artifact 4.2.6+build.9999 "4.2.6 build 9999" -t qev2-QEV2-B3) &&
		unnamed=$(mender_artifact release-43 - -t qev2-QEV2-B3) &&
		name_form=$(mender_artifact release-44 4.2.8+build. -t qev2-QEV2-B3) &&
		four=$(mender_artifact release-45 4.2.7.1535.1 -t qev2-QEV2-B3) &&
		quote=$(mender_artifact release-46 "4.2.8 build 1600\"; touch /mnt/i" -t qev2-QEV2-B3) &&
		newline=$(mender_artifact release-47 "$(printf '4.2.8 build 1600\nrootfs-image.version: 9')" -t qev2-QEV2-B3) &&
		not_utf_8=$(mender_artifact release-48 "$(printf '4.2.8\377 build 1600')" -t qev2-QEV2-B3) &&
		long=$(mender_artifact release-49 "4.2.8$(printf 'b%.0s' $(seq 200)) build 1600" -t qev2-QEV2-B3) &&
		in_a_value=$(mender_artifact release-50 "4.2.6 build 1" -t qev2-QEV2-B3 --provides 'rootfs-image.note:"rootfs-image.version": "9.9.9"') &&
		only_in_a_value=$(mender_artifact release-51 - -t qev2-QEV2-B3 --provides 'rootfs-image.note:"rootfs-image.version": "9.9.9"') &&
		elsewhere=$(mender_artifact release-52 "4.2.6 build 1" -t qev2-QEV2-B3 --clears-provides rootfs-image.version) &&
		printf '#!/bin/sh\nexit 1\n' >"$artifacts/ArtifactInstall_Enter_00_refuse" &&
		refused_in_install=$(mender_artifact release-53 "4.2.8 build 1600" -t qev2-QEV2-B3 -s "$artifacts/ArtifactInstall_Enter_00_refuse") &&
		wrong_type=$(mender_artifact for-B4 "4.2.8 build 1600" -t qev2-QEV2-B4) &&
		depends=$(mender_artifact depends-on-4.2.7 "4.2.8 build 1600" -t qev2-QEV2-B3 --artifact-name-depends 4.2.7+build.1534) &&
		other_depends=$(mender_artifact depends-on-4.2.6 "4.2.8 build 1600" -t qev2-QEV2-B3 --artifact-name-depends 4.2.6+build.1) ||
		{ echo "integrations: mender-artifact cannot write the artifacts" >&2; return 1; }

	# The bootstrap writer, a build-host tool, as its own component installs it
	cmake --install "$source_dir/build/default" --prefix "$stage" --component host-tools >/dev/null ||
		{ echo "integrations: cannot install the host-tools component of build/default" >&2; return 1; }

	# The update module's route, as the README writes its artifacts: the
	# version as provided, in our artifact-name form (which meta-mender's
	# classes provide), with rootfs-image.software cleared or rewritten
	local module_cases=(
		newer "4.2.8+build.1600;--provides;rootfs-image.version:4.2.8 build 1600"
		older "4.2.6+build.9999;--provides;rootfs-image.version:4.2.6 build 9999"
		equal "4.2.7+build.1534;--provides;rootfs-image.version:4.2.7 build 1534"
		name-form "4.2.8+build.1600;--provides;rootfs-image.version:4.2.8+build.1600"
		name-form-newer-build "4.2.7+build.1535;--provides;rootfs-image.version:4.2.7+build.1535"
		name-form-older-build "4.2.7+build.1533;--provides;rootfs-image.version:4.2.7+build.1533"
		four-numbers-older-build "release-60;--provides;rootfs-image.version:4.2.7.1533"
		software-before "4.2.7+build.1535;--provides;rootfs-image.version:4.2.7 build 1535;--provides;rootfs-image.software:4.2.7 build 1535[abc] (2019-06-22 10:00:00)"
		readme "4.2.8+build.1600;--provides;rootfs-image.version:4.2.8 build 1600;--clears-provides;rootfs-image.software"
		rewritten "4.2.8+build.1600;--provides;rootfs-image.version:4.2.8 build 1600;--provides;rootfs-image.software:4.2.8 build 1600[def] (2019-08-01 10:00:00)"
		two-files "4.2.8+build.1600;--provides;rootfs-image.version:4.2.8 build 1600;-f;notes"
		image-elsewhere "4.2.8+build.1600;image:rootfs,v2.img;--provides;rootfs-image.version:4.2.8 build 1600"
		no-image "4.2.8+build.1600;image:;--provides;rootfs-image.version:4.2.8 build 1600"
	)
	local words
	for ((i = 0; i < ${#module_cases[@]}; i += 2)); do
		IFS=';' read -ra words <<<"${module_cases[i + 1]}"
		module_artifact "${module_cases[i]}" "${words[@]}" >/dev/null ||
			{ echo "integrations: mender-artifact cannot write the module's artifact ${module_cases[i]}" >&2; return 1; }
	done

	# The bootstrap artifacts the writer makes of image trees
	local trees=(sample "$sample_version" minor-hostile "$(version_line "$hostile" 1)" minor-utf-8 "$(version_line "4.2.7$(printf '\303\251')" 1)"
		no-version - version-unreadable "not a version")
	local tree bootstraps=()
	for ((i = 0; i < ${#trees[@]}; i += 2)); do
		tree=$(bootstrap_tree "${trees[i]}" "${trees[i + 1]}") ||
			{ echo "integrations: cannot stage the image tree ${trees[i]}" >&2; return 1; }
		bootstraps+=("$tree")
	done
	for tree in "${bootstraps[@]}"; do
		# (a device type in the environment is none of the artifact's)
		types=forged-type timeout 30 busybox sh "$stage/bin/version-mender-bootstrap-artifact" \
			-t qev2-QEV2-B3 -t 'qev2-QEV2-B4' "$tree" "$tree.mender" >"$tree.out" 2>"$tree.err"
		echo $? >"$tree.status"
	done

	# ... and where its paths hold a blank, the image's version-info stops
	# short (the environment forging the values), the image can read every
	# version (version-info exits 0), mender-artifact exits 0 without a
	# file (as it does for a name it refuses), or the file cannot be moved
	# into place; each writing into a directory of its own
	local bootstrap_faults=(blank-paths short torn killed every-version-readable writes-nothing cannot-move
		no-tree no-loader no-device-libs no-emulator no-mender-artifact)
	local fault emulator out_dir path
	mkdir -p "$work/an emulator" && ln -s "$(command -v qemu-mips)" "$work/an emulator/qemu-mips" &&
		cp -a "$work/trees/sample" "$work/trees/a tree" &&
		cp -a "$work/trees/sample" "$work/trees/every-version" && mkdir -p "$work/trees/every-version/proc" &&
		printf '%s\n' "$sample_cmdline" >"$work/trees/every-version/proc/cmdline" &&
		printf '%s\n' "$sample_factory" >"$work/trees/every-version/etc/factory-settings" &&
		cp -a "$work/trees/sample" "$work/trees/no-loader" && rm "$work/trees/no-loader/lib" &&
		cp -a "$work/trees/sample" "$work/trees/no-device-libs" && rm "$work/trees/no-device-libs/usr/lib/libQEVhelpers.so" ||
		{ echo "integrations: cannot stage the image trees with faults" >&2; return 1; }
	for fault in "${bootstrap_faults[@]}"; do
		out_dir=$work/bootstrap-faults/$fault
		mkdir -p "$out_dir/bin" "$out_dir/out"
		emulator=qemu-mips tree=$work/trees/sample path=$out_dir/bin:$PATH
		case $fault in
		blank-paths) emulator="$work/an emulator/qemu-mips" tree="$work/trees/a tree" ;;
		short) emulator=$out_dir/bin/emulator && printf '#!/bin/sh\nqemu-mips "$@" | head -n 16\n' >"$emulator" ;;
		torn) emulator=$out_dir/bin/emulator && printf '#!/bin/sh\nqemu-mips "$@" | head -c -5\n' >"$emulator" ;;
		killed) emulator=$out_dir/bin/emulator && printf '#!/bin/sh\nqemu-mips "$@"\nexit 137\n' >"$emulator" ;;
		every-version-readable) tree=$work/trees/every-version ;;
		writes-nothing) printf '#!/bin/sh\nexit 0\n' >"$out_dir/bin/mender-artifact" ;;
		cannot-move) printf '#!/bin/sh\nexit 1\n' >"$out_dir/bin/mv" ;;
		no-tree) tree=$work/trees/none ;;
		no-loader | no-device-libs) tree=$work/trees/$fault ;;
		no-emulator) emulator=$work/none/qemu-mips ;;
		no-mender-artifact)
			# a host with all the writer needs but mender-artifact
			emulator=$(command -v qemu-mips) path=$out_dir/bin
			for i in busybox mktemp chmod mv rm tr; do
				ln -s "$(command -v busybox)" "$out_dir/bin/$i"
			done
			;;
		esac
		chmod 755 "$out_dir"/bin/* 2>/dev/null
		(
			eval "$(forged_environment)"
			PATH=$path "$(command -v timeout)" 30 busybox sh "$stage/bin/version-mender-bootstrap-artifact" \
				--emulator "$emulator" -t qev2-QEV2-B3 "$tree" "$out_dir/out/an image.mender"
		) >"$out_dir/stdout" 2>"$out_dir/stderr"
		echo $? >"$out_dir/status"
	done

	# case device artifacts...
	local installs=(
		newer sample "$newer"
		equal sample "$equal"
		older sample "$older"
		without-version sample "$unnamed"
		name-form-without-build sample "$name_form"
		five-numbers sample "$four"
		quote sample "$quote"
		newline sample "$newline"
		not-utf-8 sample "$not_utf_8"
		long sample "$long"
		in-a-value sample "$in_a_value"
		only-in-a-value sample "$only_in_a_value"
		elsewhere sample "$elsewhere"
		refused-in-install sample "$refused_in_install"
		wrong-type sample "$wrong_type"
		unreadable version-unreadable "$newer"
		hardware-unreadable hardware-control-byte "$newer"
		hostile-installed minor-hostile "$newer"
		depends sample "$depends"
		other-depends sample "$other_depends"
		bootstrap sample "${bootstraps[0]}.mender"
	)
	# The same, offered by the server to the daemon
	local deploys=(
		newer sample "$newer" "downloading,installing,success |  | 4.2.8+build.1600"
		older sample "$older" "downloading,failure | version-gate: refused: the artifact's version 4.2.6 build 9999 is not newer than the installed 4.2.7 build 1534 | "
		equal sample "$equal" "already-installed |  | "
	)
	local deploy_dirs=()
	for ((i = 0; i < ${#deploys[@]}; i += 4)); do
		deploy_dirs+=("$(new_case mender "deploy-${deploys[i]}" "${deploys[i + 1]}" host)")
		parallel run_case "${deploy_dirs[-1]}" mender deploy $((port + 300 + i)) "${deploys[i + 2]}"
	done
	local install_dirs=()
	for ((i = 0; i < ${#installs[@]}; i += 3)); do
		install_dirs+=("$(new_case mender "install-${installs[i]}" "${installs[i + 1]}" host)")
		# shellcheck disable=SC2086 # the artifacts are words
		parallel run_case "${install_dirs[-1]}" mender install $((port + 100 + i)) ${installs[i + 2]}
	done
	# The update module's artifacts, installed in turn on the sample device,
	# its configuration the default (-) or the case's own: what the
	# installs said, the firmware partition after, and the name and
	# provides after
	local over="over 4.2.7 build 1534/ (a reboot asked for)" not_newer="is not newer than the installed 4.2.7 build 1534/"
	local kept="| running image | 4.2.7+build.1534;" rv=rootfs-image.rootfs-version.version not_written="rootfs-version: the image is not written:"
	local module_installs=(
		newer newer - "module-newer.mender: 0: version-gate: installing 4.2.8 build 1600 $over | image newer | 4.2.8+build.1600;artifact_name=4.2.8+build.1600;$rv=4.2.8+build.1600;rootfs-image.version=4.2.8 build 1600;"
		older older - "module-older.mender: 1: version-gate: refused: the artifact's version 4.2.6 build 9999 $not_newer $kept"
		equal equal - "module-equal.mender: 1: version-gate: refused: the artifact's version 4.2.7 build 1534 $not_newer $kept"
		name-form name-form - "module-name-form.mender: 0: version-gate: installing 4.2.8 build 1600 $over | image name-form | 4.2.8+build.1600;artifact_name=4.2.8+build.1600;$rv=4.2.8+build.1600;rootfs-image.version=4.2.8+build.1600;"
		name-form-newer-build name-form-newer-build - "module-name-form-newer-build.mender: 0: version-gate: installing 4.2.7 build 1535 $over | image name-form-newer-build | 4.2.7+build.1535;artifact_name=4.2.7+build.1535;$rv=4.2.7+build.1535;rootfs-image.version=4.2.7+build.1535;"
		name-form-older-build name-form-older-build - "module-name-form-older-build.mender: 1: version-gate: refused: the artifact's version 4.2.7 build 1533 $not_newer $kept"
		four-numbers-older-build four-numbers-older-build - "module-four-numbers-older-build.mender: 1: version-gate: refused: the artifact's version 4.2.7 build 1533 $not_newer $kept"
		software-cleared "software-before readme" - "module-software-before.mender: 0: version-gate: installing 4.2.7 build 1535 $over
module-readme.mender: 0: version-gate: installing 4.2.8 build 1600 $over | image readme | 4.2.8+build.1600;artifact_name=4.2.8+build.1600;$rv=4.2.8+build.1600;rootfs-image.version=4.2.8 build 1600;"
		software-rewritten "software-before rewritten" - "module-software-before.mender: 0: version-gate: installing 4.2.7 build 1535 $over
module-rewritten.mender: 0: version-gate: installing 4.2.8 build 1600 $over | image rewritten | 4.2.8+build.1600;artifact_name=4.2.8+build.1600;$rv=4.2.8+build.1600;rootfs-image.software=4.2.8 build 1600[def] (2019-08-01 10:00:00);rootfs-image.version=4.2.8 build 1600;"
		two-files two-files - "module-two-files.mender: 1: version-gate: installing 4.2.8 build 1600 over 4.2.7 build 1534/$not_written the artifact holds 2 files, not one image/ | running image | 4.2.8+build.1600_INCONSISTENT;artifact_name=4.2.8+build.1600_INCONSISTENT;$rv=4.2.8+build.1600;rootfs-image.version=4.2.8 build 1600;"
		# an image of another name (mender-artifact allows letters, digits and
		# .,_- only), to a target whose path holds a blank
		image-elsewhere image-elsewhere "target=/mnt/firm ware" "module-image-elsewhere.mender: 0: version-gate: installing 4.2.8 build 1600 $over | image image-elsewhere | 4.2.8+build.1600;artifact_name=4.2.8+build.1600;$rv=4.2.8+build.1600;rootfs-image.version=4.2.8 build 1600;"
		no-image no-image - "module-no-image.mender: 1: version-gate: installing 4.2.8 build 1600 over 4.2.7 build 1534/$not_written the artifact holds no image/ | running image | 4.2.8+build.1600_INCONSISTENT;artifact_name=4.2.8+build.1600_INCONSISTENT;$rv=4.2.8+build.1600;rootfs-image.version=4.2.8 build 1600;"
		# a partition too small for the image
		target-full newer "target=/dev/full" "module-newer.mender: 1: version-gate: installing 4.2.8 build 1600 over 4.2.7 build 1534/$not_written writing /dev/full failed/ | running image | 4.2.8+build.1600_INCONSISTENT;artifact_name=4.2.8+build.1600_INCONSISTENT;$rv=4.2.8+build.1600;rootfs-image.version=4.2.8 build 1600;"
		no-configuration newer absent "module-newer.mender: 1: $not_written /etc/mender/rootfs-version.conf cannot be read: it names the partition to write (target=PATH)/ $kept"
		no-target newer "# target=/mnt/firmware" "module-newer.mender: 1: $not_written /etc/mender/rootfs-version.conf names no target as an absolute path (target=PATH)/ $kept"
		target-not-there newer "target=/mnt/none/firmware" "module-newer.mender: 1: $not_written the target /mnt/none/firmware is not there, or cannot be written/ $kept"
		relative-target newer "target=firmware" "module-newer.mender: 1: $not_written /etc/mender/rootfs-version.conf names no target as an absolute path (target=PATH)/ $kept"
		two-targets newer "target=/mnt/firmware
target=/mnt/firmware" "module-newer.mender: 1: $not_written /etc/mender/rootfs-version.conf names more than one target/ $kept"
		target-after-other-lines newer "# the firmware partition
device=/mnt/other
target=/mnt/firmware" "module-newer.mender: 0: version-gate: installing 4.2.8 build 1600 $over | image newer | 4.2.8+build.1600;artifact_name=4.2.8+build.1600;$rv=4.2.8+build.1600;rootfs-image.version=4.2.8 build 1600;"
	)
	local module_dirs=()
	for ((i = 0; i < ${#module_installs[@]}; i += 4)); do
		module_dirs+=("$(new_case mender "module-${module_installs[i]}" sample host)")
		[ "${module_installs[i + 2]}" = - ] || printf '%s' "${module_installs[i + 2]}" >"${module_dirs[-1]}/rootfs-version.conf"
		read -ra words <<<"${module_installs[i + 1]}"
		words=("${words[@]/#/$artifacts/module-}")
		parallel run_case "${module_dirs[-1]}" mender install $((port + 600 + i)) "${words[@]/%/.mender}"
	done
	# Artifacts installed where an earlier download left its payload header
	# (an install interrupted, or its clean-up failed), of a newer version
	# than each artifact's, as the client writes one; the client's own
	# rootfs-image installer on two partitions, or the update module: what
	# the install said, the module's partition, the inactive partition and
	# the boot loader's environment after, the name and provides after.
	# The known-bad case: the gate without its Download_Enter half, which
	# judges the leftover header instead of the artifact's.
	mkdir -p "$artifacts/rootfs-older.d" && printf 'image rootfs-older\n' >"$artifacts/rootfs-older.d/rootfs.img" &&
		(cd "$artifacts/rootfs-older.d" && mender-artifact write rootfs-image -t qev2-QEV2-B3 -n 4.2.6+build.9999 \
			-f rootfs.img -o "$artifacts/rootfs-older.mender" >/dev/null) && [ -s "$artifacts/rootfs-older.mender" ] ||
		{ echo "integrations: mender-artifact cannot write the rootfs-image artifact" >&2; return 1; }
	printf '{\n  "type": "rootfs-version",\n  "artifact_provides": {\n    "rootfs-image.version": "4.2.9 build 1"\n  }\n}' \
		>"$artifacts/leftover-type-info"
	local untold="version-gate: refused: the artifact's version cannot be told: the client wrote no payload header (/var/lib/mender/modules/v3/payloads/0000/tree/header/type-info)/"
	local boot_a="mender_boot_part=2;mender_boot_part_hex=2;upgrade_available=0;bootcount=0;"
	local leftover_installs=(
		rootfs-image-after-leftover "dual-rootfs leftover" rootfs-older.mender \
		"rootfs-older.mender: 1: $untold | running image | image rootfs-older | $boot_a | 4.2.7+build.1534;"
		rootfs-image-after-leftover-gate-without-enter "dual-rootfs leftover gate-without-enter" rootfs-older.mender \
		"known-bad: rootfs-older.mender: 1: $untold | running image | image rootfs-older | $boot_a | 4.2.7+build.1534;"
		rootfs-image-after-leftover-read-only "dual-rootfs leftover leftover-read-only" rootfs-older.mender \
		"rootfs-older.mender: 1: version-gate: refused: the payload header an earlier download left (/var/lib/mender/modules/v3/payloads/0000/tree/header/type-info) cannot be removed, and would be judged in place of this artifact's/ | running image | inactive partition | $boot_a | 4.2.7+build.1534;"
		rootfs-image "dual-rootfs" rootfs-older.mender \
		"rootfs-older.mender: 1: $untold | running image | image rootfs-older | $boot_a | 4.2.7+build.1534;"
		module-older-after-leftover leftover module-older.mender \
		"module-older.mender: 1: version-gate: refused: the artifact's version 4.2.6 build 9999 $not_newer | running image |  |  | 4.2.7+build.1534;"
		module-newer-after-leftover leftover module-newer.mender \
		"module-newer.mender: 0: version-gate: installing 4.2.8 build 1600 $over | image newer |  |  | 4.2.8+build.1600;artifact_name=4.2.8+build.1600;$rv=4.2.8+build.1600;rootfs-image.version=4.2.8 build 1600;"
	)
	local leftover_dirs=() leftover_dir flag
	for ((i = 0; i < ${#leftover_installs[@]}; i += 4)); do
		leftover_dirs+=("$(new_case mender "leftover-${leftover_installs[i]}" sample host)")
		for flag in ${leftover_installs[i + 1]}; do
			if [ "$flag" = leftover ]; then
				cp "$artifacts/leftover-type-info" "${leftover_dirs[-1]}/leftover"
			else
				: >"${leftover_dirs[-1]}/$flag"
			fi
		done
		parallel run_case "${leftover_dirs[-1]}" mender install $((port + 700 + i)) "$artifacts/${leftover_installs[i + 2]}"
	done
	all_run
	# (a loop device that a case could not detach, ended by its file)
	for leftover_dir in "${leftover_dirs[@]}"; do
		dual_rootfs_detach "$leftover_dir/part-a"
		dual_rootfs_detach "$leftover_dir/part-b"
	done

	echo "-- Mender client $(dpkg-query -W -f='${Version}' mender-client): the inventory the daemon sends, under busybox sh"
	judge "mender pieces run under busybox sh, with busybox's tools" "$(cut -d' ' -f1 "${dirs[0]}/shell")" "BusyBox
BusyBox"
	for ((i = 0; i < ${#table[@]}; i += 4)); do
		judge "mender inventory on ${table[i]}, version-info ${table[i + 1]}" "$(inventory_verdict "${dirs[i / 4]}")" "${table[i + 2]}"
		judge "mender inventory script's reasons on ${table[i]}, version-info ${table[i + 1]}" \
			"$(cat "${dirs[i / 4]}/script.err")" "${table[i + 3]}"
	done
	judge "mender inventory script on sample, as it prints it" "$(cat "${dirs[0]}/script.out")" "$(cat "$here/sample/inventory")"
	# the known-bad case: the inventory of a device whose version cannot be
	# read, expected as the sample's
	judge "mender inventory on version-unreadable, expected as on sample" "$(inventory_verdict "${dirs[2]}")" "known-bad: ${table[2]}"

	echo "-- Mender client: artifact_info and device type at boot"
	local boot=(
		"sample real" 0 "artifact_name=4.2.7+build.1534" "" 0 "device_type=qev2-QEV2-B3" ""
		"no-versions real" 0 "artifact_name=4.2.7+build.1534" "" 0 "device_type=qev2" ""
		"version-unreadable real" 1 "artifact_name=firmware" "version-mender-artifact-info: /etc/mender/artifact_info left as it is: the software version cannot be read: version-info: cannot read the software version: /etc/version: Is a directory" 0 "device_type=qev2-QEV2-B3" ""
		"minor-utf-8 real" 1 "artifact_name=firmware" "version-mender-artifact-info: /etc/mender/artifact_info left as it is: the software version holds bytes other than printable ASCII" 0 "device_type=qev2-QEV2-B3" ""
		"hardware-equals real" 0 "artifact_name=4.2.7+build.1534" "" 1 "" "version-mender-device-type: no device type: the hardware version is not one word of letters, digits and ._+,:~-"
		"hardware-control-byte real" 0 "artifact_name=4.2.7+build.1534" "" 1 "" "version-mender-device-type: no device type: the hardware version is not one word of letters, digits and ._+,:~-"
		"hardware-blanks real" 0 "artifact_name=4.2.7+build.1534" "" 1 "" "version-mender-device-type: no device type: the hardware version is not one word of letters, digits and ._+,:~-"
		"hardware-long real" 0 "artifact_name=4.2.7+build.1534" "" 1 "" "version-mender-device-type: no device type: the hardware version cannot be read: version-info: cannot read the hardware version: the factory settings cannot be read, or hold a record of another format (the system log says which)"
		"hardware-unreadable real" 0 "artifact_name=4.2.7+build.1534" "" 1 "" "version-mender-device-type: no device type: the hardware version cannot be read: version-info: cannot read the hardware version: the factory settings cannot be read, or hold a record of another format (the system log says which)"
		"sample missing" 1 "artifact_name=firmware" "version-mender-artifact-info: /etc/mender/artifact_info left as it is: version-info gave no versions" \
		1 "" "version-mender-device-type: no device type: version-info gave no versions"
		"sample failing" 1 "artifact_name=firmware" "version-mender-artifact-info: /etc/mender/artifact_info left as it is: version-info gave no versions" \
		1 "" "version-mender-device-type: no device type: version-info gave no versions"
		"sample cut" 1 "artifact_name=firmware" "version-mender-artifact-info: /etc/mender/artifact_info left as it is: version-info gave no versions" \
		1 "" "version-mender-device-type: no device type: version-info gave no versions"
		"sample cut-at-a-line" 1 "artifact_name=firmware" "version-mender-artifact-info: /etc/mender/artifact_info left as it is: version-info gave no versions" \
		1 "" "version-mender-device-type: no device type: version-info gave no versions"
	)
	local dir j
	for ((i = 0; i < ${#boot[@]}; i += 7)); do
		for ((j = 0; j < ${#table[@]}; j += 4)); do
			[ "${table[j]} ${table[j + 1]}" = "${boot[i]}" ] && dir=${dirs[j / 4]}
		done
		judge "mender artifact_info on ${boot[i]/ /, version-info }" \
			"$(cat "$dir/artifact-info.status") $(cat "$dir/artifact_info" 2>/dev/null) $(cat "$dir/artifact-info.err")" \
			"${boot[i + 1]} ${boot[i + 2]} ${boot[i + 3]}"
		judge "mender device type on ${boot[i]/ /, version-info }" \
			"$(cat "$dir/device-type.status") $(cat "$dir/device_type" 2>/dev/null) $(cat "$dir/device-type.err")" \
			"${boot[i + 4]} ${boot[i + 5]} ${boot[i + 6]}"
	done

	echo "-- Mender client: the version gate, installing offline: the reason, the payload's mark, the name and provides after"
	local gate_expected=(
		"4.2.8+build.1600.mender: 0: version-gate: installing 4.2.8 build 1600 over 4.2.7 build 1534/ | 4.2.8+build.1600 | 4.2.8+build.1600;artifact_name=4.2.8+build.1600;rootfs-image.script.version=4.2.8+build.1600;rootfs-image.version=4.2.8 build 1600;"
		"4.2.7+build.1534.mender: 1: version-gate: refused: the artifact's version 4.2.7 build 1534 is not newer than the installed 4.2.7 build 1534/ |  | 4.2.7+build.1534;"
		"4.2.6+build.9999.mender: 1: version-gate: refused: the artifact's version 4.2.6 build 9999 is not newer than the installed 4.2.7 build 1534/ |  | 4.2.7+build.1534;"
		"release-43.mender: 1: version-gate: refused: the artifact's version cannot be told: it provides no rootfs-image.version/ |  | 4.2.7+build.1534;"
		"release-44.mender: 1: version-gate: refused: the artifact's version cannot be told: its rootfs-image.version '4.2.8+build.' is not VERSION+build.BUILD, the artifact-name form/ |  | 4.2.7+build.1534;"
		"release-45.mender: 1: version-gate: refused: the artifact's version cannot be told: its rootfs-image.version '4.2.7.1535.1' has more than four numbers (four are FIRST.MAJOR.MINOR.BUILD)/ |  | 4.2.7+build.1534;"
		"release-46.mender: 1: version-gate: refused: the artifact's version cannot be told: its rootfs-image.version holds a quote, a backslash or a byte other than text/ |  | 4.2.7+build.1534;"
		"release-47.mender: 1: version-gate: refused: the artifact's version cannot be told: its rootfs-image.version holds a quote, a backslash or a byte other than text/ |  | 4.2.7+build.1534;"
		"release-48.mender: 1: version-gate: refused: the artifact's version '4.2.8??? build 1600' cannot be compared with the installed 4.2.7 build 1534/ |  | 4.2.7+build.1534;"
		"release-49.mender: 1: version-gate: refused: the artifact's version '4.2.8$(printf 'b%.0s' $(seq 200)) build 1600' cannot be compared with the installed 4.2.7 build 1534/ |  | 4.2.7+build.1534;"
		"release-50.mender: 1: version-gate: refused: the artifact's version 4.2.6 build 1 is not newer than the installed 4.2.7 build 1534/ |  | 4.2.7+build.1534;"
		"release-51.mender: 1: version-gate: refused: the artifact's version cannot be told: it provides no rootfs-image.version/ |  | 4.2.7+build.1534;"
		"release-52.mender: 1: version-gate: refused: the artifact's version 4.2.6 build 1 is not newer than the installed 4.2.7 build 1534/ |  | 4.2.7+build.1534;"
		"release-53.mender: 1: version-gate: installing 4.2.8 build 1600 over 4.2.7 build 1534/ |  | release-53_INCONSISTENT;artifact_name=release-53_INCONSISTENT;rootfs-image.script.version=release-53;rootfs-image.version=4.2.8 build 1600;"
		"for-B4.mender: 1: Reading headers failed: installer: failed to read Artifact: readHeaderV3: handleHeaderReads: installer: image (device types [qev2-QEV2-B4]) not compatible with device qev2-QEV2-B3 |  | 4.2.7+build.1534;"
		"4.2.8+build.1600.mender: 1: version-gate: refused: the installed version cannot be read/ |  | firmware;"
		"4.2.8+build.1600.mender: 1: Could not determine device type: open /var/lib/mender/device_type: no such file or directory |  | 4.2.7+build.1534;"
		"4.2.8+build.1600.mender: 0: version-gate: installing 4.2.8 build 1600 over $hostile build 1/ | 4.2.8+build.1600 | 4.2.8+build.1600;artifact_name=4.2.8+build.1600;rootfs-image.script.version=4.2.8+build.1600;rootfs-image.version=4.2.8 build 1600;"
		"depends-on-4.2.7.mender: 0: version-gate: installing 4.2.8 build 1600 over 4.2.7 build 1534/ | depends-on-4.2.7 | depends-on-4.2.7;artifact_name=depends-on-4.2.7;rootfs-image.script.version=depends-on-4.2.7;rootfs-image.version=4.2.8 build 1600;"
		"depends-on-4.2.6.mender: 1: Artifact dependency \"artifact_name\" not satisfied by currently installed artifact ([4.2.6+build.1] != 4.2.7+build.1534). |  | 4.2.7+build.1534;"
		"sample.mender: 1: Reading headers failed: Artifact reader returned an unknown installer type |  | 4.2.7+build.1534;"
	)
	for ((i = 0; i < ${#installs[@]}; i += 3)); do
		dir=${install_dirs[i / 3]}
		judge "mender install ${installs[i]}" \
			"$(cat "$dir/installs") | $(cat /dev/null "$dir/injected" "$dir/installed" 2>/dev/null) | $(tr '\n' ';' <"$dir/provides")" \
			"${gate_expected[i / 3]}"
	done

	echo "-- Mender client: the update module rootfs-version through the version gate, installing offline: the reason, the firmware partition, the name and provides after"
	for ((i = 0; i < ${#module_installs[@]}; i += 4)); do
		dir=${module_dirs[i / 4]}
		judge "mender module install ${module_installs[i]}" \
			"$(cat "$dir/installs") | $(cat "$dir/firmware" 2>/dev/null) | $(tr '\n' ';' <"$dir/provides")" "${module_installs[i + 3]}"
	done

	echo "-- Mender client: the version gate where an earlier download left its payload header: the reason, the module's partition, the inactive partition, the boot loader's environment, the name and provides after"
	for ((i = 0; i < ${#leftover_installs[@]}; i += 4)); do
		leftover_dir=${leftover_dirs[i / 4]}
		judge "mender install after a leftover header: ${leftover_installs[i]}" \
			"$(cat "$leftover_dir/installs") | $(cat "$leftover_dir/firmware" 2>/dev/null) | $(cat "$leftover_dir/inactive" 2>/dev/null) | $(cat "$leftover_dir/bootenv" 2>/dev/null) | $(tr '\n' ';' <"$leftover_dir/provides")" \
			"${leftover_installs[i + 3]}"
	done

	echo "-- Mender client: the version gate, deployed by the server to the daemon: the statuses, the log, the payload's mark"
	for ((i = 0; i < ${#deploys[@]}; i += 4)); do
		judge "mender deployment ${deploys[i]}" "$(deploy_verdict "${deploy_dirs[i / 4]}")" "${deploys[i + 3]}"
	done

	echo "-- Mender: the version gate on the payload headers a client may write, under busybox sh"
	mender_gate_cases "$port" || return 1

	echo "-- Mender: the pieces' usage and write failures, under busybox sh"
	mender_usage_cases "$port"

	echo "-- Mender: the bootstrap artifact of an image tree, with the device build"
	local bootstrap_expected=(
		"0 644
4.2.7+build.1534;'[qev2-QEV2-B3 qev2-QEV2-B4]';rootfs-image.software: 4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09);rootfs-image.version: 4.2.7 build 1534; "
		"0 644
$hostile+build.1;'[qev2-QEV2-B3 qev2-QEV2-B4]';rootfs-image.software: $hostile build 1[3fa2c91] (2019-06-21 14:05:09);rootfs-image.version: $hostile build 1; "
		"1  version-mender-bootstrap-artifact: ${bootstraps[2]}.mender not written: the software version holds bytes other than printable ASCII"
		"1  version-mender-bootstrap-artifact: ${bootstraps[3]}.mender not written: ${bootstraps[3]}/etc/version is no file"
		"1  version-mender-bootstrap-artifact: ${bootstraps[4]}.mender not written: the software version cannot be read: version-info: cannot read the software version: /etc/version: not a version record (first field 'not')"
	)
	for ((i = 0; i < ${#trees[@]}; i += 2)); do
		tree=${bootstraps[i / 2]}
		judge "mender bootstrap artifact of ${trees[i]}" \
			"$(cat "$tree.status") $([ ! -e "$tree.mender" ] || { stat -c %a "$tree.mender" && provides_of "$tree.mender"; }) $(cat "$tree.err")" \
			"${bootstrap_expected[i / 2]}"
	done
	# its status, the files written, what it said
	local written="0 an image.mender; 4.2.7+build.1534;'[qev2-QEV2-B3]';rootfs-image.software: 4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09);rootfs-image.version: 4.2.7 build 1534; "
	local not_written="1 ;  version-mender-bootstrap-artifact: $work/bootstrap-faults/FAULT/out/an image.mender not written:"
	local said_nothing="it said nothing; its output was cut off, or it ended with a status other than 0 or 1"
	local bootstrap_fault_expected=(
		"$written"
		"$not_written the image's version-info gave no versions: $said_nothing"
		"$not_written the image's version-info gave no versions: $said_nothing"
		"$not_written the image's version-info gave no versions: $said_nothing"
		"$written"
		"$not_written mender-artifact wrote no artifact (exit status 0)"
		"$not_written cannot move it into place"
		"$not_written the image tree $work/trees/none is no directory"
		"$not_written the image's version-info gave no versions: qemu-mips: Could not open '/lib/ld.so.1': No such file or directory"
		"$not_written the image's version-info gave no versions: $work/trees/no-device-libs/usr/bin/version-info: error while loading shared libraries: libQEVhelpers.so: cannot open shared object file: No such file or directory"
		"$not_written there is no emulator $work/none/qemu-mips on the build host (--emulator names another)"
		"$not_written there is no mender-artifact on the build host (PATH)"
	)
	for ((i = 0; i < ${#bootstrap_faults[@]}; i++)); do
		fault=${bootstrap_faults[i]}
		out_dir=$work/bootstrap-faults/$fault
		judge "mender bootstrap artifact, $fault" \
			"$(cat "$out_dir/status") $(ls "$out_dir/out" | paste -sd ' '); $([ ! -s "$out_dir/out/an image.mender" ] ||
				provides_of "$out_dir/out/an image.mender") $(grep -v '^writer:' "$out_dir/stderr" | tr '\n' ' ' | sed 's/ $//')" \
			"${bootstrap_fault_expected[i]//FAULT/$fault}"
	done
	# Judged: busybox; each inventory row twice, the script's output and the
	# known-bad case; each boot row twice; each install and deployment; the
	# gate's and the usage tables', with the two checks of what was written;
	# each bootstrap artifact, and each with a fault.
	mender_alone
	expect_cases $((1 + ${#table[@]} / 4 * 2 + 2 + ${#boot[@]} / 7 * 2 + ${#installs[@]} / 3 + ${#module_installs[@]} / 4 + ${#leftover_installs[@]} / 4 + ${#deploys[@]} / 4 +
		gate_cases + usage_cases + 4 + ${#trees[@]} / 2 + ${#bootstrap_faults[@]} + $(mender_alone --count)))
}

# The boot-time writers and the inventory alone, in each shell
# (alone_cases): a --shell cut at any byte, within the hardware's value too
# (QEV2'B3 cut after 'QEV2' is valid shell), a target that is a directory,
# a target whose path holds a blank,
# a FIFO for /etc/version, and the texts that could read as another state:
# a boot-loader version of --, an empty hardware version, a factory record
# of --.
mender_alone() {
	local all="busybox dash bash" type="piece version-mender-device-type --board qev2 out/device_type"
	local info="piece version-mender-artifact-info out/artifact_info" inventory="piece mender-inventory-version"
	local sw="software_version=4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)/software_version_short=4.2.7/software_version_build=4.2.7 build 1534/software_artifact_name=4.2.7+build.1534"
	local no_versions="version-info gave no versions"
	local fifo="version-info: cannot read the software version: /etc/version: not a regular file (a FIFO, a device or a socket)"
	local rows=(
		device-type-cut "$all" hardware-quote:cut "$type" "whole: version-mender-device-type: no device type: the hardware version is not one word of letters, digits and ._+,:~-/status 1; cut: version-mender-device-type: no device type: $no_versions/status 1"
		artifact-info-cut "$all" hardware-quote:cut "$info" "whole: status 0/artifact_info: artifact_name=4.2.7+build.1534; cut: version-mender-artifact-info: out/artifact_info left as it is: $no_versions/status 1"
		inventory-cut "$all" hardware-quote:cut "$inventory" "whole: $sw/boot_loader_version=2019.07/hardware_version=QEV2'B3/status 0; cut: mender-inventory-version: $no_versions: no key is sent/status 0"
		device-type-directory "$all" sample "mkdir out/device_type; $type" "version-mender-device-type: cannot write out/device_type: it is a directory/status 1/device_type/: "
		artifact-info-directory "$all" sample "mkdir out/artifact_info; $info" "version-mender-artifact-info: cannot write out/artifact_info: it is a directory/status 1/artifact_info/: "
		device-type-path-blank "$all" sample "mkdir 'out/a b'; piece version-mender-device-type --board qev2 'out/a b/device_type'; cat 'out/a b/device_type'" "status 0/device_type=qev2-QEV2-B3/a b/: device_type "
		artifact-info-path-blank "$all" sample "mkdir 'out/a b'; piece version-mender-artifact-info 'out/a b/artifact_info'; cat 'out/a b/artifact_info'" "status 0/artifact_name=4.2.7+build.1534/a b/: artifact_info "
		inventory-version-fifo "$all" version-fifo "$inventory" "$fifo/mender-inventory-version: no software_version: the software version cannot be read/mender-inventory-version: no software_version_short: the software version cannot be read/mender-inventory-version: no software_version_build: the software version cannot be read/mender-inventory-version: no software_artifact_name: the software version cannot be read/boot_loader_version=2019.07/hardware_version=QEV2-B3/status 0"
		device-type-version-fifo busybox version-fifo "$type" "status 0/device_type: device_type=qev2-QEV2-B3"
		inventory-boot-dashes "$all" boot-dashes "$inventory" "$sw/mender-inventory-version: no boot_loader_version: the boot-loader version is --, which would read as a board without one/hardware_version=QEV2-B3/status 0"
		inventory-hardware-empty "$all" hardware-empty "$inventory" "$sw/boot_loader_version=2019.07/mender-inventory-version: no hardware_version: the hardware version is empty/status 0"
		inventory-hardware-dashes busybox hardware-dashes "$inventory" "$sw/boot_loader_version=2019.07/hardware_version=--/status 0"
		device-type-hardware-empty busybox hardware-empty "$type" "version-mender-device-type: no device type: the hardware version is empty/status 1"
		device-type-hardware-dashes busybox hardware-dashes "$type" "status 0/device_type: device_type=qev2"
		# the update module on a host without its configuration: its status
		rootfs-version-no-configuration busybox sample "piece rootfs-version ArtifactInstall out" \
			"rootfs-version: the image is not written: /etc/mender/rootfs-version.conf cannot be read: it names the partition to write (target=PATH)/status 1"
	)
	if [ "${1:-}" = --count ]; then
		alone_cases mender --count "${rows[@]}"
	else
		alone_cases mender "${rows[@]}"
	fi
}

# mender_tool DIR KIND: the case's version-info: the real one, none, one
# whose output is cut off in a value or after a line, or one that fails
# after all of it
mender_tool() {
	local tool=$1/bin/version-info
	case $2 in
	real) ;;
	missing) rm "$tool" ;;
	cut | cut-at-a-line | failing)
		mv "$tool" "$tool.real"
		case $2 in
		cut) printf '#!/bin/sh\n"$0.real" "$@" | head -c 60\n' >"$tool" ;;
		cut-at-a-line) printf '#!/bin/sh\n"$0.real" "$@" | head -n 16\n' >"$tool" ;;
		failing) printf '#!/bin/sh\n"$0.real" "$@"\nexit 3\n' >"$tool" ;;
		esac
		chmod 755 "$tool"
		;;
	esac
}

# The pieces' usage, their help, and what they do where they cannot write,
# on the sample device: each one's exit status, stdout and stderr. A fixed
# FILE.new in the way (a directory) stops no piece: each run writes a
# temporary file of its own.
mender_usage_cases() {
	local port=$1 dir out=$work/usage sbin=$stage/sbin host=$stage/bin i
	dir=$(new_case mender usage sample host)
	mkdir "$dir/busybox"
	for i in awk tr mktemp chmod mv rm; do
		ln -s "$(command -v busybox)" "$dir/busybox/$i"
	done
	mkdir -p "$out/artifact_info.new" "$out/device_type.new" "$out/no-program/etc"
	cp "$work/trees/sample/etc/version" "$out/no-program/etc/"
	local a="usage: version-mender-artifact-info [FILE]" d="usage: version-mender-device-type [--board NAME] [FILE]"
	local b="usage: version-mender-bootstrap-artifact [--emulator PROGRAM] -t DEVICE_TYPE... ROOTFS OUTPUT"
	local table=(
		"$sbin/version-mender-artifact-info --help" "0 $a "
		"$sbin/version-mender-artifact-info -x" "2  $a"
		"$sbin/version-mender-artifact-info $out/a $out/b" "2  $a"
		"$sbin/version-mender-artifact-info $out/none/artifact_info" "1  version-mender-artifact-info: cannot write $out/none/artifact_info"
		"$sbin/version-mender-artifact-info $out/artifact_info" "0  "
		"$sbin/version-mender-device-type -h" "0 $d "
		"$sbin/version-mender-device-type --board" "2  $d"
		"$sbin/version-mender-device-type --board q/2" "2  version-mender-device-type: the board name must be one word of letters, digits and ._+-"
		"$sbin/version-mender-device-type --bored qev2" "2  $d"
		"$sbin/version-mender-device-type $out/a $out/b" "2  $d"
		"$sbin/version-mender-device-type --board qev2 $out/none/device_type" "1  version-mender-device-type: cannot write $out/none/device_type"
		"$sbin/version-mender-device-type --board qev2 $out/device_type" "0  "
		"$host/version-mender-bootstrap-artifact --help" "0 $b "
		"$host/version-mender-bootstrap-artifact $work/trees/sample $out/b.mender" "2  $b"
		"$host/version-mender-bootstrap-artifact -t qev2 $work/trees/sample" "2  $b"
		"$host/version-mender-bootstrap-artifact -t qev2 --bogus $work/trees/sample $out/b.mender" "2  $b"
		"$host/version-mender-bootstrap-artifact -t" "2  $b"
		"$host/version-mender-bootstrap-artifact -t $(printf 'q\001') $work/trees/sample $out/b.mender" "2  version-mender-bootstrap-artifact: a device type is one word of printable ASCII"
		"$host/version-mender-bootstrap-artifact -t qev2 $work/trees/sample $out/none/b.mender" "1  version-mender-bootstrap-artifact: $out/none/b.mender not written: $out/none is no directory"
		"$host/version-mender-bootstrap-artifact --emulator false -t qev2 $work/trees/sample $out/b.mender" "1  version-mender-bootstrap-artifact: $out/b.mender not written: the image's version-info gave no versions: it said nothing; its output was cut off, or it ended with a status other than 0 or 1"
		"$host/version-mender-bootstrap-artifact -t qev2 $out/no-program $out/b.mender" "1  version-mender-bootstrap-artifact: $out/b.mender not written: $out/no-program/usr/bin/version-info is no program"
		"$host/version-mender-bootstrap-artifact -t qev2 $work/trees/sample /proc/b.mender" "1  version-mender-bootstrap-artifact: /proc/b.mender not written: no temporary file beside it: mktemp: (null): No such file or directory"
		"$host/version-mender-bootstrap-artifact -t * -t qev2 $work/trees/sample $out/glob.mender" "0  "
	)
	usage_cases=$((${#table[@]} / 2 + 2))
	for ((i = 0; i < ${#table[@]}; i += 2)); do
		# shellcheck disable=SC2086 # the words of the command, no pattern expanded
		(set -f && cd "$out" && PATH="$dir/bin:$dir/busybox:$PATH" timeout 30 busybox sh ${table[i]}) >"$out/stdout" 2>"$out/stderr"
		judge "mender ${table[i]##*/mender/}" "$? $(cat "$out/stdout") $(cat "$out/stderr")" "${table[i + 1]}"
	done
	# an image tree that a builder who is not root cannot read, or cannot
	# search (root may do both in any tree); the writer and the trees in a
	# folder the builder may reach
	local tree builder
	builder=$(mktemp -d) && chmod 755 "$builder" && cp "$host/version-mender-bootstrap-artifact" "$builder/" || return 1
	for tree in unreadable:0311 unsearchable:0644; do
		mkdir -m "${tree#*:}" "$builder/${tree%:*}" || return 1
		(cd "$builder" && timeout 30 setpriv --reuid=nobody --regid=nogroup --clear-groups \
			busybox sh "$builder/version-mender-bootstrap-artifact" -t qev2 "$builder/${tree%:*}" "$builder/${tree%:*}.mender") >"$out/stdout" 2>"$out/stderr"
		judge "mender version-mender-bootstrap-artifact on an image tree its builder cannot ${tree%:*}" "$? $(cat "$out/stdout") $(cat "$out/stderr")" \
			"1  version-mender-bootstrap-artifact: $builder/${tree%:*}.mender not written: the image tree $builder/${tree%:*} cannot be read"
	done
	rm -rf "$builder"
	local full
	full=$(new_case mender full sample host)
	run_case "$full" mender full $((port + 500)) "$work/trees/sample"
	judge "mender pieces on a full file system" \
		"$(cd "$full" && cat full-artifact-info.status full-artifact-info.err full-device-type.status full-device-type.err \
			full-bootstrap.status full-bootstrap.err full.ls 2>&1 | sed 's/\(b \.mender\)\.[A-Za-z0-9]\{6\}/\1.XXXXXX/g')" \
		"1
version-mender-artifact-info: cannot write /mnt/full/artifact info
1
version-mender-device-type: cannot write /mnt/full/device type
1
writer: can not write version tar header: arch: can not write stream header: write /mnt/full/b .mender.XXXXXX.tmp: no space left on device
version-mender-bootstrap-artifact: /mnt/full/b .mender not written: mender-artifact wrote no artifact (exit status 1)
filler"
	# FILE names with a blank and a pattern in them
	mkdir "$out/a b*"
	PATH="$dir/bin:$dir/busybox:$PATH" timeout 30 busybox sh "$sbin/version-mender-artifact-info" "$out/a b*/artifact info" 2>&1
	# (and the board left to its default)
	PATH="$dir/bin:$dir/busybox:$PATH" timeout 30 busybox sh "$sbin/version-mender-device-type" "$out/a b*/device type" 2>&1
	PATH="$dir/bin:$dir/busybox:$PATH" timeout 30 busybox sh "$host/version-mender-bootstrap-artifact" -t qev2 "$work/trees/sample" "$out/a b*/b .mender" 2>&1
	# (and one of a boot before removed, where there is no version-info)
	: >"$out/a b*/old type"
	PATH="$dir/busybox:$PATH" timeout 30 busybox sh "$sbin/version-mender-device-type" "$out/a b*/old type" 2>/dev/null
	judge "mender pieces write FILE names with a blank and a pattern" "$(cd "$out/a b*" && LC_ALL=C ls && cat "artifact info" "device type")" \
		"artifact info
b .mender
device type
artifact_name=4.2.7+build.1534
device_type=device-QEV2-B3"
	judge "mender bootstrap artifact for a device type that is a pattern" "$(provides_of "$out/glob.mender")" \
		"4.2.7+build.1534;'[* qev2]';rootfs-image.software: 4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09);rootfs-image.version: 4.2.7 build 1534;"
	judge "mender pieces write past a FILE.new in the way, readable by all" \
		"$(cat "$out/artifact_info" "$out/device_type") $(stat -c %a "$out/artifact_info" "$out/device_type") $(LC_ALL=C ls "$out")" \
		"artifact_name=4.2.7+build.1534
device_type=qev2-QEV2-B3 644
644 a b*
artifact_info
artifact_info.new
device_type
device_type.new
glob.mender
no-program
stderr
stdout"
}

# The version gate on payload headers of every shape JSON allows, as the
# client runs it (no argument, the header at its fixed path), on the
# sample device: its exit status and its reason.
mender_gate_cases() {
	local refused="1 version-gate: refused: the artifact's version" v='"rootfs-image.version"'
	local newer="0 version-gate: installing 4.2.8 build 1600 over 4.2.7 build 1534"
	local untold="$refused cannot be told:"
	local table=(
		compact "{\"type\":\"x\",\"artifact_provides\":{$v:\"4.2.8 build 1600\"}}" "$newer"
		spread "{ \"artifact_provides\" :
{
 $v
 :
 \"4.2.8 build 1600\" } }" "$newer"
		after-literals "{\"a\":true,\"b\":[1,{\"c\":null}],\"artifact_provides\":{\"d\":-1,\"e\":false,$v:\"4.2.8 build 1600\"}}" "$newer"
		empty-strings "{\"\":\"\",\"artifact_provides\":{\"\":\"\",$v:\"4.2.8 build 1600\"}}" "$newer"
		escapes-elsewhere "{\"a\\\"\":\"\\\\\",\"artifact_provides\":{\"b\":\"\\\"}\",$v:\"4.2.8 build 1600\"}}" "$newer"
		in-depends "{\"artifact_provides\":{$v:\"4.2.6 build 1\"},\"artifact_depends\":{$v:\"4.2.8 build 1600\"}}" \
			"$refused 4.2.6 build 1 is not newer than the installed 4.2.7 build 1534"
		depends-first "{\"artifact_depends\":{$v:\"4.2.8 build 1600\"},\"artifact_provides\":{$v:\"4.2.6 build 1\"}}" \
			"$refused 4.2.6 build 1 is not newer than the installed 4.2.7 build 1534"
		at-the-top "{\"artifact_provides\":{\"a\":\"b\"},$v:\"4.2.8 build 1600\"}" "$untold it provides no rootfs-image.version"
		nested "{\"artifact_provides\":{\"a\":{$v:\"4.2.8 build 1600\"}}}" "$untold it provides no rootfs-image.version"
		provides-list "{\"artifact_provides\":[$v,\"4.2.8 build 1600\"]}" "$untold it provides no rootfs-image.version"
		key-as-value "{\"artifact_provides\":{\"a\":$v}}" "$untold it provides no rootfs-image.version"
		twice "{\"artifact_provides\":{$v:\"4.2.6 build 1\",$v:\"4.2.8 build 1600\"}}" "$untold its rootfs-image.version is not one text"
		number "{\"artifact_provides\":{$v:428}}" "$untold its rootfs-image.version is not one text"
		null "{\"artifact_provides\":{$v:null}}" "$untold its rootfs-image.version is not one text"
		list "{\"artifact_provides\":{$v:[\"4.2.8 build 1600\"]}}" "$untold its rootfs-image.version is not one text"
		object "{\"artifact_provides\":{$v:{}}}" "$untold its rootfs-image.version is not one text"
		escaped-quote "{\"artifact_provides\":{$v:\"4.2.8 build 1600\\\"\"}}" \
			"$untold its rootfs-image.version holds a quote, a backslash or a byte other than text"
		unicode-escape "{\"artifact_provides\":{$v:\"4.2.8\\u0020build 1600\"}}" \
			"$untold its rootfs-image.version holds a quote, a backslash or a byte other than text"
		name-form "{\"artifact_provides\":{$v:\"4.2.8+build.1600\"}}" "$newer"
		name-form-older-build "{\"artifact_provides\":{$v:\"4.2.7+build.1533\"}}" \
			"$refused 4.2.7 build 1533 is not newer than the installed 4.2.7 build 1534"
		name-form-text-minor "{\"artifact_provides\":{$v:\"4.2.7b+build.2\"}}" "0 version-gate: installing 4.2.7b build 2 over 4.2.7 build 1534"
		name-form-split-at-the-last "{\"artifact_provides\":{$v:\"4.2.6+build.9+build.1\"}}" \
			"$refused 4.2.6+build.9 build 1 is not newer than the installed 4.2.7 build 1534"
		name-form-build-not-a-number "{\"artifact_provides\":{$v:\"4.2.8+build.1600  (beta)\"}}" \
			"$untold its rootfs-image.version '4.2.8+build.1600  (beta)' is not VERSION+build.BUILD, the artifact-name form"
		name-form-build-too-big "{\"artifact_provides\":{$v:\"4.2.8+build.2147483648\"}}" \
			"1 version-info: not a software version: '4.2.8 build 2147483648': the build '2147483648' is larger than 2147483647 (expected installed, 4.2.7, 4.2.7 build 1534 or a full version text) version-gate: refused: the artifact's version '4.2.8+build.2147483648' cannot be compared with the installed 4.2.7 build 1534"
		four-numbers "{\"artifact_provides\":{$v:\"4.2.10.1\"}}" "0 version-gate: installing 4.2.10 build 1 over 4.2.7 build 1534"
		four-numbers-older-build "{\"artifact_provides\":{$v:\"4.2.7.1533\"}}" \
			"$refused 4.2.7 build 1533 is not newer than the installed 4.2.7 build 1534"
		four-numbers-dots "{\"artifact_provides\":{$v:\"4.2..7\"}}" \
			"1 version-info: not a software version: '4.2..7': the minor '.7' is neither a number nor a word such as 7b, 7-rc1 or rc1 (expected installed, 4.2.7, 4.2.7 build 1534 or a full version text) version-gate: refused: the artifact's version '4.2..7' cannot be compared with the installed 4.2.7 build 1534"
		five-numbers "{\"artifact_provides\":{$v:\"4.2.7.1535.1\"}}" \
			"$untold its rootfs-image.version '4.2.7.1535.1' has more than four numbers (four are FIRST.MAJOR.MINOR.BUILD)"
		no-header - "$untold the client wrote no payload header (/var/lib/mender/modules/v3/payloads/0000/tree/header/type-info)"
	)
	local dir i headers=()
	dir=$(new_case mender gate sample host)
	mkdir "$dir/headers"
	for ((i = 0; i < ${#table[@]}; i += 3)); do
		if [ "${table[i + 1]}" = - ]; then
			headers+=(-)
		else
			printf '%s\n' "${table[i + 1]}" >"$dir/headers/${table[i]}"
			headers+=("$dir/headers/${table[i]}")
		fi
	done
	run_case "$dir" mender gate $(($1 + 400)) "${headers[@]}"
	for ((i = 0; i < ${#table[@]}; i += 3)); do
		judge "mender version gate on a header: ${table[i]}" \
			"$(cat "$dir/gate-$((i / 3 + 1)).status" "$dir/gate-$((i / 3 + 1)).err" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')" "${table[i + 2]}"
	done
	# Its Download_Enter half where an earlier download left a header, in
	# each shell: its status and reason, what is left in the header's
	# folder (and a link's target, which stays)
	local kept="1 version-gate: refused: the payload header an earlier download left (/var/lib/mender/modules/v3/payloads/0000/tree/header/type-info) cannot be removed, and would be judged in place of this artifact's left: type-info"
	local leftovers=(
		none "0 left: no folder"
		file "0 left:"
		link "0 left: the link's target"
		folder "0 left:"
		read-only "$kept"
	) shell rows=()
	for shell in busybox dash bash; do
		for ((i = 0; i < ${#leftovers[@]}; i += 2)); do
			rows+=("$shell ${leftovers[i]}")
		done
	done
	dir=$(new_case mender gate-enter sample host)
	run_case "$dir" mender enter $(($1 + 450)) "${rows[@]}"
	for ((i = 0; i < ${#rows[@]}; i++)); do
		judge "mender version gate's Download_Enter in ${rows[i]% *} where an earlier download left: ${rows[i]#* }" \
			"$({ cat "$dir/enter-$((i + 1)).status" "$dir/enter-$((i + 1)).err" && echo left: && cat "$dir/enter-$((i + 1)).left"; } 2>&1 |
				tr '\n' ' ' | sed 's/ *$//')" \
			"${leftovers[i % (${#leftovers[@]} / 2) * 2 + 1]}"
	done
	gate_cases=$((${#table[@]} / 3 + ${#rows[@]}))
}
