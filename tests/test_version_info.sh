#!/bin/sh
# The version-info tool on fixture devices.
# usage: test_version_info.sh CASE SAMPLE_DEVICE [EMULATOR...] TOOL
# VERSION_TOOL_LIBS: the libraries the tool loads, separated by ':', which a
# case copies where another user can read them.
set -u
# A tool that runs away with its output stops at 10 MB, not at a full disk.
ulimit -f 20480
case_name=$1
sample=$2
shift 2

root=$(mktemp -d "${TMPDIR:-/tmp}/version-info-test-XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/etc" "$root/proc"
failures=0

# quote TEXT: TEXT as one word of sh.
quote() {
	printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}
# The emulator's words, quoted, and the tool: the checkout, and every path
# with it, may hold a blank.
emulator= binary=
for word; do
	[ -z "$binary" ] || emulator="$emulator $(quote "$binary")"
	binary=$word
done
# launcher FILE BINARY: FILE runs BINARY under the emulator, if any, as one
# program that a case calls as "$tool" (exec: the tool's process is the one
# the case started).
launcher() {
	printf '#!/bin/sh\nexec%s %s "$@"\n' "$emulator" "$(quote "$2")" >"$1" && chmod 755 "$1"
}
tool=$root/tool
launcher "$tool" "$binary" || { echo "FAIL: $case_name: cannot write $tool" >&2; exit 1; }

sample_device() {
	cp "$sample/etc/version" "$sample/etc/factory-settings" "$root/etc/"
	cp "$sample/proc/cmdline" "$root/proc/"
}

# run ARGS...: the tool's stdout, stderr and status land in $root/out, err, rc.
run() {
	VERSION_DEVICE_ROOT=$root "$tool" "$@" >"$root/out" 2>"$root/err"
	echo $? >"$root/rc"
}

# run_without_stdin ARGS...: the same, with stdin closed, as a daemon may
# start: the first file the process opens is descriptor 0.
run_without_stdin() {
	VERSION_DEVICE_ROOT=$root "$tool" "$@" <&- >"$root/out" 2>"$root/err"
	echo $? >"$root/rc"
}

# run_to_full ARGS...: the same, with stdout on a full device.
run_to_full() {
	VERSION_DEVICE_ROOT=$root "$tool" "$@" >/dev/full 2>"$root/err"
	echo $? >"$root/rc"
}

# run_unprivileged ARGS...: as run, as a user that cannot read a file of
# mode 000 (root can). The checkout, and TMPDIR with it, may lie where that
# user cannot go: the device, the tool and its libraries run from copies in
# a directory of the case's own under /tmp.
run_unprivileged() {
	if [ "$(id -u)" = 0 ]; then
		shared=$(mktemp -d /tmp/version-info-test-XXXXXX)
		mkdir "$shared/tool"
		cp -a "$root/etc" "$root/proc" "$shared/"
		cp "$binary" "$shared/tool/"
		(IFS=:; set -f; for lib in ${VERSION_TOOL_LIBS:-}; do cp "$lib" "$shared/tool/"; done)
		launcher "$shared/tool/run" "$shared/tool/${binary##*/}"
		chmod 755 "$shared" "$shared/tool"
		chmod -R a+r "$shared/tool"
		LD_LIBRARY_PATH=$shared/tool VERSION_DEVICE_ROOT=$shared setpriv --reuid=65534 --regid=65534 --clear-groups \
			"$shared/tool/run" "$@" >"$root/out" 2>"$root/err"
		echo $? >"$root/rc"
		rm -rf "$shared"
	else
		VERSION_DEVICE_ROOT=$root "$tool" "$@" >"$root/out" 2>"$root/err"
		echo $? >"$root/rc"
	fi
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
	# One way for the labelled form, the queries and the diagnostics: each
	# byte a terminal or a line reader acts on as \xHH, the backslash
	# doubled, valid UTF-8 else as it is. HARDWARE (printf)|SHOWN
	sample_device
	for c in 'QEV2\033[31mred|QEV2\x1b[31mred' 'QEV2\177\t|QEV2\x7f\x09' 'QEV2\233[2J|QEV2\x9b[2J' \
		'QEV2\302\233[2J|QEV2\xc2\x9b[2J' 'QEV2\302\237\302\240|QEV2\xc2\x9f\302\240' \
		'QEV2\\x1b|QEV2\\\\x1b' 'QEV2-\303\251|QEV2-\303\251' 'QEV2\377\300\257|QEV2\xff\xc0\xaf' \
		'\342\200\213\360\237\230\200|\342\200\213\360\237\230\200' 'QEV2\341\200|QEV2\xe1\x80'; do
		printf "hw_version=${c%%|*}\n" >"$root/etc/factory-settings"
		shown=$(printf "${c#*|}")
		run
		expect_status 0
		grep -qxF "hardware: $shown" "$root/out" || fail "${c%%|*}: labelled $(od -c "$root/out" | tail -3)"
		run hardware
		expect_out "$shown"
		run compare hardware eq "$(printf "x${c%%|*}")"
		expect_err "not a hardware version: 'x$shown'"
	done
	# A query's answer is one line, whatever the text holds.
	printf 'console=ttyS0 U-Boot: 2019.07 a 02/07/2019 b\n11:42:17)\n' >"$root/proc/cmdline"
	run boot-raw boot-version
	expect_status 0
	expect_out ' 2019.07 a 02/07/2019 b\x0a11:42:17)
2019.07'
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
	[ "$(json_value 'd["errors"]')" = "{}" ] || fail "errors where everything was read: $(cat "$root/out")"
	run --json=pretty
	[ "$(wc -l <"$root/out")" -gt 20 ] || fail "--json=pretty is not indented: $(cat "$root/out")"
	run --json=short
	json_valid
	[ "$(wc -l <"$root/out")" = 1 ] || fail "--json=short is not one line: $(cat "$root/out")"
	# --compact is --json=short, alone or with --json.
	cp "$root/out" "$root/short"
	for args in --compact "--json --compact" "--compact --json"; do
		run $args
		expect_status 0
		cmp -s "$root/short" "$root/out" || fail "$args is not --json=short: $(cat "$root/out")"
	done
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
	[ "$(json_value 'd["errors"]')" = "{'boot': 'no \"U-Boot:\" marker in /proc/cmdline', 'hardware': 'the factory settings cannot be read, or hold a record of another format (the system log says which)'}" ] ||
		fail "errors do not say why: $(cat "$root/out")"
	expect_err_is 'version-info: cannot read the boot-loader version: no "U-Boot:" marker in /proc/cmdline
version-info: cannot read the hardware version: the factory settings cannot be read, or hold a record of another format (the system log says which)'
	rm "$root/etc/version"
	run --json=short
	[ "$(json_value 'd["software"], d["errors"]["software"]')" = "(None, '/etc/version: No such file or directory')" ] ||
		fail "software error: $(cat "$root/out")"
	mkdir "$root/etc/version"
	run --json=short
	[ "$(json_value 'd["errors"]["software"]')" = "/etc/version: Is a directory" ] ||
		fail "software error of a directory: $(cat "$root/out")"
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
	s=$(VERSION_DEVICE_ROOT=$root "$tool" --shell) && eval "$s" || fail "--shell failed"
	[ "$VERSION_SW_FIRST.$VERSION_SW_MAJOR.$VERSION_SW_MINOR|$VERSION_BOOT_RAW|$VERSION_BOOT_PRESENT" = "4.2.7| 2019.07 a 02/07/2019 b 11:42:17)|1" ] ||
		fail "values: $s"
	# The documented idiom under set -u, with each version unreadable in
	# turn: what was read is kept, and the status tells.
	# SPOIL|what the script sees: status, software, boot, hardware.
	for c in 'rm "$root/etc/version"|1,,1 2019.07,1 QEV2-B3' \
		'printf console=ttyS0 >"$root/proc/cmdline"|1,4.2.7,,1 QEV2-B3' \
		'printf junk >"$root/etc/factory-settings"|1,4.2.7,1 2019.07,' \
		"true|0,4.2.7,1 2019.07,1 QEV2-B3"; do
		sample_device
		eval "${c%%|*}"
		VERSION_DEVICE_ROOT=$root sh -uc 's=$("$0" --shell 2>/dev/null); status=$?; eval "$s"
			echo "$status,$VERSION_SW_VERSION,$VERSION_BOOT_PRESENT $VERSION_BOOT_VERSION,$VERSION_HW_PRESENT $VERSION_HW"' \
			"$tool" >"$root/seen" 2>&1
		seen=$(sed 's/ ,/,/g; s/ $//' "$root/seen")
		[ "$seen" = "${c#*|}" ] || fail "after '${c%%|*}': the script saw [$(cat "$root/seen")], expected [${c#*|}]"
	done
	;;
missing_and_unreadable_version_file)
	sample_device
	rm "$root/etc/version"
	run
	expect_status 1
	expect_out "software: not read
boot-loader: 2019.07 (2019-07-02 11:42:17)
hardware: QEV2-B3"
	expect_err_is "version-info: cannot read the software version: /etc/version: No such file or directory"
	run version
	expect_status 1
	expect_out ""
	expect_err_is "version-info: cannot read the software version: /etc/version: No such file or directory"
	cp "$sample/etc/version" "$root/etc/"
	chmod 000 "$root/etc/version"
	run_unprivileged version
	expect_status 1
	expect_err_is "version-info: cannot read the software version: /etc/version: Permission denied"
	chmod 644 "$root/etc/version"
	printf 'release-4 1534 3fa2c91 14:05:09 21/06/2019\n' >"$root/etc/version"
	run version
	expect_status 1
	expect_err_is "version-info: cannot read the software version: /etc/version: not a version record (first field 'release-4')"
	printf '4.2.7 1534 3fa2c91 14:05:09 2019-06-21\n' >"$root/etc/version"
	run version
	expect_status 1
	expect_err_is "version-info: cannot read the software version: /etc/version: the build date '2019-06-21' is not day/month/year"
	# opened as descriptor 0, the file is read, and its cause told, as any other
	sample_device
	run_without_stdin version
	expect_status 0
	expect_out "4.2.7"
	rm "$root/etc/version" && mkdir "$root/etc/version"
	run_without_stdin version
	expect_status 1
	expect_err_is "version-info: cannot read the software version: /etc/version: Is a directory"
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
	for args in --bogus "version bogus" "--json version" "--shell --json" "--compact --shell" --json=bogus; do
		run $args
		expect_status 2
		expect_no_out
		[ "$(wc -l <"$root/err")" = 2 ] || fail "$args: not one line and a hint: $(cat "$root/err")"
		expect_err "Try 'version-info --help' for more information."
	done
	run --bogus
	expect_err_is "version-info: unrecognized option '--bogus'
Try 'version-info --help' for more information."
	run --json=bogus
	expect_err "unknown --json style 'bogus' (pretty or short)"
	run -- version # the end of the options, as everywhere
	expect_status 0
	expect_out "4.2.7"
	run ''
	expect_err "unknown query ''"
	for help in --help -h; do
		run $help
		expect_status 0
		cmp -s "$root/out" "$(dirname "$0")/forms/help" || fail "$help: $(diff "$(dirname "$0")/forms/help" "$root/out")"
		expect_no_err
	done
	run --version
	expect_status 0
	grep -qE '^version-info [0-9]+\.[0-9]+\.[0-9]+ \(libversion [0-9]+\.[0-9]+\.[0-9]+\)$' "$root/out" ||
		fail "--version: $(cat "$root/out")"
	;;
compare)
	sample_device # installed: 4.2.7 build 1534; boot loader 2019.07; hardware QEV2-B3
	# A|OP|B|status: each relation, each form of A and B, and the build
	# counting only where both sides name one.
	for c in "4.2.7|lt|4.2.10|0" "4.2.10|lt|4.2.7|1" "4.2.7|le|4.2.7|0" "4.2.8|le|4.2.7|1" \
		"4.2.7|eq|4.2.7 build 0|0" "4.2.7|eq|4.2.8|1" "4.2.7|ne|4.2.7b|0" "4.2.7|ne|4.2.7|1" \
		"4.2.7b|gt|4.2.7|0" "4.2.7b|lt|4.2.10|0" "4.10.0|gt|4.9.9|0" "4.2.rc1|gt|4.2.7|0" \
		"4.2.7|lt|4.2.7-rc1|0" "4.2.007|eq|4.2.7|0" "04.2.7|eq|4.2.7|0" \
		"4.2.7 build 9|ge|4.2.7 build 10|1" "4.2.7 build 10|ge|4.2.7 build 10|0" \
		"installed|eq|4.2.7|0" "installed|lt|4.2.7|1" "installed|gt|4.2.7|1" "4.2.7|eq|installed|0" \
		"installed|eq|4.2.7 build 1534|0" "installed|lt|4.2.7 build 1600|0" "installed|gt|4.2.7 build 1600|1" \
		"installed|lt|4.2.8|0" "installed|eq|2147483647.0.0|1" \
		"installed|eq|4.2.7 build 1534[ffff] (2020-01-01 00:00:00)|0" \
		"installed|eq|4.2.7 build 1534[g3fa2c91-dirty] (2019-13-45 )99:99)|0" "installed|eq|4.2.7 build 1534[] (d t)|0" \
		"4.2.7rc1|lt|4.2.7rc2|0" "4.2.7rc1|gt|4.2.7|0" "4.2.7b10|gt|4.2.7b9|0" \
		"4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)|ge|installed|0" \
		"5.0.0 build 1[a] (2020-01-01 00:00:00)|gt|installed|0" \
		"boot-loader|lt|2020.01|0" "boot-loader|eq|2019.07|0" "boot-loader|eq|2019.7|0" \
		"2019.10|gt|boot-loader|0" "boot-loader|eq|boot-loader|0" \
		"hardware|eq|QEV2-B3|0" "hardware|lt|QEV2-B10|0" "hardware|gt|QEV1|0" "hardware|ne|QEV2-B3|1" \
		"hardware|lt|QEV2-B3-rc1|0" "installed|eq|4.2.7 build 1534[3fa2c91 x] (d t)|0"; do
		a=${c%%|*} rest=${c#*|}
		op=${rest%%|*} rest=${rest#*|}
		b=${rest%|*} want=${rest##*|}
		run compare "$a" "$op" "$b"
		[ "$(cat "$root/rc")" = "$want" ] || fail "compare '$a' $op '$b': status $(cat "$root/rc"), expected $want: $(cat "$root/err")"
		expect_no_out
		expect_no_err
	done
	# Operands that are no version, the same on every target: A|OP|B|what stderr says.
	for c in "4.2|eq|4.2.7|'4.2': a version number has three parts, as 4.2.7" \
		"4294967300.0.0|gt|installed|the first number '4294967300' is larger than 2147483647" \
		"4.-2.7|eq|4.2.7|the major number '-2' is not decimal digits" \
		"4.2.7|eq|4.2.2147483648|the minor '2147483648' is larger than 2147483647" \
		"installed|lt|4.2.7build1534|the minor '7build1534' is neither a number nor a word such as 7b, 7-rc1 or rc1" \
		"installed|lt|4.2.x|the minor 'x' is neither" "4.2.7-|eq|4.2.7|the minor '7-' is neither" \
		"4.2. 7|eq|4.2.7|the minor ' 7' is neither" "$(printf '4.2.7\001')|eq|4.2.7|the minor '7\x01' is neither" \
		"$(printf '4.2.7\tb')|eq|4.2.7|the minor '7\x09b' is neither" \
		"4.2.$(printf '%070d' 0)x|eq|4.2.7|the minor is longer than 63 characters" \
		"4.2.$(printf '%063d' 0 | tr 0 '\001')|eq|4.2.7|'... (67 characters): the minor '$(printf '%063d' 0 | sed 's/0/\\x01/g')' is neither a number nor a word such as 7b, 7-rc1 or rc1 (expected installed, 4.2.7, 4.2.7 build 1534 or a full version text)" \
		"4.2.$(printf '%0600d' 0)x|eq|4.2.7|not a software version: '4.2.$(printf '%060d' 0)'... (605 characters): the minor is longer" \
		"4.2.$(printf '%070d' 0)x build 1[a] (d t)|eq|4.2.7|the minor is longer than 63 characters" \
		"4.2.7 build x|eq|4.2.7|the build 'x' is not decimal digits" \
		"4.2.7 build -1|eq|4.2.7|the build '-1' is not decimal digits" \
		"4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09) trailing|eq|installed|not 'VERSION build N[REVISION] (DATE TIME)'" \
		"4.2.7 build 1534[3fa2c91] (2019-06-21)|eq|installed|not 'VERSION build N[REVISION] (DATE TIME)'" \
		"4.2.7 build 1534[3fa2c91] ( 14:05:09)|eq|installed|not 'VERSION build N[REVISION] (DATE TIME)'" \
		"4.2.7 build 1534[3fa2c91] (2019-06-21 )|eq|installed|not 'VERSION build N[REVISION] (DATE TIME)'" \
		"4.2.7[3fa2c91] (2019-06-21 14:05:09)|eq|installed|not 'VERSION build N[REVISION] (DATE TIME)'" \
		"4.2.x build 1[a] (d t)|gt|4.2.7|the minor 'x' is neither" \
		"4.2.99999999999 build 1[a] (d t)|eq|4.2.2147483647|the minor '99999999999' is larger than 2147483647" \
		"4.2.7 build 99999999999[a] (d t)|eq|4.2.7|the build '99999999999' is larger than 2147483647" \
		"hardware|eq|QEV 2|not a hardware version: 'QEV 2'" "2020/01|gt|boot-loader|not a boot-loader version: '2020/01'" \
		"boot-loader|eq|installed|cannot compare the boot-loader version with the installed version" \
		"hardware|eq|boot-loader|cannot compare the hardware version with the boot-loader version" \
		"4.2.7|is|4.2.7|unknown relation 'is' (lt, le, eq, ne, ge or gt)"; do
		a=${c%%|*} rest=${c#*|}
		op=${rest%%|*} rest=${rest#*|}
		b=${rest%|*} says=${rest##*|}
		run compare "$a" "$op" "$b"
		[ "$(cat "$root/rc")" = 2 ] || fail "compare '$a' $op '$b': status $(cat "$root/rc"), expected 2"
		[ "$(wc -l <"$root/err")" = 1 ] || fail "compare '$a' $op '$b': not one line: $(cat "$root/err")"
		expect_err "$says"
	done
	run compare 4.2.7 lt
	expect_status 2
	expect_err "compare takes three arguments: A OP B"
	printf 'board_type=vqev\n' >"$root/etc/factory-settings"
	for keyword in boot-loader hardware; do
		run compare $keyword eq 1
		expect_status 2
		expect_err_is "version-info: this board has no $keyword version to compare"
	done
	rm "$root/etc/version" "$root/etc/factory-settings"
	run compare installed ge 4.2.7
	expect_status 2
	expect_err_is "version-info: cannot read the software version: /etc/version: No such file or directory"
	run compare hardware ge QEV2
	expect_status 2
	expect_err "cannot read the hardware version"
	;;
boot_loader_order)
	# The boot loader in U-Boot's order, whichever side the device is on:
	# a pre-release -rcN before its release, a build from git
	# (setlocalversion's -COUNT-gCOMMIT, -dirty) after it by the count.
	# DEVICE|OP|OTHER|status of compare boot-loader OP OTHER.
	sample_device
	for c in "2019.04|lt|2019.07-rc1|0" "2019.07|lt|2019.07-rc1|1" "2019.07-rc1|lt|2019.07|0" \
		"2019.07-rc4|lt|2019.07-rc10|0" "2019.07-rc4|eq|2019.07~rc4|0" "2019.07-rc4|ne|2019.07-rc4|1" \
		"2019.07|lt|2019.07-00012-gdeadbee|0" "2019.07-00011-gcafe123|lt|2019.07-00012-gdeadbee|0" \
		"2019.07-00099-gcafe123|lt|2019.07-00100-gdeadbee|0" "2019.07-00012-gdeadbee|eq|2019.07-00012-gdeadbee|0" \
		"2019.07-00012-gdeadbee|lt|2019.07-00012-gdeadbee-dirty|0" "2019.07-00011-gcafe123-dirty|lt|2019.07-00012-gdeadbee|0" \
		"2019.07-00012-gdeadbee|lt|2019.10-rc1|0" "2019.07-rc4-00012-gdeadbee|gt|2019.07-rc4|0" \
		"2019.07-rc4-00012-gdeadbee|lt|2019.07-rc5|0" "2019.07-rc4-00012-gdeadbee|lt|2019.07|0" \
		"2019.07|lt|2019.07-rc|0" "2019.07|lt|2019.07rc1|0" "2019.07|lt|2019.07.rc1|0"; do
		device=${c%%|*} rest=${c#*|}
		op=${rest%%|*} rest=${rest#*|}
		other=${rest%|*} want=${rest##*|}
		case $op in lt) mirrored=gt ;; gt) mirrored=lt ;; *) mirrored=$op ;; esac
		printf 'console=ttyS0 U-Boot: %s a 02/07/2019 b 11:42:17)\n' "$device" >"$root/proc/cmdline"
		run compare boot-loader "$op" "$other"
		[ "$(cat "$root/rc")" = "$want" ] || fail "on $device: compare boot-loader $op '$other': status $(cat "$root/rc"), expected $want: $(cat "$root/err")"
		run compare "$other" "$mirrored" boot-loader
		[ "$(cat "$root/rc")" = "$want" ] || fail "on $device: compare '$other' $mirrored boot-loader: status $(cat "$root/rc"), expected $want"
		expect_no_err
	done
	;;
update_gate)
	# The update script of the device, in sh: update only to what is newer.
	sample_device
	gate() {
		VERSION_DEVICE_ROOT=$root "$tool" compare installed lt "$1" 2>/dev/null
		case $? in 0) echo update ;; 1) echo current ;; *) echo stop ;; esac
	}
	for c in "4.2.8|update" "4.2.7|current" "4.2.7 build 1600|update" "4.2.7 build 1534|current" \
		"4.2.6 build 9999|current" "4.2.7build1534|stop" "4294967300.0.0|stop"; do
		[ "$(gate "${c%|*}")" = "${c#*|}" ] || fail "gate to '${c%|*}': $(gate "${c%|*}"), expected ${c#*|}"
	done
	rm "$root/etc/version"
	[ "$(gate 4.2.8)" = stop ] || fail "gate without /etc/version: $(gate 4.2.8)"
	;;
diagnostics)
	# Each cause named once, as it is: FILE|CONTENT|QUERY|what stderr says.
	long=$(printf '%0300d' 0 | tr 0 v)
	far=$(printf '%04100d' 0 | tr 0 a)
	for c in "etc/version|4.2.7 1534 3fa2c91abcdef0123 14:05:09 21/06/2019|version|the revision '3fa2c91abcdef0123' is longer than 15 characters" \
		"etc/version|4.2.$(printf '%028d' 7) 1534 3fa2c91 14:05:09 21/06/2019|version|the version number '4.2.$(printf '%028d' 7)' is longer than 31 characters" \
		"etc/version|4.2.$(printf '%05000d' 7) 1534 3fa2c91 14:05:09 21/06/2019|version|the version number '4.2.$(printf '%060d' 0)'... (5004 characters) is longer than 31 characters" \
		"etc/version|4.2.7 x 3fa2c91 14:05:09 21/06/2019|version|the build number 'x' is not a number" \
		"etc/version|4.2.7 1534 3fa2c91 14:05:09|version|the build date is missing" \
		"etc/version|4.2.7 1534 3fa2c91 14:05:09 2019-06-21|version|the build date '2019-06-21' is not day/month/year" \
		"proc/cmdline|U-Boot:$long a 31/01/2020 b 10:15:00)|boot|the boot-loader version '$(printf '%064d' 0 | tr 0 v)'... (300 characters) is longer than 127 characters" \
		"proc/cmdline|$far U-Boot:1.4.2 a 31/01/2020 b 10:15:00)|boot|the \"U-Boot:\" marker lies beyond the first 4096 bytes of /proc/cmdline, and only the first 4096 bytes are read" \
		"proc/cmdline|U-Boot:1.4.2 a 31/01/2020 b 10:15:00 $far)|boot|the ')' after the \"U-Boot:\" marker lies beyond the first 4096 bytes" \
		"proc/cmdline|U-Boot:1.4.2 a 2020-01-31 b 10:15:00)|boot|the boot-loader date '2020-01-31' is not day/month/year" \
		"etc/version|4.2.7 1534 $(printf '%015d' 0) 14:05:09 2019-06-21|version|the build date '2019-06-21' is not day/month/year" \
		"etc/version|4.2.7 1534 $(printf '%016d' 0) 14:05:09 21/06/2019|version|the revision '$(printf '%016d' 0)' is longer than 15 characters" \
		"etc/version|4.2.7 1534 3fa2c91 $(printf '%031d' 0) 2019-06-21|version|the build date '2019-06-21' is not day/month/year" \
		"etc/version|4.2.7 1534 3fa2c91 $(printf '%032d' 0) 21/06/2019|version|the build time '$(printf '%032d' 0)' is longer than 31 characters" \
		"etc/version|4.2.7 1534 3fa2c91 14:05:09 $(printf '%031d' 0)|version|the build date '$(printf '%031d' 0)' is not day/month/year" \
		"etc/version|4.2.7 1534 3fa2c91 14:05:09 $(printf '%032d' 0)|version|the build date '$(printf '%032d' 0)' is longer than 31 characters" \
		"etc/version|4.2.$(printf '%027d' 7) 1534 3fa2c91 14:05:09 2019-06-21|version|the build date '2019-06-21' is not day/month/year" \
		"etc/version|4.2.$(printf '%060d' 7) 1534 3fa2c91 14:05:09 21/06/2019|version|the version number '4.2.$(printf '%060d' 7)' is longer than 31 characters" \
		"etc/version|4.2.$(printf '%061d' 7) 1534 3fa2c91 14:05:09 21/06/2019|version|the version number '4.2.$(printf '%060d' 0)'... (65 characters) is longer" \
		"etc/version|
  4.2.7 x 3fa2c91 14:05:09 21/06/2019|version|the build number 'x' is not a number" \
		"etc/version|4.2.7 +1534 3fa2c91 14:05:09 2019-06-21|version|the build date '2019-06-21' is not day/month/year" \
		"etc/version|4.2.7 -0 3fa2c91 14:05:09 2019-06-21|version|the build date '2019-06-21' is not day/month/year" \
		"etc/version|4.2.7 9 3fa2c91 14:05:09 2019-06-21|version|the build date '2019-06-21' is not day/month/year" \
		"etc/version|4.2.7 +-1 3fa2c91 14:05:09 21/06/2019|version|the build number '+-1' is not a number" \
		"etc/version|4.2.7 1/ 3fa2c91 14:05:09 21/06/2019|version|the build number '1/' is not a number" \
		"etc/version|4.2.7 1: 3fa2c91 14:05:09 21/06/2019|version|the build number '1:' is not a number" \
		"proc/cmdline|U-Boot:$(printf '%0127d' 0) a 2020-01-31 b 10:15:00)|boot|the boot-loader date '2020-01-31' is not day/month/year" \
		"proc/cmdline|U-Boot:$(printf '%0128d' 0) a 31/01/2020 b 10:15:00)|boot|the boot-loader version '$(printf '%064d' 0)'... (128 characters) is longer than 127 characters" \
		"proc/cmdline|U-Boot:1.4.2 a $(printf '%031d' 0) b 10:15:00)|boot|the boot-loader date '$(printf '%031d' 0)' is not day/month/year" \
		"proc/cmdline|U-Boot:1.4.2 a $(printf '%032d' 0) b 10:15:00)|boot|the boot-loader date '$(printf '%032d' 0)' is longer than 31 characters" \
		"proc/cmdline|U-Boot:1.4.2 a)|boot|is not 'VERSION word DATE word TIME)': '1.4.2 a)'" \
		"proc/cmdline|U-Boot:1.4.2 $long)|boot|is not 'VERSION word DATE word TIME)': '1.4.2 $(printf '%058d' 0 | tr 0 v)'... (307 characters)" \
		"proc/cmdline|U-Boot:1.4.2 a 31/01/2020 b)|boot|is not 'VERSION word DATE word TIME)': '1.4.2 a 31/01/2020 b)'" \
		"proc/cmdline|U-Boot:1.4.2 a 31/01/2020 b $(printf '\v'))|boot|is not 'VERSION word DATE word TIME)': '1.4.2 a 31/01/2020 b \x0b)'" \
		"proc/cmdline|U-Boot:1.4.2 a 2020-01-31$(printf '\v')b 10:15:00)|boot|the boot-loader date '2020-01-31' is not day/month/year" \
		"proc/cmdline|x|boot|no \"U-Boot:\" marker in /proc/cmdline" \
		"proc/cmdline|$(printf '%04089d' 0) U-Boot:1.4.2 a 31/01/2020 b 10:15:00)|boot|version: the \"U-Boot:\" marker lies beyond the first 4096 bytes" \
		"etc/version|4.2.7 + 3fa2c91 14:05:09 2019-06-21|version|version: /etc/version: the build date '2019-06-21' is not day/month/year"; do
		sample_device
		file=${c%%|*} rest=${c#*|}
		content=${rest%%|*} rest=${rest#*|}
		query=${rest%%|*} says=${rest#*|}
		printf '%s\n' "$content" >"$root/$file"
		[ "$content" != x ] || printf x >"$root/$file" # one byte, no newline
		run $query $query
		expect_status 1
		[ "$(wc -l <"$root/err")" = 1 ] || fail "$query on [$content]: not said once: $(cat "$root/err")"
		expect_err "$says"
	done
	;;
boot_causes)
	# What the library reads of /proc/cmdline, and how the cause reads it.
	sample_device
	printf 'console=ttyS0 \000 U-Boot: 1.4.2 a 31/01/2020 b 10:15:00)\n' >"$root/proc/cmdline"
	run boot
	expect_err_is 'version-info: cannot read the boot-loader version: the "U-Boot:" marker lies after a NUL byte in /proc/cmdline, where the text ends'
	printf 'U-Boot: 1.4.2 a 31/01/2020 b 10:15:00\000)\n' >"$root/proc/cmdline"
	run boot
	expect_err_is "version-info: cannot read the boot-loader version: the ')' after the \"U-Boot:\" marker lies after a NUL byte in /proc/cmdline, where the text ends"
	: >"$root/proc/cmdline"
	run boot
	expect_err_is 'version-info: cannot read the boot-loader version: /proc/cmdline is empty'
	rm "$root/proc/cmdline"
	run boot
	expect_err_is 'version-info: cannot read the boot-loader version: /proc/cmdline: No such file or directory'
	mkdir "$root/proc/cmdline"
	run boot
	expect_err_is 'version-info: cannot read the boot-loader version: /proc/cmdline: Is a directory'
	rmdir "$root/proc/cmdline"
	# With stdin closed, /proc/cmdline opens as descriptor 0.
	printf 'console=ttyS0\n' >"$root/proc/cmdline"
	VERSION_DEVICE_ROOT=$root "$tool" boot <&- >"$root/out" 2>"$root/err"
	expect_err_is 'version-info: cannot read the boot-loader version: no "U-Boot:" marker in /proc/cmdline'
	;;
json_escapes)
	# The JSON escapes, byte for byte: quote, backslash, newline, tab and the
	# other control bytes as \u00XX, DEL too; valid UTF-8 as it is.
	sample_device
	printf 'hw_version=Q"\\\t\001\177\303\251\n' >"$root/etc/factory-settings"
	printf 'console=ttyS0 U-Boot: 2019.07 a 02/07/2019 b\n11:42:17)\n' >"$root/proc/cmdline"
	run --json=short
	expect_status 0
	grep -qF '"raw":" 2019.07 a 02/07/2019 b\n11:42:17)"' "$root/out" || fail "the newline: $(cat "$root/out")"
	grep -qF "$(printf '"text":"Q\\"\\\\\\t\\u0001\\u007f\303\251"')" "$root/out" || fail "the hardware text: $(cat "$root/out")"
	;;
grammar)
	# The short form at the ends of each class of character: OPERAND|status
	# of compare OPERAND gt 4.2.6 (0 a version newer than it, 2 no version).
	sample_device
	for c in "4.2.7a|0" "4.2.7z|0" "4.2.7A|0" "4.2.7Z|0" "4.2.7\`|2" "4.2.7{|2" "4.2.7@|2" "4.2.7[|2" \
		"4.2.a1|0" "4.2.z9|0" "4.2.rc0|0" "4.2.A1|0" "4.2.~1|2" "4.2.-1|2" "4.2.a|2" "4.2.7a_b|0" "4.2.7_|2" \
		"4.2.7rc1|0" "4.2.7.1|0" "4.2.7+x|0" "4.2.7~x|0" "4.2.7-x|0" "4.2.7..x|2" "4.2.7/x|2" "4.2.7:x|2" \
		"4.2.$(printf '%063d' 7)|0" "4.2.$(printf '%062d' 7)b|0" "4.2.$(printf '%063d' 7)b|2" \
		"4.2.7 build 1534[a] (d t)|0" "4.2.7 build 1534[a] d t)|2" "4.2.7 build 1534] (d [t)|2" \
		"4.2.7 build 1534[a] (d t) |2" "4.2.7 build 1534[a] (d  t)|2" "4.2.7 build 1534[a] (d t)x|2" "4.2.7 build 1534[a] (d t|2"; do
		run compare "${c%|*}" gt 4.2.6
		[ "$(cat "$root/rc")" = "${c##*|}" ] || fail "compare '${c%|*}' gt 4.2.6: status $(cat "$root/rc"), expected ${c##*|}: $(cat "$root/err")"
	done
	# A boot-loader or hardware version: one word of at most 127 letters,
	# digits and marks, the first character too.
	for c in "$(printf '%0127d' 0)|1" "$(printf '%0128d' 0)|2" "/QEV2|2" "QEV2/|2" "a|1" "~|1"; do
		run compare hardware eq "${c%|*}"
		[ "$(cat "$root/rc")" = "${c##*|}" ] || fail "compare hardware eq '${c%|*}': status $(cat "$root/rc"), expected ${c##*|}"
	done
	;;
