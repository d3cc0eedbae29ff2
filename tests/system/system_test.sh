#!/usr/bin/env bash
# The installed library on the real paths, with a real log daemon.
#
# usage: system_test.sh BUILD_DIR [--mips]
#
# Installs BUILD_DIR (and the stand-in device libraries) into a staging root
# as a firmware build would, builds a small C client against that tree, then
# in a private mount namespace:
#   /etc           an overlay on the host's /etc, its upper layer on a tmpfs:
#                  /etc/version and /etc/factory-settings are the fixtures
#   /proc/cmdline  a fixture file bind-mounted over it
#   /dev           a tmpfs with null, zero, full, random and urandom bound
#                  in, and /dev/log, the socket of busybox syslogd, which
#                  writes every record to a file in the temporary directory
# and runs version-info and the client on fixture devices, comparing their
# output and each record as the daemon wrote it (less its timestamp and host
# name). With --mips the programs are the device build's, run by qemu-mips.
# Needs root for the namespace; without it, says so and skips. Leaves nothing
# behind outside its temporary directory, which it removes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# shellcheck source=../support/steps.sh
source "$source_dir/tests/support/steps.sh"

if [ "${1:-}" = --inside ]; then
	inside=1
	shift
else
	inside=0
fi
build=$1
target=${2:-host}
[ "$target" = --mips ] && target=mips

# ---- outside: the staging root, then the namespace -------------------------

if [ $inside = 0 ]; then
	if [ "$(id -u)" != 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
		skip_or_fail "system ($target)" "a private mount namespace needs root"
	fi
	tmp=$(mktemp -d "${TMPDIR:-/tmp}/libversion-system-XXXXXX")
	trap 'rm -rf "$tmp"' EXIT
	chmod 755 "$tmp" # the unprivileged cases run programs from here

	stage=$tmp/stage
	cmake --install "$build" --prefix "$stage" >/dev/null
	cmake --install "$build" --prefix "$stage" --component standins >/dev/null
	libdir=$(dirname "$(find "$stage" -name libversion.so -print -quit)")
	if [ "$target" = mips ]; then cc=mips-linux-gnu-gcc; else cc=cc; fi
	# shellcheck disable=SC2046 # pkg-config's flags are words
	"$cc" -std=c99 -Wall -Werror "$here/client.c" \
		$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs libversion) \
		-Wl,--disable-new-dtags -Wl,-rpath,"\$ORIGIN/../${libdir#"$stage"/}" \
		-o "$stage/bin/version-client"

	status=0
	unshare --mount --propagation private "$0" --inside "$tmp" "$target" || status=$?
	exit $status
fi

# ---- inside the namespace ----------------------------------------------------

tmp=$build
stage=$tmp/stage
sample=$source_dir/examples/device
runner=()
if [ "$target" = mips ]; then
	runner=(qemu-mips -L /usr/mips-linux-gnu)
fi

mkdir "$tmp/mnt"
mount -t tmpfs tmpfs "$tmp/mnt"
mkdir "$tmp/mnt/upper" "$tmp/mnt/work" "$tmp/mnt/dev"
mount -t overlay overlay -o "lowerdir=/etc,upperdir=$tmp/mnt/upper,workdir=$tmp/mnt/work" /etc
: >"$tmp/cmdline"
mount --bind "$tmp/cmdline" /proc/cmdline
for node in null zero full random urandom; do
	: >"$tmp/mnt/dev/$node"
	mount --bind "/dev/$node" "$tmp/mnt/dev/$node"
done
mount --rbind "$tmp/mnt/dev" /dev

messages=$tmp/messages
busybox syslogd -n -O "$messages" &
daemon=$!
trap 'kill "$daemon" 2>/dev/null; wait "$daemon" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
	[ -S /dev/log ] && break
	sleep 0.05
done
[ -S /dev/log ] || { echo "system ($target): syslogd did not start" >&2; exit 1; }

