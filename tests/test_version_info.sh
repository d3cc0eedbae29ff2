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

# run_to_full ARGS...: the same, with stdout on a full device.
run_to_full() {
	VERSION_DEVICE_ROOT=$root $tool "$@" >/dev/full 2>"$root/err"
	echo $? >"$root/rc"
}

# run_unprivileged ARGS...: as run, as a user that cannot read a file of
# mode 000 (root can).
run_unprivileged() {
	if [ "$(id -u)" = 0 ]; then
		chmod 755 "$root"
		VERSION_DEVICE_ROOT=$root setpriv --reuid=65534 --regid=65534 --clear-groups \
			$tool "$@" >"$root/out" 2>"$root/err"
	else
		VERSION_DEVICE_ROOT=$root $tool "$@" >"$root/out" 2>"$root/err"
	fi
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

# expect_err_is TEXT: stderr is exactly these lines.
expect_err_is() {
	printf '%s\n' "$1" | cmp -s - "$root/err" || fail "stderr is [$(cat "$root/err")], expected [$1]"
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
labelled_escapes_control_bytes)
	sample_device
	printf 'hw_version=QEV2\033[31mred\n' >"$root/etc/factory-settings"
	run
	expect_status 0
	grep -qxF 'hardware: QEV2\x1b[31mred' "$root/out" || fail "not escaped: $(od -c "$root/out" | tail -3)"
	run hardware # bare: byte for byte
	printf 'QEV2\033[31mred\n' | cmp -s - "$root/out" || fail "bare query changed the text"
	;;
queries)
	sample_device
	for q in "software|4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)" "version|4.2.7" \
		"version-build|4.2.7 build 1534" "revision|3fa2c91" "date|2019-06-21" "time|14:05:09" \
		"boot|2019.07 (2019-07-02 11:42:17)" "boot-version|2019.07" \
		"boot-raw| 2019.07 a 02/07/2019 b 11:42:17)" "hardware|QEV2-B3"; do
		run "${q%%|*}"
		expect_status 0
		expect_out "${q#*|}"
		expect_no_err
	done
	;;
several_queries)
	sample_device
	run version date hardware boot-version
	expect_status 0
	expect_out "4.2.7
2019-06-21
QEV2-B3
2019.07"
	printf 'console=ttyS0\n' >"$root/proc/cmdline"
	run version boot date
	expect_status 1
	expect_out "4.2.7

2019-06-21"
	expect_err_is 'version-info: cannot read the boot-loader version: no "U-Boot:" marker in /proc/cmdline'
	;;
json)
	sample_device
	run --json
	expect_status 0
	json_valid
	[ "$(json_value 'd["software"]["first"], d["software"]["build"], d["software"]["minor"], d["software"]["minor_number"], d["software"]["date"]')" = "(4, 1534, '7', 7, '2019-06-21')" ] ||
		fail "software fields: $(cat "$root/out")"
	[ "$(json_value 'd["boot"]["present"], d["boot"]["version"], d["boot"]["date"], d["boot"]["raw"], d["hardware"]["present"], d["hardware"]["text"]')" = "(True, '2019.07', '2019-07-02', ' 2019.07 a 02/07/2019 b 11:42:17)', True, 'QEV2-B3')" ] ||
		fail "boot and hardware fields: $(cat "$root/out")"
	printf '4.2.7b 1534 3fa2c91 14:05:09 21/06/2019\n' >"$root/etc/version"
	run --json --compact
	expect_status 0
	json_valid
	[ "$(wc -l <"$root/out")" = 1 ] || fail "--compact is not one line: $(cat "$root/out")"
	[ "$(json_value 'd["software"]["minor"], d["software"]["minor_number"]')" = "('7b', None)" ] ||
		fail "a text minor changes the types: $(cat "$root/out")"
	;;
