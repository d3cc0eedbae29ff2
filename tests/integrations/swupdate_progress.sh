# A SWUpdate run beside a client of its progress interface, sourced by
# integrations_test.sh inside a case's namespaces (swupdate.sh's
# progress_cases): swupdate-progress -e, as a device's agent that tells a
# server, is given the run's result. The hardware revision is given on the
# command line.

# swupdate_progress_inside CASE SWU: the result the client was given, and
# the files the run wrote
swupdate_progress_inside() {
	local case_dir=$1 progress
	printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>%s/result\n' "$case_dir" >/tmp/result.sh
	chmod 755 /tmp/result.sh
	swupdate-progress -w -e /tmp/result.sh >/dev/null 2>&1 &
	progress=$!
	timeout 30 swupdate -H qev2:QEV2-B3 -v -k "$work/cert.pem" -i "$2" >"$case_dir/swupdate.log" 2>&1 </dev/null
	ls /mnt/out >"$case_dir/installed"
	for _ in $(seq 100); do
		[ ! -s "$case_dir/result" ] || break
		sleep 0.05
	done
	kill "$progress"
	wait "$progress" 2>/dev/null
	return 0
}