failures=0
current=""
fail() {
	echo "FAIL: system ($target): $current: $*" >&2
	failures=$((failures + 1))
}

# ---- the log -------------------------------------------------------------------

# A mark closes what one case wrote: the daemon reads its one socket in order,
# so every record sent before the mark is in the file once the mark is. The
# records since the last mark land in $tmp/records.
marks=0
seen=0
records_since_last_mark() {
	marks=$((marks + 1))
	busybox logger -t system-test -p user.info "mark $marks"
	for _ in $(seq 200); do
		grep -q "system-test: mark $marks\$" "$messages" && break
		sleep 0.05
	done
	local at
	at=$(grep -n "system-test: mark $marks\$" "$messages" | cut -d: -f1)
	if [ -z "$at" ]; then
		fail "mark $marks never reached the log"
		: >"$tmp/records"
		return
	fi
	# Less the daemon's timestamp ("Dec 22 18:44:43") and host name.
	: >"$tmp/records"
	[ "$at" -gt $((seen + 1)) ] &&
		sed -n "$((seen + 1)),$((at - 1))p" "$messages" | sed -E 's/^.{15} [^ ]+ //' >"$tmp/records"
	seen=$at
}
records_since_last_mark # the daemon's own start record

# shellcheck source=../support/records.sh
source "$source_dir/tests/support/records.sh"

# ---- the device and the programs --------------------------------------------------

# device VERSION CMDLINE FACTORY: the texts of the three, "-" for a file that
# is not there (the command line is always there; "-" leaves it empty).
device() {
	if [ "$1" = - ]; then rm -f /etc/version; else printf '%s' "$1" >/etc/version; fi
	if [ "$2" = - ]; then : >"$tmp/cmdline"; else printf '%s' "$2" >"$tmp/cmdline"; fi
	if [ "$3" = - ]; then rm -f /etc/factory-settings; else printf '%s' "$3" >/etc/factory-settings; fi
	chmod 644 "$tmp/cmdline"
	[ "$1" = - ] || chmod 644 /etc/version
}
sample_version=$(cat "$sample/etc/version")
sample_cmdline=$(cat "$sample/proc/cmdline")
sample_factory=$(cat "$sample/etc/factory-settings")

# run [--unprivileged] PROGRAM ARGS...: stdout in $tmp/out, status in $rc,
# the process id in $pid (the program is exec'd, so the id is its own).
run() {
	local as=()
	if [ "$1" = --unprivileged ]; then
		as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
		shift
	fi
	local program=$stage/bin/$1
	shift
	rc=0
	"${as[@]}" sh -c 'echo $$ >&3; exec "$@"' sh "${runner[@]}" "$program" "$@" \
		>"$tmp/out" 2>"$tmp/err" 3>"$tmp/pid" || rc=$?
	pid=$(cat "$tmp/pid")
}

expect_status() {
	[ "$rc" = "$1" ] || fail "status $rc, expected $1 (stderr: $(cat "$tmp/err"))"
}

expect_out() {
	cmp -s - "$tmp/out" <<<"$1" || fail "stdout is [$(cat "$tmp/out")], expected [$1]"
}

