# RAUC's cases, sourced by integrations_test.sh: bundles whose
# install-check hook is integrations/rauc/install-check, on a system whose
# variant is the device's hardware version (integrations/rauc/system-info).
# The system has two raw slots, 1 MiB files on the case's tmpfs, and boots
# from A: an installed bundle is in slot B. rauc install talks to the RAUC
# service over D-Bus; each case starts its own bus daemon and service, and
# ends them by their ids.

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
	timeout 30 rauc install "$2" >"$case_dir/install.log" 2>&1
	echo $? >"$case_dir/install.status"
	head -c 64 /mnt/slots/b | tr -d '\0' | head -1 >"$case_dir/slot-b"
	[ ! -e /mnt/i ] || echo injected >>"$case_dir/slot-b"
	kill "$service" "$bus" 2>/dev/null
	wait "$service" "$bus" 2>/dev/null
	return 0
}

# bundle NAME COMPATIBLE VERSION HARDWARE: NAME.raucb, signed with the run's
# certificate, with the hook, listing HARDWARE (none where -) and holding
# an image for any hardware and one for the variant QEV2-B3
bundle() {
	local dir=$work/bundles/$1
	mkdir -p "$dir"
	cp "$stage/share/libversion/rauc/install-check" "$dir/install-check"
	[ "$4" = - ] || printf '%s\n' "$4" | tr ' ' '\n' >"$dir/hardware-versions"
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

# rauc_verdict CASE: installed (and which image), or rejected and the reason
rauc_verdict() {
	if grep -q injected "$1/slot-b"; then
		echo "a command was injected"
	elif [ "$(cat "$1/install.status")" = 0 ]; then
		echo "installed: $(cat "$1/slot-b")"
	else
		echo "rejected: $(sed -n 's/.*Hook returned: //p' "$1/install.log" | head -1)"
	fi
}

rauc_cases() {
	device b4 "$sample_version" "$sample_cmdline" "hw_version=QEV2-B4"
	device hardware-hostile "$sample_version" "$sample_cmdline" "hw_version=QEV2-B3=x$(printf '\033')[2J"
	[ -d "$work/devices/minor-hostile" ] ||
		device minor-hostile "$(version_line "4.2.7'\$(touch\${IFS}/mnt/i)'" 1)" "$sample_cmdline" "$sample_factory"
	local table=(
		# name device compatible version hardware expected
		newer sample qev2 4.2.8 "QEV2-B1 QEV2-B3" "installed: image for QEV2-B3, newer"
		newer-build sample qev2 "4.2.7 build 1535" QEV2-B3 "installed: image for QEV2-B3, newer-build"
		newer-any-hardware sample qev2 4.2.8 - "installed: image for QEV2-B3, newer-any-hardware"
		variant-other-hardware b4 qev2 4.2.8 "QEV2-B3 QEV2-B4" "installed: image for any hardware, variant-other-hardware"
		hardware-natural-order sample qev2 4.2.8 QEV2-B03 "installed: image for QEV2-B3, hardware-natural-order"
		older sample qev2 4.2.6 QEV2-B3 "rejected: rejected: the bundle's version 4.2.6 is not newer than the installed 4.2.7 build 1534"
		equal sample qev2 "4.2.7 build 1534" QEV2-B3 "rejected: rejected: the bundle's version 4.2.7 build 1534 is not newer than the installed 4.2.7 build 1534"
		other-compatible sample qev3 4.2.8 QEV2-B3 "rejected: rejected: the bundle is for 'qev3', this system is 'qev2'"
		unlisted-hardware sample qev2 4.2.8 "QEV2-B1 QEV2-B2" "rejected: rejected: the bundle is for the hardware QEV2-B1 QEV2-B2, this device is QEV2-B3"
		board-without-versions no-versions qev2 4.2.8 QEV2-B3 "rejected: rejected: this board has no hardware version; the bundle is for QEV2-B3"
		hardware-hostile hardware-hostile qev2 4.2.8 QEV2-B3 "rejected: rejected: the bundle is for the hardware QEV2-B3, this device is QEV2-B3=x\\x1b[2J"
		no-version-text sample qev2 4.2.x QEV2-B3 "rejected: rejected: cannot tell whether the bundle's version '4.2.x' is newer than the installed 4.2.7 build 1534"
		version-command sample qev2 "4.2.8\$(touch /mnt/i)" QEV2-B3 "rejected: rejected: cannot tell whether the bundle's version '4.2.8\$(touch /mnt/i)' is newer than the installed 4.2.7 build 1534"
		version-newline sample qev2 '4.2.8\nx' QEV2-B3 "rejected: rejected: cannot tell whether the bundle's version '4.2.8?x' is newer than the installed 4.2.7 build 1534"
		version-unreadable version-unreadable qev2 4.2.8 QEV2-B3 "rejected: rejected: the installed software version cannot be read"
		installed-hostile minor-hostile qev2 4.2.8 QEV2-B3 "installed: image for QEV2-B3, installed-hostile"
		hardware-pattern sample qev2 4.2.8 "QEV2-B?" "rejected: rejected: the bundle is for the hardware QEV2-B?, this device is QEV2-B3"
		# the known-bad case: an older bundle, expected installed
		known-bad-older sample qev2 4.2.6 QEV2-B3 "known-bad: installed: image for QEV2-B3, known-bad-older"
	)
	local i dirs=()
	expect_cases $((${#table[@]} / 6))
	for ((i = 0; i < ${#table[@]}; i += 6)); do
		bundle "${table[i]}" "${table[i + 2]}" "${table[i + 3]}" "${table[i + 4]}" ||
			{ echo "integrations: cannot make ${table[i]}.raucb" >&2; return 1; }
		dirs+=("$(new_case rauc "${table[i]}" "${table[i + 1]}" host)")
		parallel run_case "${dirs[-1]}" rauc "$work/bundles/${table[i]}.raucb"
	done
	all_run
	echo "-- RAUC $(dpkg-query -W -f='${Version}' rauc): install-check and the hardware as the variant"
	for ((i = 0; i < ${#table[@]}; i += 6)); do
		judge "rauc ${table[i]}" "$(rauc_verdict "${dirs[i / 6]}")" "${table[i + 5]}"
	done
}
