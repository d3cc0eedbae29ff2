# The Mender client's cases, sourced by integrations_test.sh: the inventory
# that the real mender daemon sends, with integrations/mender's inventory
# script, to a stand-in server (mender_server.py) that records it; and,
# offline, an artifact installed with mender install, its provides and a
# depends on the artifact_name that version-mender-artifact-info keeps in
# step with /etc/version.

# The client's own state and scripts, on the case's tmpfs: the data store,
# the identity and inventory script directories, the configuration.
mender_setup() {
	mkdir -p /mnt/var-lib-upper /mnt/var-lib-work /mnt/identity /mnt/inventory /etc/mender
	# Debian's /var/lib/mender is a link to /data/mender: in an overlay of
	# /var/lib it becomes a directory of the case's own.
	mount -t overlay overlay -o lowerdir=/var/lib,upperdir=/mnt/var-lib-upper,workdir=/mnt/var-lib-work /var/lib &&
		rm /var/lib/mender && mkdir /var/lib/mender &&
		mount --bind /mnt/identity /usr/share/mender/identity &&
		mount --bind /mnt/inventory /usr/share/mender/inventory || return 1
	printf '#!/bin/sh\necho mac=52:54:00:12:34:56\n' >/usr/share/mender/identity/mender-device-identity
	chmod 755 /usr/share/mender/identity/mender-device-identity
	cp "$stage/share/mender/inventory/mender-inventory-version" /usr/share/mender/inventory/
	echo device_type=qev2 >/var/lib/mender/device_type
	cp "$work/mender-agent.pem" /var/lib/mender/mender-agent.pem
	cat >/etc/mender/mender.conf <<-CONF
		{
		  "ServerURL": "http://127.0.0.1:$1",
		  "InventoryPollIntervalSeconds": 1,
		  "UpdatePollIntervalSeconds": 60,
		  "RetryPollIntervalSeconds": 1,
		  "DBus": { "Enabled": false }
		}
	CONF
	# The firmware's own, which the boot-time script brings in step.
	echo artifact_name=firmware >/etc/mender/artifact_info
	version-mender-artifact-info >"$case_dir/artifact-info.out" 2>"$case_dir/artifact-info.err"
	echo $? >"$case_dir/artifact-info.status"
	cp /etc/mender/artifact_info "$case_dir/artifact_info" 2>/dev/null
	return 0
}

# mender_inside CASE inventory PORT: the inventory the daemon sends
# mender_inside CASE install PORT ARTIFACT...: each installed in turn, then
# the provides
mender_inside() {
	local case_dir=$1 mode=$2 port=$3 server daemon artifact
	shift 3
	mender_setup "$port" || return 1
	if [ "$mode" = inventory ]; then
		python3 "$here/mender_server.py" "$port" /tmp/inventory >"$case_dir/server.log" 2>&1 &
		server=$!
		mender daemon >"$case_dir/daemon.log" 2>&1 &
		daemon=$!
		for _ in $(seq 200); do
			[ -s /tmp/inventory ] && break
			sleep 0.05
		done
		kill "$daemon" "$server" 2>/dev/null
		wait "$daemon" "$server" 2>/dev/null
		head -1 /tmp/inventory >"$case_dir/inventory" 2>/dev/null
		/usr/share/mender/inventory/mender-inventory-version >"$case_dir/script.out" 2>"$case_dir/script.err"
	else
		: >"$case_dir/installs"
		for artifact; do
			timeout 30 mender install "$artifact" >"$case_dir/install.log" 2>&1
			echo "${artifact##*/}: $?" >>"$case_dir/installs"
		done
		timeout 30 mender show-provides >"$case_dir/provides" 2>>"$case_dir/install.log"
	fi
	[ ! -e /mnt/i ] || echo injected >>"$case_dir/inventory"
	return 0
}

# inventory_verdict CASE: the keys the inventory script gave, as the server
# got them (a repeated key is a list); of the client's own, artifact_name
# where it is not the software version's
inventory_verdict() {
	if grep -q injected "$1/inventory"; then
		echo "a command was injected"
		return
	fi
	[ -s "$1/inventory" ] || { echo "no inventory sent"; return; }
	python3 -c '
import json, sys
own = {"device_type", "mender_client_version", "mender_bootloader_integration",
       "kernel", "os", "hostname", "cpu_model", "mem_total_kB", "network_interfaces", "rootfs_type"}
attributes = json.loads(open(sys.argv[1]).read())
# artifact_name is the one the device started with: shown only where it is
# not the software version
print("; ".join("%s=%s" % (a["name"], a["value"]) for a in sorted(attributes, key=lambda a: a["name"])
                if a["name"] not in own and not (a["name"] == "artifact_name" and a["value"] != "firmware")))
' "$1/inventory"
}