forms)
	# Every form gives one answer for each state of each version: the
	# table in tests/forms, made from these devices.
	forms=$(dirname "$0")/forms
	for state in read software-not-read board-has-none boot-not-found boot-not-parsed hardware-not-read; do
		sample_device
		case $state in
		software-not-read) rm "$root/etc/version" ;;
		board-has-none) printf 'board_type=vqev\n' >"$root/etc/factory-settings" ;;
		boot-not-found) printf 'console=ttyS0\n' >"$root/proc/cmdline" ;;
		boot-not-parsed) printf 'console=ttyS0 U-Boot: 2019.07 a 2019-07-02 b 11:42:17)\n' >"$root/proc/cmdline" ;;
		hardware-not-read) printf 'junk\n' >"$root/etc/factory-settings" ;;
		esac
		for args in "" --shell --json=short --json "software version version-build revision date time boot boot-version boot-raw hardware"; do
			echo "== version-info $args"
			run $args
			cat "$root/out"
			echo "status $(cat "$root/rc")"
			cat "$root/err"
		done >"$root/forms"
		cmp -s "$root/forms" "$forms/$state" ||
			fail "$state: the forms differ from tests/forms/$state: $(diff "$forms/$state" "$root/forms")"
	done
	;;
shell_idiom_set_e)
	# The documented idiom keeps the status under set -eu, where a plain
	# assignment of a failed substitution would end the script.
	sample_device
	rm "$root/etc/version"
	for shell in dash bash "busybox sh"; do
		command -v ${shell%% *} >/dev/null || { fail "no $shell to run the idiom in"; continue; }
		VERSION_DEVICE_ROOT=$root $shell -c 'set -eu
			s=$("$0" --shell 2>/dev/null) && status=0 || status=$?
			eval "$s"
			echo "$status,$VERSION_SW_VERSION,$VERSION_HW"' "$tool" >"$root/seen" 2>&1
		[ "$(cat "$root/seen")" = "1,,QEV2-B3" ] || fail "$shell: the idiom under set -eu gave [$(cat "$root/seen")]"
	done
	;;
