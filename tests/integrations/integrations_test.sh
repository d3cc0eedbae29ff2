#!/usr/bin/env bash
# The programs that act on the device's versions, real and offline:
# SWUpdate, RAUC and the Mender client from Debian, and the monitoring
# (snmpd, lldpd, node-exporter and the Prometheus server, the Zabbix
# agent), each given the device's versions by the pieces in integrations/.
#
# usage: integrations_test.sh (--systems: prints the systems' names)
#
# The pieces are those that cmake --install --component integrations puts in
# a tree (build/default's, here in the run's directory as its prefix).
# Every case runs in private mount, network and PID namespaces of its own
# (unshare --mount --net --pid): a tmpfs on /mnt (where images are installed
# and slots lie), /tmp and /run, an overlay on /etc whose upper layer is on
# that tmpfs, so that the machine's own files are never touched; a network
# of its own with only loopback, up, so that the sockets a program binds
# (SWUpdate's abstract ones, a server's port) are the case's alone; and its
# own PID 1, so that every process the case starts ends with it, whatever
# the case leaves running. version-info is the host build's, run through
# scripts/on-device on a device directory of the case; the SWUpdate cases
# run again with the device build under qemu-mips. Every run is under a
# timeout.
# Prints one line per case: the program's verdict (installed, skipped,
# rejected and the reason it gave), and the expected one where it differs.
# Nothing is run again to absorb a failure, and no case can vanish: a
# system whose set-up fails, a case that ends with a status but 0, a
# system that judges other than the count of cases its tables hold
# (expect_cases), or one without a known-bad case that comes out not ok,
# fails the step.
#
# A system is SYSTEM.sh here, sourced: SYSTEM_cases makes its cases
# (new_case), runs them (parallel run_case ..., all_run), declares their
# count (expect_cases) and judges each (judge); SYSTEM_inside is a case's
# part in its namespaces.
# Needs root and the programs (scripts/deps); without them, says so and
# skips, unless this run requires every step (skipping_allowed).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# The update systems, each SYSTEM.sh here; INTEGRATIONS runs some of them.
all_systems="swupdate rauc mender hawkbit monitoring"
if [ "${1:-}" = --systems ]; then
	echo "$all_systems"
	exit 0
fi
systems=${INTEGRATIONS:-$all_systems}

# ---- inside a case's namespace ------------------------------------------------

# The fresh mounts every case starts from. A checkout that lies under one
# of them (a clone in /tmp) is bound back where it was.
private_mounts() {
	exec 9<"$source_dir"
	mount -t tmpfs tmpfs /mnt &&
		mkdir /mnt/etc-upper /mnt/etc-work /mnt/out &&
		mount -t overlay overlay -o lowerdir=/etc,upperdir=/mnt/etc-upper,workdir=/mnt/etc-work /etc &&
		mount -t tmpfs tmpfs /tmp &&
		mount -t tmpfs tmpfs /run || return 1
	if [ ! -d "$here" ]; then
		# (--no-canonicalize: the link must not be resolved to the new, empty path)
		mkdir -p "$source_dir" && mount --no-canonicalize --bind /proc/self/fd/9 "$source_dir" || return 1
	fi
	exec 9<&-
}

if [ "${1:-}" = --inside ]; then
	case_dir=$2
	system=$3
	shift 3
	ip link set lo up && private_mounts || exit 1
	# The case's own /tmp, whatever the run was given: SWUpdate puts its
	# control sockets in TMPDIR, where another case's would be met.
	export TMPDIR=/tmp
	export PATH="$case_dir/bin:$stage/sbin:$PATH"
	# shellcheck source=/dev/null
	source "$here/$system.sh"
	"${system}_inside" "$case_dir" "$@"
	exit $?
fi

# ---- outside --------------------------------------------------------------------

missing=()
[ "$(id -u)" = 0 ] && unshare --mount --propagation private --net --pid --fork true 2>/dev/null ||
	missing+=("root for private mount, network and PID namespaces")
for program in ip losetup swupdate rauc mender mender-artifact mksquashfs openssl dbus-daemon cpio python3; do
	command -v "$program" >/dev/null || missing+=("$program")
done
case " ${INTEGRATIONS:-monitoring} " in
*" monitoring "*)
	for program in snmpd snmpget snmpwalk snmpbulkwalk snmpset lldpd lldpcli prometheus-node-exporter \
		prometheus promtool zabbix_agentd curl busybox; do
		command -v "$program" >/dev/null || missing+=("$program")
	done
	;;
