#!/bin/sh
# The version-info tool on fixture devices.
# usage: test_version_info.sh CASE SAMPLE_DEVICE TOOL [EMULATOR...]
set -u
case_name=$1
sample=$2
shift 2
tool="$*" # the emulator, if any, then the tool

root=$(mktemp -d "${TMPDIR:-/tmp}/version-info-test-XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/etc" "$root/proc"
failures=0

sample_device() {
	cp "$sample/etc/version" "$sample/etc/factory-settings" "$root/etc/"
	cp "$sample/proc/cmdline" "$root/proc/"
}

# run ARGS...: the tool's stdout, stderr and status land in $root/out, err, rc.
run() {
	VERSION_DEVICE_ROOT=$root $tool "$@" >"$root/out" 2>"$root/err"
	echo $? >"$root/rc"
}

fail() {
	echo "FAIL: $case_name: $*" >&2
	failures=$((failures + 1))
}

expect_status() {
	[ "$(cat "$root/rc")" = "$1" ] || fail "status $(cat "$root/rc"), expected $1"
}

expect_out() {
	printf '%s\n' "$1" | cmp -s - "$root/out" || fail "stdout is [$(cat "$root/out")], expected [$1]"
}

expect_no_out() {
	[ ! -s "$root/out" ] || fail "stdout is [$(cat "$root/out")], expected nothing"
}

expect_err() {
	grep -qF -- "$1" "$root/err" || fail "stderr [$(cat "$root/err")] lacks [$1]"
}

expect_no_err() {
	[ ! -s "$root/err" ] || fail "stderr is [$(cat "$root/err")], expected nothing"
}

json_valid() {
	python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$root/out" ||
		fail "--json output is not JSON: $(cat "$root/out")"
}

json_value() { # json_value 'expression on d' -> printed value
	python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); print(eval(sys.argv[2]))' \
		"$root/out" "$1"
}

case $case_name in
labelled)
	sample_device
	run
	expect_status 0
	expect_out "software: 4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)
boot-loader: 2019.07 (2019-07-02 11:42:17)
hardware: QEV2-B3"
	expect_no_err
	;;
queries)
	sample_device
	for q in "software|4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)" "version|4.2.7" \
		"version-build|4.2.7 build 1534" "revision|3fa2c91" "date|2019-06-21" "time|14:05:09" \
		"boot|2019.07 (2019-07-02 11:42:17)" "boot-raw| 2019.07 a 02/07/2019 b 11:42:17)" \
		"hardware|QEV2-B3"; do
		run "${q%%|*}"
		expect_status 0
		expect_out "${q#*|}"
		expect_no_err
	done
	;;
json)
	sample_device
	run --json
	expect_status 0
	json_valid
	[ "$(json_value 'd["software"]["build"], d["software"]["minor"], d["software"]["date"]')" = "(1534, 7, '2019-06-21')" ] ||
		fail "software fields: $(cat "$root/out")"
	[ "$(json_value 'd["boot"]["version"], d["boot"]["date"], d["hardware"]["text"]')" = "('2019.07', '2019-07-02', 'QEV2-B3')" ] ||
		fail "boot and hardware fields: $(cat "$root/out")"
	;;
json_unreadable)
	cp "$sample/etc/version" "$root/etc/"
	printf 'console=ttyS0\n' >"$root/proc/cmdline"
	run --json
	expect_status 1
	json_valid
	[ "$(json_value 'd["software"]["text"], d["boot"], d["hardware"]')" = "('4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)', None, None)" ] ||
		fail "unreadable versions are not null: $(cat "$root/out")"
	expect_err "cannot read the boot-loader version from /proc/cmdline"
	expect_err "cannot read the hardware version from the factory settings"
	;;
shell_hostile)
	cp "$sample/etc/version" "$root/etc/"
	printf '%s\n' "hw_version='\$(touch x)\`touch y\`\"" >"$root/etc/factory-settings"
	printf 'U-Boot:1 a 01/01/2020 b it'"'"'s `touch z` $(touch w\n;x ) rest\n' >"$root/proc/cmdline"
	run --shell
	expect_status 0
	mkdir "$root/eval"
	(cd "$root/eval" && sh -c '. "$1" && printf "%s|%s" "$VERSION_HW" "$VERSION_BOOT_TIME"' sh "$root/out") >"$root/evaluated" ||
		fail "eval failed"
	[ -z "$(ls -A "$root/eval")" ] || fail "eval ran something: $(ls -A "$root/eval")"
	expected="'\$(touch x)\`touch y\`\"|it's \`touch z\` \$(touch w
;x "
	[ "$(cat "$root/evaluated")" = "$expected" ] || fail "values changed: [$(cat "$root/evaluated")]"
	;;
missing_version_file)
	sample_device
	rm "$root/etc/version"
	run
	expect_status 1
	expect_out "boot-loader: 2019.07 (2019-07-02 11:42:17)
hardware: QEV2-B3"
	expect_err "cannot read the software version from /etc/version"
	run version
	expect_status 1
	expect_no_out
	expect_err "cannot read the software version from /etc/version"
	;;
no_marker)
	sample_device
	printf 'console=ttyS0 root=/dev/mtdblock2\n' >"$root/proc/cmdline"
	run boot
	expect_status 1
	expect_no_out
	expect_err "cannot read the boot-loader version from /proc/cmdline"
	;;
board_without_versions)
	sample_device
	printf 'board_type=vqev\n' >"$root/etc/factory-settings"
	run boot
	expect_status 0
	expect_out "--"
	run hardware
	expect_status 0
	expect_out "--"
	;;
usage)
	sample_device
	run --bogus
	expect_status 2
	expect_no_out
	expect_err "unknown argument: --bogus"
	run version date
	expect_status 2
	expect_no_out
	run --help
	expect_status 0
	grep -q '^usage: version-info' "$root/out" || fail "--help prints no usage"
	expect_no_err
	;;
*)
	fail "no such case"
	;;
esac

[ $failures -eq 0 ]