mender_cases() {
	openssl genrsa -traditional -out "$work/mender-agent.pem" 3072 2>/dev/null ||
		{ echo "integrations: openssl cannot make the client's key" >&2; return 1; }
	[ -d "$work/devices/minor-hostile" ] ||
		device minor-hostile "$(version_line "4.2.7'\$(touch\${IFS}/mnt/i)'" 1)" "$sample_cmdline" "$sample_factory"
	device hardware-equals "$sample_version" "$sample_cmdline" "hw_version=QEV2=B3"
	device hardware-control-byte "$sample_version" "$sample_cmdline" "hw_version=QEV2$(printf '\033')[2J"
	device hardware-utf-8 "$sample_version" "$sample_cmdline" "hw_version=QEV2-$(printf '\302\233')B3"
	device minor-utf-8 "$(version_line "4.2.7$(printf '\303\251')" 1)" "$sample_cmdline" "$sample_factory"
	device boot-newline "$sample_version" "$(printf 'console=ttyS0 U-Boot: 2019.07 a 02/07/2019 b\n11:42:17)')" "$sample_factory"
	local sw="software_version=4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09); software_version_build=4.2.7 build 1534; software_version_short=4.2.7"
	local table=(
		sample "boot_loader_version=2019.07; hardware_version=QEV2-B3; $sw"
		no-versions "boot_loader_version=--; hardware_version=--; $sw"
		version-unreadable "artifact_name=firmware; boot_loader_version=2019.07; hardware_version=QEV2-B3"
		minor-hostile "boot_loader_version=2019.07; hardware_version=QEV2-B3; software_version=4.2.7'\$(touch\${IFS}/mnt/i)' build 1[3fa2c91] (2019-06-21 14:05:09); software_version_build=4.2.7'\$(touch\${IFS}/mnt/i)' build 1; software_version_short=4.2.7'\$(touch\${IFS}/mnt/i)'"
		hardware-equals "boot_loader_version=2019.07; hardware_version=QEV2=B3; $sw"
		hardware-control-byte "boot_loader_version=2019.07; $sw"
		hardware-utf-8 "boot_loader_version=2019.07; $sw"
		minor-utf-8 "artifact_name=firmware; boot_loader_version=2019.07; hardware_version=QEV2-B3"
		boot-newline "boot_loader_version=2019.07; hardware_version=QEV2-B3; $sw"
	)
	local i port=$((20000 + $$ % 20000)) dirs=()
	# Judged: each inventory row, the script's output, the known-bad case
	# and the four of artifact_info, install and depends.
	expect_cases $((${#table[@]} / 2 + 1 + 1 + 4))
	for ((i = 0; i < ${#table[@]}; i += 2)); do
		dirs+=("$(new_case mender "${table[i]}" "${table[i]}" host)")
		parallel run_case "${dirs[-1]}" mender inventory $((port + i))
	done

	# Artifacts: a script module, installed offline
	local artifacts=$work/artifacts
	mkdir -p "$artifacts"
	printf '#!/bin/sh\necho "$0" >>/mnt/out/installed\n' >"$artifacts/payload" # the script module runs it
	# artifact NAME [mender-artifact options]: NAME.mender for qev2
	artifact() {
		mender-artifact write module-image -T script -t qev2 -n "$1" -o "$artifacts/${1// /_}.mender" \
			-f "$artifacts/payload" "${@:2}" >/dev/null
	}
	artifact "4.2.8 build 1600" --provides "software.version:4.2.8 build 1600" &&
		artifact "depends on the running software" --artifact-name-depends "4.2.7 build 1534" &&
		artifact "depends on another software" --artifact-name-depends "4.2.6 build 1" ||
		{ echo "integrations: mender-artifact cannot write the artifacts" >&2; return 1; }
	local install_dir depends_dir other_dir
	install_dir=$(new_case mender install sample host)
	parallel run_case "$install_dir" mender install $((port + 100)) "$artifacts/4.2.8_build_1600.mender"
	depends_dir=$(new_case mender depends sample host)
	parallel run_case "$depends_dir" mender install $((port + 101)) "$artifacts/depends_on_the_running_software.mender"
	other_dir=$(new_case mender depends-other sample host)
	parallel run_case "$other_dir" mender install $((port + 102)) "$artifacts/depends_on_another_software.mender"
	all_run

	echo "-- Mender client $(dpkg-query -W -f='${Version}' mender-client): the inventory the daemon sends"
	for ((i = 0; i < ${#table[@]}; i += 2)); do
		judge "mender inventory on ${table[i]}" "$(inventory_verdict "${dirs[i / 2]}")" "${table[i + 1]}"
	done
	judge "mender inventory script on sample, as it prints it" "$(cat "${dirs[0]}/script.out")" "$(cat "$here/sample/inventory")"
	# the known-bad case: the inventory of a device whose version cannot be
	# read, expected as the sample's
	judge "mender inventory on version-unreadable, expected as on sample" "$(inventory_verdict "${dirs[2]}")" "known-bad: ${table[1]}"
	echo "-- Mender client: artifact_info, install, provides and depends"
	judge "mender artifact_info from /etc/version" "$(cat "$install_dir/artifact_info")" "artifact_name=4.2.7 build 1534"
	judge "mender install, then its provides" "$(cat "$install_dir/installs") | $(tr '\n' ';' <"$install_dir/provides")" \
		"4.2.8_build_1600.mender: 0 | artifact_name=4.2.8 build 1600;rootfs-image.script.version=4.2.8 build 1600;software.version=4.2.8 build 1600;"
	judge "mender depends on the running software" "$(cat "$depends_dir/installs")" "depends_on_the_running_software.mender: 0"
	judge "mender depends on another software" "$(cat "$other_dir/installs")" "depends_on_another_software.mender: 1"
}