write_errors)
	# Output that cannot be written: a full device, a closed stdout, a pipe
	# closed mid-output. One message, status 1, whatever was asked.
	sample_device
	for args in version --json --help --shell "" "compare installed eq 4.2.7"; do
		run_to_full $args
		case $args in
		compare*) expect_status 0 ;; # compare writes nothing
		*) expect_status 1; expect_err_is "version-info: write error: No space left on device" ;;
		esac
		VERSION_DEVICE_ROOT=$root "$tool" $args >&- 2>"$root/err"
		echo $? >"$root/rc"
		case $args in
		compare*) expect_status 0 ;;
		*) expect_status 1; expect_err_is "version-info: write error: Bad file descriptor" ;;
		esac
	done
	# More than stdio holds, to a full device: the first error is the one told.
	printf 'console=ttyS0 U-Boot: 2019.07 a 02/07/2019 b 11:42:17)\n' >"$root/proc/cmdline"
	# shellcheck disable=SC2046 # many queries
	run_to_full $(printf 'boot-raw %.0s' $(seq 400))
	expect_status 1
	expect_err_is "version-info: write error: No space left on device"
	# A reader that takes the first bytes and goes: the rest fails to write.
	long=$(printf '%0120d' 0 | tr 0 v)
	printf 'hw_version=Q\n' >"$root/etc/factory-settings"
	printf 'console=ttyS0 U-Boot: 2019.07 %s%s 02/07/2019 b 11:42:17)\n' "$long" "$long" >"$root/proc/cmdline"
	# shellcheck disable=SC2046 # more answers than a pipe holds (64 KiB)
	( trap '' PIPE; VERSION_DEVICE_ROOT=$root "$tool" $(printf 'boot-raw %.0s' $(seq 400)) 2>"$root/err"; echo $? >"$root/rc" ) |
		dd bs=1 count=1 status=none >/dev/null
	expect_status 1
	expect_err_is "version-info: write error: Broken pipe"
	;;