# expect_records [LINE...]: exactly these records since the last case.
expect_records() {
	local got expected=""
	records_since_last_mark
	got=$(cat "$tmp/records")
	[ $# -gt 0 ] && expected=$(printf '%s\n' "$@")
	[ "$got" = "$expected" ] || fail "records are
[$got]
expected
[$expected]"
}

# ---- cases ----------------------------------------------------------------------

current="sample device, version-info"
device "$sample_version" "$sample_cmdline" "$sample_factory"
run version-info
expect_status 0
expect_out "software: 4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)
boot-loader: 2019.07 (2019-07-02 11:42:17)
hardware: QEV2-B3"
run version-info --json
expect_status 0
python3 - "$tmp/out" <<'EOF' || fail "--json: $(cat "$tmp/out")"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["software"]["text"] == "4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)", d
assert d["software"]["build"] == 1534, d
assert d["boot"]["text"] == "2019.07 (2019-07-02 11:42:17)", d
assert d["hardware"]["text"] == "QEV2-B3", d
EOF
run version-info --shell
expect_status 0
(eval "$(cat "$tmp/out")" && [ "$VERSION_SW_TEXT" = "4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)" ] &&
	[ "$VERSION_HW" = QEV2-B3 ]) || fail "--shell: $(cat "$tmp/out")"
run version-info version
expect_status 0
expect_out "4.2.7"
expect_records

current="sample device, every family from a C client"
run version-client all
expect_status 0
expect_out "$(cat "$here/client_all.expected")"
expect_records

current="a date that does not convert"
device "4.2.7 1534 3fa2c91 14:05:09 2019-06-21" "$sample_cmdline" "$sample_factory"
run version-client sw
expect_status 0
expect_out "-1 "
expect_records \
	"$(record version-client version_file_parse version_file.cpp 'CHECK_OK(version_change_date_format_from_firmware' \
		'version_change_date_format_from_firmware("%d/%m/%Y", version.date, sizeof(version.date)) failed')" \
	"$(record version-client version_get_sw_str sw_text.cpp 'CHECK_OK(version_get(&ver))' 'version_get(&ver) failed')"

current="/proc/cmdline without the marker"
device "$sample_version" "console=ttyS0 root=/dev/mtdblock2" "$sample_factory"
run version-client boot
expect_out "-1 "
expect_records "$(raw_not_found version-client 'no version string found' \
	'no version string found in the file /proc/cmdline')"

current="a marker without ')'"
device "$sample_version" "console=ttyS0 U-Boot: 2019.07 a 02/07/2019 b 11:42:17" "$sample_factory"
run version-client boot
expect_out "-1 "
expect_records "$(raw_not_found version-client 'parsing boot version failed' 'parsing boot version failed')"

current="factory settings that cannot be read"
device "$sample_version" "$sample_cmdline" "hw_version QEV2-B3"
run version-client hw
expect_out "-1 "
expect_records "$(record version-client version_get_hw_str hw_version.cpp 'CHECK_OK(factory_settings_get(&fs))' \
	'factory_settings_get(&fs) failed')"

current="a factory record of another format"
device "$sample_version" "$sample_cmdline" "format=131
hw_version=QEV2-B3"
run version-client hw
expect_out "-1 "
expect_records # not logged

current="a null pointer"
device "$sample_version" "$sample_cmdline" "$sample_factory"
run version-client null
expect_out "-1"
expect_records "$(record version-client version_get version_file.cpp 'CHECK_PTR(version_info)' \
	'PTR_IS_NULL: version_info')"

current="/etc/version missing"
device - "$sample_cmdline" "$sample_factory"
run version-client get
expect_status 0
expect_out "-1"
run version-client revision
expect_out "-1"
expect_records

current="/etc/version unreadable for the caller"
device "$sample_version" "$sample_cmdline" "$sample_factory"
chmod 600 /etc/version
run --unprivileged version-client get
expect_status 0
expect_out "-1"
run --unprivileged version-client revision
expect_out "-1"
expect_records
run version-client get # root still reads it: the fixture is in place
expect_out "0"

current="a board without boot loader and hardware version"
device "$sample_version" "$sample_cmdline" "board_type=vqev"
chmod 000 "$tmp/cmdline" # reading it would fail and be logged
run --unprivileged version-client boot
expect_out "0 --"
run --unprivileged version-client raw-boot
expect_out "0 --"
run --unprivileged version-client hw
expect_out "0 --"
run --unprivileged version-info
expect_status 0
expect_out "software: 4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)
boot-loader: --
hardware: --"
expect_records

if [ $failures -gt 0 ]; then
	echo "system ($target): $failures failures" >&2
	exit 1
fi
echo "system ($target): all cases passed (busybox syslogd on /dev/log, $(find "$stage" -name libversion.so -printf '%P'))"
