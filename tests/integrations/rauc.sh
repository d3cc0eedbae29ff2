# RAUC's cases, sourced by integrations_test.sh: bundles whose
# install-check hook is integrations/rauc/install-check, on a system whose
# variant is the device's hardware version (integrations/rauc/system-info).
# The system has two raw slots, 1 MiB files on the case's tmpfs, and boots
# from A: an installed bundle is in slot B. rauc install talks to the RAUC
# service over D-Bus; each case starts its own bus daemon and service, and
# ends them by their ids. The hook and the handler run in busybox sh, as
# on the device.

# shellcheck source=tool_faults.sh
source "$here/tool_faults.sh"

# The permissive bus of a case: whatever connects may own and call.
rauc_bus_config() {
	cat <<-CONFIG
		<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
		 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
		<busconfig>
		  <type>system</type>
		  <listen>unix:path=/run/dbus/system_bus_socket</listen>
		  <auth>EXTERNAL</auth>
		  <policy context="default">
		    <allow user="*"/>
		    <allow own="*"/>
		    <allow send_destination="*" eavesdrop="true"/>
		    <allow receive_sender="*"/>
		  </policy>
		</busconfig>
	CONFIG
}

# rauc_inside CASE BUNDLE: in the namespace, the bus, the service, then
# rauc install BUNDLE; what it printed, its status and slot B's first line
rauc_inside() {
	local case_dir=$1 bus service
	device_shell || return 1
	sh --help 2>&1 | sed -n 1p | cut -d' ' -f1 >"$case_dir/shell"
	# shellcheck source=/dev/null
	[ ! -f "$case_dir/environment" ] || . "$case_dir/environment"
	mkdir -p /run/dbus /mnt/slots /etc/rauc
	rauc_bus_config >/tmp/bus.conf
	dd if=/dev/zero of=/mnt/slots/a bs=1M count=1 status=none
	dd if=/dev/zero of=/mnt/slots/b bs=1M count=1 status=none
	cat >/etc/rauc/system.conf <<-CONF
		[system]
		compatible=qev2
		bootloader=noop
		data-directory=/mnt/rauc-data

		[keyring]
		path=$work/cert.pem

		$(grep -v '^#' "$stage/share/libversion/rauc/system.conf")

		[slot.rootfs.0]
		device=/mnt/slots/a
		type=raw
		bootname=A

		[slot.rootfs.1]
		device=/mnt/slots/b
		type=raw
		bootname=B
	CONF
	dbus-daemon --config-file=/tmp/bus.conf --nofork --nopidfile >/tmp/bus.log 2>&1 &
	bus=$!
	for _ in $(seq 100); do [ -S /run/dbus/system_bus_socket ] && break; sleep 0.05; done
	# A file named as the device's hardware where the hook runs: a listed
	# pattern must not be expanded into it.
	mkdir /tmp/cwd && : >/tmp/cwd/QEV2-B3 && cd /tmp/cwd || return 1
	rauc service -c /etc/rauc/system.conf --override-boot-slot=A >"$case_dir/service.log" 2>&1 &
	service=$!
	for _ in $(seq 100); do
		rauc status >/dev/null 2>&1 && break
		sleep 0.05
	done
	rauc status --output-format=shell >"$case_dir/rauc-status" 2>&1
	timeout 30 rauc install "$2" >"$case_dir/install.log" 2>&1
	echo $? >"$case_dir/install.status"
	head -c 64 /mnt/slots/b | tr -d '\0' | sed -n 1p >"$case_dir/slot-b"
	[ ! -e /mnt/i ] || echo injected >>"$case_dir/slot-b"
	kill "$service" "$bus" 2>/dev/null
	wait "$service" "$bus" 2>/dev/null
	return 0
}

