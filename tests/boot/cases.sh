# The guest's runner of the boot test's cases, sourced by the harness of
# each boot (the initramfs's /init, the firmware's S99boot-test), which
# starts busybox syslogd writing to /tmp/messages first.
#
# A case is a directory: run (an sh script), and what it must give: rc
# (the status), out (stdout), nothing on stderr, and records (the log
# records since the case began, less timestamp and host name, with @PID@
# for the process id the script wrote to /tmp/pid). A case without out has
# its stdout shown on the console, for the host to check. A case whose
# records cannot be told (syslogd never wrote the mark that closes them)
# fails. The harness may define before_case, run before each.

say() {
	echo "boot-test: $*"
}

# A mark closes what one case wrote: the daemon reads its socket in order.
marks=0
seen=0
records_since_last_mark() {
	marks=$((marks + 1))
	logger -t boot-test "mark $marks"
	at=
	for _ in $(seq 200); do
		at=$(grep -n "boot-test: mark $marks\$" /tmp/messages | cut -d: -f1)
		[ -n "$at" ] && break
		usleep 50000
	done
	# The device's own su logs each switch (auth.notice): not ours.
	: >/tmp/records
	[ -n "$at" ] && [ "$at" -gt $((seen + 1)) ] &&
		sed -n "$((seen + 1)),$((at - 1))p" /tmp/messages | sed -E 's/^.{15} [^ ]+ //' |
		grep -v '^auth\.' >/tmp/records
	seen=${at:-$seen}
	[ -n "$at" ]
}

show() { # show LABEL FILE: a file's lines on the console, for a failed case
	sed "s/^/boot-test:     $1: /" "$2"
}

# run_cases DIR: each case under DIR, in order, with its verdict on the
# console
run_cases() {
	for dir in "$1"/*; do
		name=${dir##*/}
		! command -v before_case >/dev/null || before_case
		rm -f /tmp/pid
		sh "$dir/run" >/tmp/out 2>/tmp/err </dev/null
		rc=$?
		why=
		records_since_last_mark || why=" no mark from syslogd, the records cannot be told;"
		sed "s/@PID@/$(cat /tmp/pid 2>/dev/null)/g" "$dir/records" >/tmp/expected
		[ "$rc" = "$(cat "$dir/rc")" ] || why="$why status $rc, expected $(cat "$dir/rc");"
		if [ -f "$dir/out" ]; then
			cmp -s /tmp/out "$dir/out" || why="$why stdout differs;"
		else
			sed "s/^/boot-test: stdout $name: /" /tmp/out
		fi
		[ ! -s /tmp/err ] || why="$why stderr not empty;"
		cmp -s /tmp/records /tmp/expected || why="$why records differ;"
		if [ -z "$why" ]; then
			say "ok - $name"
		else
			say "not ok - $name:$why"
			show stdout /tmp/out
			[ ! -f "$dir/out" ] || show expected-stdout "$dir/out"
			show stderr /tmp/err
			show records /tmp/records
			show expected-records /tmp/expected
		fi
	done
}