json_utf8)
	sample_device
	printf 'hw_version=QEV2-B3\303\251\n' >"$root/etc/factory-settings"
	run --json
	expect_status 0
	expect_no_err
	[ "$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["hardware"]["text"] == "QEV2-B3\u00e9")' "$root/out")" = True ] ||
		fail "UTF-8 did not round-trip: $(cat "$root/out")"
	printf 'hw_version=QEV2\377\300\257\n' >"$root/etc/factory-settings"
	run --json
	expect_status 0
	[ "$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["hardware"]["text"] == "QEV2\ufffd\ufffd\ufffd")' "$root/out")" = True ] ||
		fail "invalid bytes are not U+FFFD: $(cat "$root/out")"
	expect_err "invalid UTF-8 in hardware.text, written as U+FFFD"
	;;
json_unreadable)
	cp "$sample/etc/version" "$root/etc/"
	printf 'console=ttyS0\n' >"$root/proc/cmdline"
	run --json
	expect_status 1
	json_valid
	[ "$(json_value 'd["software"]["text"], d["boot"], d["hardware"]')" = "('4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)', None, None)" ] ||
		fail "unreadable versions are not null: $(cat "$root/out")"
	expect_err 'cannot read the boot-loader version: no "U-Boot:" marker in /proc/cmdline'
	expect_err "cannot read the hardware version: the factory settings cannot be read"
	;;
json_board_without_versions)
	sample_device
	printf 'board_type=vqev\n' >"$root/etc/factory-settings"
	run --json
	expect_status 0
	json_valid
	[ "$(json_value 'd["boot"], d["hardware"]')" = "({'present': False, 'text': '--', 'raw': None, 'version': None, 'date': None, 'time': None}, {'present': False, 'text': '--', 'version': None})" ] ||
		fail "not the absent form: $(cat "$root/out")"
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
shell_idiom)
	sample_device
	s=$(VERSION_DEVICE_ROOT=$root $tool --shell) && eval "$s" || fail "--shell failed"
	[ "$VERSION_SW_FIRST.$VERSION_SW_MAJOR.$VERSION_SW_MINOR|$VERSION_BOOT_RAW|$VERSION_BOOT_PRESENT" = "4.2.7| 2019.07 a 02/07/2019 b 11:42:17)|1" ] ||
		fail "values: $s"
	rm "$root/etc/version"
	if s=$(VERSION_DEVICE_ROOT=$root $tool --shell 2>/dev/null) && eval "$s"; then
		fail "the idiom does not see the failure"
	fi
	;;
missing_and_unreadable_version_file)
	sample_device
	rm "$root/etc/version"
	run
	expect_status 1
	expect_out "boot-loader: 2019.07 (2019-07-02 11:42:17)
hardware: QEV2-B3"
	expect_err_is "version-info: cannot read the software version from /etc/version: No such file or directory"
	run version
	expect_status 1
	expect_out ""
	expect_err_is "version-info: cannot read the software version from /etc/version: No such file or directory"
	cp "$sample/etc/version" "$root/etc/"
	chmod 000 "$root/etc/version"
	run_unprivileged version
	expect_status 1
	expect_err_is "version-info: cannot read the software version from /etc/version: Permission denied"
	chmod 644 "$root/etc/version"
	printf 'release-4 1534 3fa2c91 14:05:09 21/06/2019\n' >"$root/etc/version"
	run version
	expect_status 1
	expect_err_is "version-info: cannot read the software version from /etc/version: not a version record (first field 'release-4')"
	printf '4.2.7 1534 3fa2c91 14:05:09 2019-06-21\n' >"$root/etc/version"
	run version
	expect_status 1
	expect_err_is "version-info: cannot read the software version from /etc/version: the build date '2019-06-21' is not day/month/year"
	;;
no_marker)
	sample_device
	printf 'console=ttyS0 root=/dev/mtdblock2\n' >"$root/proc/cmdline"
	run boot
	expect_status 1
	expect_out ""
	expect_err_is 'version-info: cannot read the boot-loader version: no "U-Boot:" marker in /proc/cmdline'
	printf 'console=ttyS0 U-Boot: 1.4.2 a 31/01/2020 b 10:15:00\n' >"$root/proc/cmdline"
	run boot
	expect_err_is "version-info: cannot read the boot-loader version: no ')' after the \"U-Boot:\" marker in /proc/cmdline"
	;;
