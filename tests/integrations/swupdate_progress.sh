# A SWUpdate update beside a client of its progress interface, sourced by
# integrations_test.sh inside a case's namespaces (swupdate.sh's
# progress_cases): swupdate-progress -e, as a device's agent that tells a
# server, is given the update's result. SWUpdate runs as in the other
# cases (swupdate_install), on /etc/hwrevision "qev2 QEV2-B3".

# shellcheck source=swupdate.sh
source "$here/swupdate.sh"

# swupdate_progress_inside CASE SWU: the result the client was given, and
# the files the update wrote
swupdate_progress_inside() {
	local case_dir=$1 progress
	printf 'qev2 QEV2-B3\n' >/etc/hwrevision
	printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>%s/result\n' "$case_dir" >/tmp/result.sh
	chmod 755 /tmp/result.sh
	swupdate-progress -w -e /tmp/result.sh >/dev/null 2>&1 &
	progress=$!
	swupdate_install "$case_dir" "$2"
	ls /mnt/out >"$case_dir/installed"
	for _ in $(seq 100); do
		[ ! -s "$case_dir/result" ] || break
		sleep 0.05
	done
	kill "$progress"
	wait "$progress" 2>/dev/null
	return 0
}