# bundle NAME COMPATIBLE VERSION HARDWARE: NAME.raucb, signed with the run's
# certificate, with the hook, listing HARDWARE (none where -; a line for
# each word, printf's escapes of %b taken) and holding an image for any
# hardware and one for the variant QEV2-B3
bundle() {
	local dir=$work/bundles/$1
	mkdir -p "$dir"
	cp "$stage/share/libversion/rauc/install-check" "$dir/install-check"
	[ "$4" = - ] || printf '%b\n' "$4" | tr ' ' '\n' >"$dir/hardware-versions"
	echo "image for any hardware, $1" >"$dir/rootfs-any.img"
	echo "image for QEV2-B3, $1" >"$dir/rootfs-b3.img"
	{
		printf '[update]\ncompatible=%s\nversion=%s\n\n' "$2" "$3"
		printf '[bundle]\nformat=plain\n\n'
		printf '[hooks]\nfilename=install-check\nhooks=install-check\n\n'
		printf '[image.rootfs]\nfilename=rootfs-any.img\n\n'
		printf '[image.rootfs.QEV2-B3]\nfilename=rootfs-b3.img\n'
	} >"$dir/manifest.raucm"
	rauc bundle --cert="$work/cert.pem" --key="$work/key.pem" "$dir" "$dir.raucb" >"$dir.log" 2>&1 ||
		{ cat "$dir.log" >&2; return 1; }
}

# rauc_verdict CASE: installed (and which image), or rejected and the
# reason; then the system's variant, as rauc status shows it
rauc_verdict() {
	local variant
	variant=$(sed -n "s/^RAUC_SYSTEM_VARIANT=//p" "$1/rauc-status")
	if grep -q injected "$1/slot-b"; then
		echo "a command was injected"
	elif [ "$(cat "$1/install.status")" = 0 ]; then
		echo "installed: $(cat "$1/slot-b"); variant $variant"
	else
		echo "rejected: $(sed -n 's/.*Hook returned: //p' "$1/install.log" | sed -n 1p); variant $variant"
	fi
}