takes_back_what_it_prints)
	# compare takes back every version text the tool prints, equal to the
	# device's own, on devices whose versions the library loads: any
	# revision, date and time, any minor it stores.
	# VERSION FILE|CMDLINE TEXT|HARDWARE
	for c in "4.2.7 1534 3fa2c91 14:05:09 21/06/2019|2019.07 a 02/07/2019 b 11:42:17)|QEV2-B3" \
		"4.2.7 1534 g3fa2c91 14:05:09 21/06/2019|2019.07-rc1 a 02/07/2019 b 11:42:17)|QEV2_B3" \
		"4.2.7 1534 3fa2c91-dirty )14:05 21/06/2019|v2019.07 a 02/07/2019 b x)|qev2.b3" \
		"4.2.7 1534 r t 21/06/2019|2019.07/$(printf '\303\251') a 02/07/2019 b x)|QEV2 B3$(printf '\033')" \
		"4.2.7$(printf '\303\251') 1534 [x] t 21/06/2019|2019.07 a 02/07/2019 b 11:42:17)|QEV2-B3" \
		"4.2.x 0 - - 21/06/2019|2019.07 a 02/07/2019 b 11:42:17)|QEV2-B3" \
		"4.2.7$(printf '\033')b 2147483647 r t 21/06/2019|2019.07 a 02/07/2019 b 11:42:17)|QEV2-B3" \
		"2147483647.0.0007 1 r t 21/06/2019|2019.07 a 02/07/2019 b 11:42:17)|QEV2-B3"; do
		sample_device
		printf '%s\n' "${c%%|*}" >"$root/etc/version"
		rest=${c#*|}
		printf 'console=ttyS0 U-Boot: %s\n' "${rest%%|*}" >"$root/proc/cmdline"
		printf 'hw_version=%s\n' "${rest#*|}" >"$root/etc/factory-settings"
		for q in software version version-build; do
			run $q
			printed=$(cat "$root/out")
			run compare installed eq "$printed"
			[ "$(cat "$root/rc")" = 0 ] || fail "on [${c%%|*}]: compare installed eq '$printed' ($q): status $(cat "$root/rc"): $(cat "$root/err")"
			run compare "$printed" eq installed
			[ "$(cat "$root/rc")" = 0 ] || fail "on [${c%%|*}]: compare '$printed' eq installed ($q): status $(cat "$root/rc")"
		done
		for q in boot:boot-loader boot-version:boot-loader boot-raw:boot-loader hardware:hardware; do
			run ${q%%:*}
			printed=$(cat "$root/out")
			run compare ${q#*:} eq "$printed"
			[ "$(cat "$root/rc")" = 0 ] || fail "on [${rest}]: compare ${q#*:} eq '$printed' (${q%%:*}): status $(cat "$root/rc"): $(cat "$root/err")"
		done
	done
	# However long the text is escaped, it is taken back whole: not cut
	# short, nor with more after it.
	esc=$(printf '\033')
	version=$(printf "%0127d" 0 | sed "s/0/$esc/g") time=$(printf "%031d" 0 | sed "s/0/$esc/g")
	printf 'console=ttyS0 U-Boot: %s a 02/07/2019 b %s)\n' "$version" "$time" >"$root/proc/cmdline"
	for q in boot boot-version boot-raw; do
		run $q
		printed=$(cat "$root/out")
		[ ${#printed} -gt 500 ] || [ $q = boot-version ] || fail "$q: the escaped text is only ${#printed} bytes long"
		for variant in "$printed|0" "${printed%?}|2" "${printed}x|2" "${printed#?}|2"; do
			run compare boot-loader eq "${variant%|*}"
			[ "$(cat "$root/rc")" = "${variant##*|}" ] ||
				fail "compare boot-loader eq '${variant%|*}' ($q): status $(cat "$root/rc"), expected ${variant##*|}"
		done
	done
	;;
*)
	fail "no such case"
	;;
esac

[ $failures -eq 0 ]