board_without_versions)
	sample_device
	printf 'board_type=vqev\n' >"$root/etc/factory-settings"
	run boot boot-version boot-raw hardware
	expect_status 0
	expect_out "--
--
--
--"
	;;
write_error)
	sample_device
	for args in version --json --help --shell; do
		run_to_full $args
		expect_status 1
		expect_err_is "version-info: write error: No space left on device"
	done
	;;
usage)
	sample_device
	for args in --bogus "version bogus" "--json version" "--shell --json" --compact; do
		run $args
		expect_status 2
		expect_no_out
		[ "$(wc -l <"$root/err")" = 2 ] || fail "$args: not one line and a hint: $(cat "$root/err")"
		expect_err "Try 'version-info --help' for more information."
	done
	run --bogus
	expect_err_is "version-info: unknown option '--bogus'
Try 'version-info --help' for more information."
	run ''
	expect_err "unknown query ''"
	for help in --help -h; do
		run $help
		expect_status 0
		grep -q '^usage: version-info' "$root/out" || fail "$help prints no usage"
		expect_no_err
	done
	run --version
	expect_status 0
	grep -qE '^version-info [0-9]+\.[0-9]+\.[0-9]+ \(libversion [0-9]+\.[0-9]+\.[0-9]+\)$' "$root/out" ||
		fail "--version: $(cat "$root/out")"
	;;
compare)
	sample_device # installed: 4.2.7 build 1534
	# A|OP|B|status: each relation, each form of A and B.
	for c in "4.2.7|lt|4.2.10|0" "4.2.10|lt|4.2.7|1" "4.2.7|le|4.2.7|0" "4.2.8|le|4.2.7|1" \
		"4.2.7|eq|4.2.7 build 0|0" "4.2.7|eq|4.2.8|1" "4.2.7|ne|4.2.7b|0" "4.2.7|ne|4.2.7|1" \
		"4.2.7b|gt|4.2.7|0" "4.2.7b|lt|4.2.10|0" "4.10.0|gt|4.9.9|0" "4.2.rc1|gt|4.2.7|0" \
		"4.2.7 build 9|ge|4.2.7 build 10|1" "4.2.7 build 10|ge|4.2.7 build 10|0" \
		"installed|eq|4.2.7 build 1534|0" "installed|gt|4.2.7|0" "installed|lt|4.2.7 build 1535|0" \
		"installed|eq|4.2.7 build 1534[ffff] (2020-01-01 00:00:00)|0" \
		"4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)|ge|installed|0" \
		"5.0.0 build 1[a] (2020-01-01 00:00:00)|gt|installed|0"; do
		a=${c%%|*} rest=${c#*|}
		op=${rest%%|*} rest=${rest#*|}
		b=${rest%|*} want=${rest##*|}
		run compare "$a" "$op" "$b"
		[ "$(cat "$root/rc")" = "$want" ] || fail "compare '$a' $op '$b': status $(cat "$root/rc"), expected $want"
		expect_no_out
	done
	# Texts that are no version, and a relation that is none.
	for c in "4.2|eq|4.2.7" "4.2.7|eq|x" "4.2.7 build x|eq|4.2.7" "4.2.7|is|4.2.7" \
		"4.2.7 build 1[zz] (d t)|eq|4.2.7"; do
		a=${c%%|*} rest=${c#*|}
		op=${rest%%|*} b=${rest#*|}
		run compare "$a" "$op" "$b"
		expect_status 2
		[ -s "$root/err" ] || fail "compare '$a' $op '$b': no message"
	done
	run compare 4.2.7 lt
	expect_status 2
	expect_err "compare takes three arguments: A OP B"
	rm "$root/etc/version"
	run compare installed ge 4.2.7
	expect_status 2
	expect_err "cannot read the software version from /etc/version: No such file or directory"
	;;
*)
	fail "no such case"
	;;
esac

[ $failures -eq 0 ]