rauc_cases() {
	device b4 "$sample_version" "$sample_cmdline" "hw_version=QEV2-B4"
	device b03 "$sample_version" "$sample_cmdline" "hw_version=QEV2-B03"
	device hardware-hostile "$sample_version" "$sample_cmdline" "hw_version=QEV2-B3=x$(printf '\033')[2J"
	device hardware-blank-end "$sample_version" "$sample_cmdline" "hw_version=QEV2-B3 "
	device hardware-two-blanks "$sample_version" "$sample_cmdline" "hw_version=QEV2  B3"
	device hardware-unreadable "$sample_version" "$sample_cmdline" "board_type=qev2"
	[ -d "$work/devices/minor-hostile" ] ||
		device minor-hostile "$(version_line "4.2.7'\$(touch\${IFS}/mnt/i)'" 1)" "$sample_cmdline" "$sample_factory"
	local b3="variant 'QEV2-B3'" none="variant ''" cannot="cannot tell whether the bundle's version"
	local expected_form="(expected installed, 4.2.7, 4.2.7 build 1534 or a full version text)"
	local table=(
		# name device compatible version hardware expected
		newer sample qev2 4.2.8 "QEV2-B1 QEV2-B3" "installed: image for QEV2-B3, newer; $b3"
		newer-build sample qev2 "4.2.7 build 1535" QEV2-B3 "installed: image for QEV2-B3, newer-build; $b3"
		newer-any-hardware sample qev2 4.2.8 - "installed: image for QEV2-B3, newer-any-hardware; $b3"
		variant-other-hardware b4 qev2 4.2.8 "QEV2-B3 QEV2-B4" "installed: image for any hardware, variant-other-hardware; variant 'QEV2-B4'"
		# the hook matches the hardware as the variant does, byte for byte
		hardware-listed-padded sample qev2 4.2.8 QEV2-B03 "rejected: rejected: the bundle is for the hardware QEV2-B03, this device is QEV2-B3; $b3"
		hardware-device-padded b03 qev2 4.2.8 QEV2-B3 "rejected: rejected: the bundle is for the hardware QEV2-B3, this device is QEV2-B03; variant 'QEV2-B03'"
		hardware-keyword sample qev2 4.2.8 hardware "rejected: rejected: the bundle is for the hardware hardware, this device is QEV2-B3; $b3"
		hardware-crlf sample qev2 4.2.8 'QEV2-B1\r QEV2-B3\r' "installed: image for QEV2-B3, hardware-crlf; $b3"
		hardware-nul b4 qev2 4.2.8 'QEV2-B\0 4' "rejected: rejected: the list of hardware versions holds a byte that is no printable ASCII; variant 'QEV2-B4'"
		hardware-blank-end hardware-blank-end qev2 4.2.8 QEV2-B3 "rejected: rejected: the bundle is for the hardware QEV2-B3, this device is QEV2-B3 ; $none"
		hardware-two-blanks hardware-two-blanks qev2 4.2.8 QEV2-B3 "rejected: rejected: the bundle is for the hardware QEV2-B3, this device is QEV2  B3; $none"
		older sample qev2 4.2.6 QEV2-B3 "rejected: rejected: the bundle's version 4.2.6 is not newer than the installed 4.2.7 build 1534; $b3"
		equal sample qev2 "4.2.7 build 1534" QEV2-B3 "rejected: rejected: the bundle's version 4.2.7 build 1534 is not newer than the installed 4.2.7 build 1534; $b3"
		# four numbers are FIRST.MAJOR.MINOR.BUILD
		four-numbers-newer-build sample qev2 4.2.7.1535 QEV2-B3 "installed: image for QEV2-B3, four-numbers-newer-build; $b3"
		four-numbers-equal sample qev2 4.2.7.1534 QEV2-B3 "rejected: rejected: the bundle's version 4.2.7.1534 is not newer than the installed 4.2.7 build 1534; $b3"
		four-numbers-older-build sample qev2 4.2.7.1000 QEV2-B3 "rejected: rejected: the bundle's version 4.2.7.1000 is not newer than the installed 4.2.7 build 1534; $b3"
		five-numbers sample qev2 4.2.7.1534.1 QEV2-B3 "rejected: rejected: the bundle's version 4.2.7.1534.1 has more than four numbers (four are FIRST.MAJOR.MINOR.BUILD); $b3"
		four-numbers-out-of-range sample qev2 4.2.7.2147483648 QEV2-B3 "rejected: rejected: $cannot '4.2.7.2147483648' is newer than the installed 4.2.7 build 1534 (version-info: not a software version: '4.2.7 build 2147483648': the build '2147483648' is larger than 2147483647 $expected_form); $b3"
		other-compatible sample qev3 4.2.8 QEV2-B3 "rejected: rejected: the bundle is for 'qev3', this system is 'qev2'; $b3"
		unlisted-hardware sample qev2 4.2.8 "QEV2-B1 QEV2-B2" "rejected: rejected: the bundle is for the hardware QEV2-B1 QEV2-B2, this device is QEV2-B3; $b3"
		hardware-unreadable hardware-unreadable qev2 4.2.8 QEV2-B3 "rejected: rejected: the hardware version of this device cannot be read (version-info: cannot read the hardware version: the factory settings cannot be read, or hold a record of another format (the system log says which)); $none"
		no-version sample qev2 "" QEV2-B3 "rejected: rejected: the bundle names no version; $b3"
		board-without-versions no-versions qev2 4.2.8 QEV2-B3 "rejected: rejected: this board has no hardware version; the bundle is for QEV2-B3; $none"
		hardware-hostile hardware-hostile qev2 4.2.8 QEV2-B3 "rejected: rejected: the bundle is for the hardware QEV2-B3, this device is QEV2-B3=x?[2J; $none"
		no-version-text sample qev2 4.2.x QEV2-B3 "rejected: rejected: $cannot '4.2.x' is newer than the installed 4.2.7 build 1534 (version-info: not a software version: '4.2.x': the minor 'x' is neither a number nor a word such as 7b, 7-rc1 or rc1 $expected_form); $b3"
		version-command sample qev2 "4.2.8\$(touch /mnt/i)" QEV2-B3 "rejected: rejected: $cannot '4.2.8\$(touch /mnt/i)' is newer than the installed 4.2.7 build 1534 (version-info: not a software version: '4.2.8\$(touch /mnt/i)': the minor '8\$(touch /mnt/i)' is neither a number nor a word such as 7b, 7-rc1 or rc1 $expected_form); $b3"
		version-newline sample qev2 '4.2.8\nrejected: forged' QEV2-B3 "rejected: rejected: $cannot '4.2.8?rejected: forged' is newer than the installed 4.2.7 build 1534 (version-info: not a software version: '4.2.8\\x0arejected: forged': the minor '8\\x0arejected: forged' is neither a number nor a word such as 7b, 7-rc1 or rc1 $expected_form); $b3"
		version-backslash-c sample qev2 '4.2.8\\cx' QEV2-B3 "rejected: rejected: $cannot '4.2.8\\cx' is newer than the installed 4.2.7 build 1534 (version-info: not a software version: '4.2.8\\\\cx': the minor '8\\\\cx' is neither a number nor a word such as 7b, 7-rc1 or rc1 $expected_form); $b3"
		version-unreadable version-unreadable qev2 4.2.8 QEV2-B3 "rejected: rejected: the installed software version cannot be read (version-info: cannot read the software version: /etc/version: Is a directory); $b3"
		installed-hostile minor-hostile qev2 4.2.8 QEV2-B3 "installed: image for QEV2-B3, installed-hostile; $b3"
		hardware-pattern sample qev2 4.2.8 "QEV2-B?" "rejected: rejected: the bundle is for the hardware QEV2-B?, this device is QEV2-B3; $b3"
		# version-info missing, failing or cut short: nothing is taken from
		# the environment (VERSION_HW=FORGED ...)
		tool-missing sample:missing qev2 4.2.8 - "rejected: rejected: the installed software version cannot be read (/mnt/rauc/bundle/install-check: line 94: version-info: not found); $none"
		tool-short sample:short qev2 4.2.8 QEV2-B3 "rejected: rejected: the hardware version of this device cannot be read (version-info gave no versions or stopped short); $none"
		tool-torn sample:torn qev2 4.2.8 QEV2-B3 "rejected: rejected: the hardware version of this device cannot be read (version-info gave no versions or stopped short); $none"
		tool-killed sample:killed qev2 4.2.8 QEV2-B3 "rejected: rejected: the hardware version of this device cannot be read (version-info gave no versions or stopped short); $none"
		# the known-bad case: an older bundle, expected installed
		known-bad-older sample qev2 4.2.6 QEV2-B3 "known-bad: installed: image for QEV2-B3, known-bad-older; $b3"
	)
	local sw="4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)" fifo="/etc/version: not a regular file (a FIFO, a device or a socket)"
	local no_versions="version-info gave no versions or stopped short"
	local all_shells="busybox dash bash"
	local alone=(
		# name shells device command expected (alone_cases)
		# a --shell output cut at any byte, within the hardware's value too
		# (QEV2'B3 cut after 'QEV2' is valid shell): never a variant, never
		# a listed hardware matched
		system-info-cut "$all_shells" hardware-quote:cut "piece rauc-system-info" "whole: RAUC_SYSTEM_VERSION=$sw/RAUC_SYSTEM_VARIANT=QEV2'B3/status 0; cut: rauc-system-info: no version and no variant: $no_versions/status 0"
		hook-cut "$all_shells" hardware-quote:cut "hook 4.2.8 \"QEV2 QEV2'B3\"" "whole: status 0; cut: rejected: the hardware version of this device cannot be read ($no_versions)/status 10"
		# a FIFO for /etc/version is refused at once, the rest read
		system-info-version-fifo "$all_shells" version-fifo "piece rauc-system-info" "rauc-system-info: no version: the software version cannot be read (version-info: cannot read the software version: $fifo)/RAUC_SYSTEM_VARIANT=QEV2-B3/status 0"
		hook-version-fifo busybox version-fifo "hook 4.2.8 -" "rejected: the installed software version cannot be read (version-info: cannot read the software version: $fifo)/status 10"
		# an empty hardware version, and a record of --, which reads as a
		# board without one
		system-info-hardware-empty "$all_shells" hardware-empty "piece rauc-system-info" "RAUC_SYSTEM_VERSION=$sw/rauc-system-info: no variant: the hardware version is empty/status 0"
		hook-hardware-empty busybox hardware-empty "hook 4.2.8 QEV2-B3" "rejected: the hardware version of this device is empty; the bundle is for QEV2-B3/status 10"
		system-info-hardware-dashes busybox hardware-dashes "piece rauc-system-info" "RAUC_SYSTEM_VERSION=$sw/rauc-system-info: no variant: this board has no hardware version/status 0"
		# RAUC does not start where its handler fails: the status is 0 even
		# where the reason for a line left out cannot be written
		system-info-stderr-full "$all_shells" no-versions "piece rauc-system-info 2>/dev/full" "RAUC_SYSTEM_VERSION=$sw/status 0"
		# RAUC_SYSTEM_VERSION is one line of printable ASCII, or none
		system-info-software-escape "busybox dash" software-escape "piece rauc-system-info" "rauc-system-info: no version: the software version holds a byte other than printable ASCII, or a blank at either end/RAUC_SYSTEM_VARIANT=QEV2-B3/status 0"
	)
	local i dirs=()
	# Judged: each row, the shell they ran in, what RAUC made of the
	# handler's lines, the tables of the pieces alone
	expect_cases $((${#table[@]} / 6 + 2 + $(rauc_alone_cases --count) + $(alone_cases rauc --count "${alone[@]}")))
	for ((i = 0; i < ${#table[@]}; i += 6)); do
		bundle "${table[i]}" "${table[i + 2]}" "${table[i + 3]}" "${table[i + 4]}" ||
			{ echo "integrations: cannot make ${table[i]}.raucb" >&2; return 1; }
		dirs+=("$(faulty_case rauc "${table[i]}" "${table[i + 1]}" host)")
		parallel run_case "${dirs[-1]}" rauc "$work/bundles/${table[i]}.raucb"
	done
	all_run
	echo "-- RAUC $(dpkg-query -W -f='${Version}' rauc): install-check and the hardware as the variant"
	for ((i = 0; i < ${#table[@]}; i += 6)); do
		judge "rauc ${table[i]}" "$(rauc_verdict "${dirs[i / 6]}")" "${table[i + 5]}"
	done
	local shells
	shells=$(for dir in "${dirs[@]}"; do device_shell_verdict "$dir"; done | sort | uniq -c | sed 's/^ *[0-9]* //')
	judge "every RAUC case in busybox sh" "$shells" BusyBox
	# RAUC 1.8 knows no RAUC_SYSTEM_VERSION: it says so, and takes the rest
	judge "rauc $(dpkg-query -W -f='${Version}' rauc) takes the handler's lines as they are" \
		"$(sed -n 's/.*\(Ignoring unknown variable .*\)/\1/p' "${dirs[0]}/service.log" | sort -u | tr '\n' /)$(rauc_verdict "${dirs[0]}")" \
		"Ignoring unknown variable RAUC_SYSTEM_VERSION/installed: image for QEV2-B3, newer; $b3"
	rauc_alone_cases
	alone_cases rauc "${alone[@]}"
}

# The pieces alone, run as RAUC runs them, in the device's busybox sh and
# in dash: the handler's reasons, which RAUC drops (it keeps only the
# RAUC_ lines of what a handler prints), and the hook's reasons where
# dash's echo would cut or forge them, and all it prints (RAUC shows its
# last line only). The hook runs for install-check, or for the hook point
# after the @ (RAUC calls the bundle's one hook file for its slot hooks
# too); where the row gives a list, from a directory with a blank in its
# name (as a bundle unpacked by hand to try its hook), a hardware-versions
# file of the list beside it. Each verdict: what the piece printed (stdout
# and stderr), lines joined by /, and its status.
rauc_alone_cases() {
	local count=${1:-}
	local unreadable="version-info: cannot read the hardware version: the factory settings cannot be read, or hold a record of another format (the system log says which)"
	local cannot="rejected: cannot tell whether the bundle's version"
	local version="RAUC_SYSTEM_VERSION=4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)"
	local not_version="is neither a number nor a word such as 7b, 7-rc1 or rc1 (expected installed, 4.2.7, 4.2.7 build 1534 or a full version text)"
	local table=(
		# name shell device piece RAUC_MF_VERSION list expected
		system-info busybox sample system-info - - "$version/RAUC_SYSTEM_VARIANT=QEV2-B3/status 0"
		system-info-in-dash dash sample system-info - - "$version/RAUC_SYSTEM_VARIANT=QEV2-B3/status 0"
		system-info-no-versions busybox no-versions system-info - - "$version/rauc-system-info: no variant: this board has no hardware version/status 0"
		system-info-unreadable busybox hardware-unreadable system-info - - "$version/rauc-system-info: no variant: the hardware version cannot be read ($unreadable)/status 0"
		system-info-hostile busybox hardware-hostile system-info - - "$version/rauc-system-info: no variant: the hardware version holds a byte other than printable ASCII or a blank/status 0"
		system-info-blank-end busybox hardware-blank-end system-info - - "$version/rauc-system-info: no variant: the hardware version holds a byte other than printable ASCII or a blank/status 0"
		system-info-tool-missing busybox sample:missing system-info - - "rauc-system-info: no version and no variant: version-info gave no versions or stopped short/status 0"
		system-info-tool-short busybox sample:short system-info - - "rauc-system-info: no version and no variant: version-info gave no versions or stopped short/status 0"
		system-info-tool-torn busybox sample:torn system-info - - "rauc-system-info: no version and no variant: version-info gave no versions or stopped short/status 0"
		hook-backslash-in-dash dash sample install-check '4.2.8\cx' - "$cannot '4.2.8\cx' is newer than the installed 4.2.7 build 1534 (version-info: not a software version: '4.2.8\\\\cx': the minor '8\\\\cx' $not_version)/status 10"
		hook-escaped-newline-in-dash dash sample install-check '4.2.8\nrejected: forged' - "$cannot '4.2.8\nrejected: forged' is newer than the installed 4.2.7 build 1534 (version-info: not a software version: '4.2.8\\\\nrejected: forged': the minor '8\\\\nrejected: forged' $not_version)/status 10"
		# a slot's hook point: nothing to check, whatever the manifest says
		hook-slot-post-install busybox sample install-check@slot-post-install 4.2.6 - "status 0"
		hook-listed-hardware busybox sample install-check 4.2.8 "QEV2-B1 QEV2-B3" "status 0"
		hook-unlisted-hardware busybox sample install-check 4.2.8 "QEV2-B1 QEV2-B2" "rejected: the bundle is for the hardware QEV2-B1 QEV2-B2, this device is QEV2-B3/status 10"
		# bash (not as sh) splits a redirection's word: the list's path, with
		# its blank, must stay one word
		hook-listed-hardware-in-bash bash sample install-check 4.2.8 "QEV2-B1 QEV2-B3" "status 0"
		hook-hardware-not-ascii-in-bash bash sample install-check 4.2.8 "QEV2-B3 QEV2-$(printf '\303\251')" "rejected: the list of hardware versions holds a byte that is no printable ASCII/status 10"
	)
	[ "$count" != --count ] || { echo $((${#table[@]} / 7)); return; }
	local i dir dirs=()
	for ((i = 0; i < ${#table[@]}; i += 7)); do
		dir=$(faulty_case rauc-alone "${table[i]}" "${table[i + 2]}" host)
		dirs+=("$dir")
		(
			# shellcheck source=/dev/null
			[ ! -f "$dir/environment" ] || . "$dir/environment"
			export PATH="$dir/bin:$PATH" RAUC_MF_COMPATIBLE=qev2 RAUC_SYSTEM_COMPATIBLE=qev2 RAUC_MF_VERSION="${table[i + 4]}"
			local piece=$stage/share/libversion/rauc/install-check hook_point=install-check
			case ${table[i + 3]} in
			system-info) piece=$stage/libexec/libversion/rauc-system-info ;;
			*@*) hook_point=${table[i + 3]#*@} ;;
			esac
			if [ "${table[i + 5]}" != - ]; then
				mkdir "$dir/a bundle" && cp "$piece" "$dir/a bundle/" &&
					printf '%s\n' "${table[i + 5]}" >"$dir/a bundle/hardware-versions" || exit 1
				piece="$dir/a bundle/${piece##*/}"
			fi
			local shell=(busybox sh)
			case ${table[i + 1]} in dash | bash) shell=("${table[i + 1]}") ;; esac
			timeout 30 "${shell[@]}" "$piece" "$hook_point" >"$dir/said" 2>&1
			echo "status $?" >>"$dir/said"
		) || return 1
	done
	echo "-- RAUC: the hook and the handler alone, in busybox sh, dash and bash"
	for ((i = 0; i < ${#table[@]}; i += 7)); do
		judge "rauc ${table[i + 3]%@*} ${table[i]}" "$(tr '\n' / <"${dirs[i / 7]}/said" | sed 's|/$||')" "${table[i + 6]}"
	done
}