esac
# shellcheck source=../support/steps.sh
source "$source_dir/tests/support/steps.sh"
skip_or_fail_without integrations "${missing[@]}"
# The agents' own files name the pieces where they are installed, in the
# run's directory: snmpd's pass_persist and RAUC's handler lines take a
# command line, which a blank in the path would split.
without_blanks "$source_dir" "$here/integrations_test.sh" "$@"

# Not under /tmp: each case has a fresh /tmp of its own.
mkdir -p "$source_dir/build"
work=$(mktemp -d "$source_dir/build/integrations-XXXXXX")
stage=$work/stage
export work stage
cmake --install "$source_dir/build/default" --prefix "$stage" --component integrations >/dev/null ||
	{ echo "integrations: cannot install the integrations component of build/default" >&2; exit 1; }
[ -n "${INTEGRATIONS_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
failures=0
cases=0
judged=0
known_bad=0
expected_cases=

# The certificate that signs the test's updates, made for this run.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" \
	-subj "/CN=libversion integrations test" -days 1 >/dev/null 2>&1 ||
	{ echo "integrations: openssl cannot make a certificate" >&2; exit 1; }

# device NAME VERSION_LINE CMDLINE FACTORY_SETTINGS: a device directory
device() {
	local dir=$work/devices/$1
	mkdir -p "$dir/etc" "$dir/proc"
	[ "$2" = - ] || printf '%s\n' "$2" >"$dir/etc/version"
	printf '%s\n' "$3" >"$dir/proc/cmdline"
	printf '%s\n' "$4" >"$dir/etc/factory-settings"
}
sample_version=$(cat "$source_dir/examples/device/etc/version")
sample_cmdline=$(cat "$source_dir/examples/device/proc/cmdline")
sample_factory=$(cat "$source_dir/examples/device/etc/factory-settings")
# version_line VERSION BUILD: a version file of the sample's revision, time and date
version_line() {
	printf '%s %s 3fa2c91 14:05:09 21/06/2019' "$1" "$2"
}
device sample "$sample_version" "$sample_cmdline" "$sample_factory"
device no-versions "$sample_version" "console=ttyS0" "board_type=vqev"
device version-unreadable - "$sample_cmdline" "$sample_factory"
mkdir "$work/devices/version-unreadable/etc/version" # a directory: read fails
# A FIFO that nothing writes to: a reader that blocked on it would wait
# for ever.
device version-fifo - "$sample_cmdline" "$sample_factory"
mkfifo "$work/devices/version-fifo/etc/version"
# A hardware version with a quote, which --shell writes as '\'': a cut
# within it ('QEV2') is valid shell, and a piece must still refuse it.
device hardware-quote "$sample_version" "$sample_cmdline" "hw_version=QEV2'B3"
device hardware-empty "$sample_version" "$sample_cmdline" "hw_version="
# -- is what the library gives for a board without a version: a record
# that holds it reads so; a boot-loader version of -- is a version.
device hardware-dashes "$sample_version" "$sample_cmdline" "hw_version=--"
device boot-dashes "$sample_version" "${sample_cmdline/U-Boot: 2019.07/U-Boot: --}" "$sample_factory"
device software-escape "$(version_line 4.2.7 1534 | sed "s/3fa2c91/3fa$(printf '\033')c91/")" "$sample_cmdline" "$sample_factory"

# new_case SYSTEM NAME DEVICE TARGET: a case directory, whose bin/version-info
# is the TARGET (host or mips) build's, on DEVICE
new_case() {
	local dir=$work/cases/$1-$2-$4 tool preset=default flag=
	[ "$4" = host ] || { preset=mips; flag=--mips; }
	tool=$source_dir/build/$preset/tools/version-info
	mkdir -p "$dir/bin"
	printf '#!/bin/sh\nexec %q %q %s -- %q "$@"\n' "$source_dir/scripts/on-device" "$work/devices/$3" "$flag" "$tool" \
		>"$dir/bin/version-info"
	chmod 755 "$dir/bin/version-info"
	echo "$dir"
}

# run_case DIR SYSTEM ARGS...: SYSTEM's case in its own namespaces, bounded
# (the programs a case runs are bounded tighter, 30 s each at most).
# The case's shell is the PID 1 of its namespace: when it ends, or unshare
# is ended by the timeout (--kill-child), the kernel ends every process
# left in the namespace. unshare waits through SIGTERM, and so does a shell
# that is PID 1, so the timeout kills it 10 s later. DIR/status is the
# case's status: anything but 0 (a set-up that failed, 124 or 137 for the
# timeout) fails the step.
run_case() {
	echo "$1" >>"$work/started"
	timeout -k 10 150 unshare --mount --propagation private --net --pid --fork --kill-child --mount-proc \
		"$0" --inside "$1" "$2" "${@:3}" >"$1/log" 2>&1
	echo $? >"$1/status"
}

# judge NAME GOT EXPECTED: one line per case, the verdict beside the
# expected one. An EXPECTED of "known-bad: X" is wrong on purpose: the
# system's known-bad case, whose verdict must differ from X, and which must
# come out not ok; where it comes out ok, the harness cannot tell a wrong
# verdict, and the step fails.
judge() {
	judged=$((judged + 1))
	local expected=${3#known-bad: }
	if [ "$expected" != "$3" ]; then
		known_bad=$((known_bad + 1))
		if [ "$2" != "$expected" ]; then
			echo "   not ok - $1: ${2//$'\n'/\/} (expected ${expected//$'\n'/\/}; the known-bad case, not ok as it must be)"
		else
			echo "   ok - $1: ${2//$'\n'/\/} (as expected, but the known-bad case must not be)"
			failures=$((failures + 1))
		fi
	elif [ "$2" = "$3" ]; then
		echo "   ok - $1: ${2//$'\n'/\/} (as expected)"
	else
		echo "   not ok - $1: ${2//$'\n'/\/} (expected ${3//$'\n'/\/})"
		failures=$((failures + 1))
	fi
}

# expect_cases N: the number of cases the system's tables hold, which it
# must judge, each once; a system's _cases calls it once.
expect_cases() {
	expected_cases=$1
}

# Cases run in parallel, a few at a time: most of their time is waiting.
# Two for each core, at most eight.
running=0
at_once=$(($(nproc) * 2))
[ $at_once -le 8 ] || at_once=8
parallel() {
	"$@" &
	running=$((running + 1))
	if [ $running -ge $at_once ]; then
		wait -n
		running=$((running - 1))
	fi
}
# Until every case started has run.
all_run() {
	wait
	running=0
}

for system in $systems; do
	# shellcheck source=/dev/null
	source "$here/$system.sh"
done
# A failure the system's cases cannot show as a verdict: one not ok line.
system_fails() {
	echo "   not ok - $1"
	failures=$((failures + 1))
}

# run_system SYSTEM: SYSTEM's cases, run and judged; no case can vanish:
# the set-up must succeed, every case started end with status 0, the cases
# judged be as many as the tables hold, and one of them be known-bad.
run_system() {
	local system=$1 status dir
	judged=0 known_bad=0 expected_cases=
	: >"$work/started"
	"${system}_cases"
	status=$?
	all_run
	[ $status -eq 0 ] || system_fails "$system: its cases cannot be set up (status $status)"
	while read -r dir; do
		status=$(cat "$dir/status" 2>/dev/null) || status=none
		case $status in
		0) ;;
		124 | 137) system_fails "$system: the case ${dir##*/} was ended by its timeout" ;;
		*) system_fails "$system: the case ${dir##*/} ended with status $status" ;;
		esac
	done <"$work/started"
	[ -n "$expected_cases" ] || system_fails "$system: its cases declare no count (expect_cases)"
	[ "$judged" = "${expected_cases:-none}" ] || system_fails "$system: $judged cases judged, its tables hold ${expected_cases:-none}"
	[ $known_bad -gt 0 ] || system_fails "$system: no known-bad case"
	cases=$((cases + judged))
}

for system in $systems; do
	run_system "$system"
done

if [ $failures -gt 0 ]; then
	echo "integrations: $failures of the checks failed ($cases cases judged)" >&2
	exit 1
fi
left_out=
for system in $all_systems; do
	case " $systems " in
	*" $system "*) ;;
	*) left_out="$left_out $system" ;;
	esac
done
echo "integrations: all $cases cases passed, the known-bad ones not ok as they must be ($(dpkg-query -W -f='${Package} ${Version}, ' swupdate rauc mender-client snmpd lldpd prometheus prometheus-node-exporter zabbix-agent 2>/dev/null | sed 's/, $//'))${left_out:+; systems left out:$left_out}"
