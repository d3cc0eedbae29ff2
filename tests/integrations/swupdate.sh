# SWUpdate's cases, sourced by integrations_test.sh: the generated
# /etc/hwrevision and /etc/sw-versions, hardware-compatibility and
# install-if-higher on them, and the Lua version gate for what they cannot
# carry. Each update holds two rawfile images written into /mnt/out: the
# software under test and a marker without any condition, so that the
# files written tell installed (both), skipped (the marker alone) and
# refused (neither). SWUpdate's own exit status is not trusted: it has been
# seen to exit 1 after "SWUpdate was successful !". The pieces, and the
# gate's shell, run in busybox sh, as on the device.

# shellcheck source=tool_faults.sh
source "$here/tool_faults.sh"

# swupdate_inside CASE SWU SW_VERSIONS: in the namespace, /etc/hwrevision
# and /etc/sw-versions written by the generator (or /etc/sw-versions as
# given, where SW_VERSIONS is not -), then SWU installed (swupdate_install).
swupdate_inside() {
	local case_dir=$1
	device_shell || return 1
	sh --help 2>&1 | sed -n 1p | cut -d' ' -f1 >"$case_dir/shell"
	# shellcheck source=/dev/null
	[ ! -f "$case_dir/environment" ] || . "$case_dir/environment"
	rm -f /etc/hwrevision /etc/sw-versions
	timeout 30 version-swupdate-files --board qev2 >"$case_dir/generator.out" 2>"$case_dir/generator.err"
	echo $? >"$case_dir/generator.status"
	[ "$3" = - ] || printf '%s\n' "$3" >/etc/sw-versions
	cp /etc/hwrevision "$case_dir/hwrevision" 2>/dev/null
	cp /etc/sw-versions "$case_dir/sw-versions" 2>/dev/null
	[ "$2" = - ] || swupdate_install "$case_dir" "$2"
	ls /mnt/out >"$case_dir/installed"
	[ ! -e /mnt/i ] || echo injected >>"$case_dir/installed"
}

# swupdate_install CASE SWU: SWUpdate as a device runs it, a daemon waiting
# for updates, handed SWU over its control socket (swupdate-client, as
# a device's own agent would), ended once it has dealt with the update:
# its log's "Main thread sleep again", after its verdict. SWUpdate's own
# -i is not used: its client stops at the first status reply that still
# says idle, and swupdate exits while the installer runs, which makes the
# signature check fail on a sound file now and then. Nor is the case's end
# left to swupdate-client, which is ended with the daemon: 2022.12's waits
# for a signal from its own thread that may come before it waits, and then
# waits for ever. What did not end so is written to CASE/unfinished: the
# daemon ended, or no verdict in 30 s.
swupdate_install() {
	local case_dir=$1 log=$1/swupdate.log daemon client waited=0
	swupdate -v -k "$work/cert.pem" >"$log" 2>&1 </dev/null &
	daemon=$!
	# The socket is there a moment before the daemon listens on it: a
	# hand-over that could not start (the client's one line, and no request
	# in the daemon's log) is handed over again, for 10 s at most.
	while :; do
		if [ -S /tmp/sockinstctrl ]; then
			swupdate-client -q "$2" >"$case_dir/client.log" 2>&1 &
			client=$!
			while kill -0 $client 2>/dev/null && ! grep -q 'Incoming network request' "$log" && [ $waited -lt 200 ]; do
				sleep 0.05
				waited=$((waited + 1))
			done
			kill -0 $client 2>/dev/null || wait $client
			[ "$(cat "$case_dir/client.log")" = "swupdate_async_start returns -1" ] &&
				! grep -q 'Incoming network request' "$log" || break
		fi
		kill -0 $daemon 2>/dev/null && [ $waited -lt 200 ] || break
		sleep 0.05
		waited=$((waited + 1))
	done
	[ -f "$case_dir/client.log" ] || echo "SWUpdate opened no control socket" >"$case_dir/unfinished"
	waited=0
	until [ -f "$case_dir/unfinished" ] || grep -q 'Main thread sleep again' "$log"; do
		if ! kill -0 $daemon 2>/dev/null; then
			echo "SWUpdate ended before its verdict" >"$case_dir/unfinished"
			break
		fi
		if [ $waited -ge 600 ]; then
			echo "no verdict from SWUpdate in 30 s" >"$case_dir/unfinished"
			break
		fi
		sleep 0.05
		waited=$((waited + 1))
	done
	kill $daemon ${client:-} 2>/dev/null
	wait $daemon ${client:-} 2>/dev/null
}

# swu NAME HARDWARE IMAGE_ATTRIBUTES: NAME.swu, signed with the run's
# certificate, for the hardware list HARDWARE, its software image having
# IMAGE_ATTRIBUTES, the version gate embedded. IMAGE_ATTRIBUTES that end in
# the comment "# unnamed" leave out the software image's name, "# alone"
# the marker image.
swu() {
	local dir=$work/swu/$1 name='name = "software";' marker
	case $3 in *'# unnamed') name= ;; esac
	mkdir -p "$dir"
	echo "software of $1" >"$dir/software"
	echo "marker of $1" >"$dir/marker"
	case $3 in
	*'# alone') marker= ;;
	*) marker=",
				{
					filename = \"marker\";
					name = \"marker\";
					type = \"rawfile\";
					path = \"/mnt/out/marker\";
					sha256 = \"$(sha256sum "$dir/marker" | cut -d' ' -f1)\";
				}" ;;
	esac
	cat >"$dir/sw-description" <<-DESCRIPTION
		software =
		{
			version = "1.0";
			hardware-compatibility: [ $2 ];
			embedded-script = "$(cat "$stage/share/libversion/swupdate/version-gate.lua")";
			images: (
				{
					filename = "software";
					$name
					type = "rawfile";
					path = "/mnt/out/software";
					sha256 = "$(sha256sum "$dir/software" | cut -d' ' -f1)";
					$3
				}$marker
			);
		}
	DESCRIPTION
	openssl cms -sign -in "$dir/sw-description" -out "$dir/sw-description.sig" -signer "$work/cert.pem" \
		-inkey "$work/key.pem" -outform DER -nosmimecap -binary || return 1
	(cd "$dir" && printf '%s\n' sw-description sw-description.sig software marker | cpio -o -H crc --quiet >"$dir.swu")
}

# swupdate_verdict CASE: what SWUpdate did, and the reason it gave for a refusal
swupdate_verdict() {
	local installed
	[ ! -f "$1/unfinished" ] || { echo "unfinished: $(cat "$1/unfinished")"; return; }
	installed=$(tr '\n' ' ' <"$1/installed")
	case $installed in
	*injected*) echo "a command was injected" ;;
	"marker software ") echo installed ;;
	"marker ") echo skipped ;;
	"") echo "refused: $(sed -n 's/^\[ERROR\] : SWUPDATE failed \[0\] ERROR : //p' "$1/swupdate.log" | sed -n 1p)" ;;
	*) echo "wrote $installed" ;;
	esac
}

# one_line FILE: FILE's lines joined by /, or none
one_line() {
	if [ -f "$1" ]; then tr '\n' / <"$1"; else echo none; fi
}

# generator_verdict CASE: what the generator wrote and said, on one line
generator_verdict() {
	! grep -q injected "$1/installed" || printf 'a command was injected; '
	printf 'status %s; hwrevision: %s; sw-versions: %s; said: %s' "$(cat "$1/generator.status")" \
		"$(one_line "$1/hwrevision")" "$(one_line "$1/sw-versions")" \
		"$(sed -n 's/^version-swupdate-files: //p' "$1/generator.err" | tr '\n' /)"
}

# A case: swupdate_case NAME DEVICE HARDWARE IMAGE_ATTRIBUTES EXPECTED [SW_VERSIONS]
swupdate_table=()
swupdate_case() {
	swupdate_table+=("$@")
	[ $# -eq 6 ] || swupdate_table+=(-)
}

swupdate_cases() {
	local b3='"QEV2-B3"' higher='install-if-higher = true;' gate='hook = "version_gate";'
	device b7 "$(version_line 4.2.7b 1)" "$sample_cmdline" "$sample_factory"
	device b2 "$(version_line 4.2.7b2 1)" "$sample_cmdline" "$sample_factory"
	device rc9 "$(version_line 4.2.rc9 1)" "$sample_cmdline" "$sample_factory"
	device build-70000 "$(version_line 4.2.7 70000)" "$sample_cmdline" "$sample_factory"

	# hardware-compatibility against the generated /etc/hwrevision
	swupdate_case hw-exact sample "$b3" "" installed
	swupdate_case hw-in-list sample '"QEV2-B1", "QEV2-B3"' "" installed
	swupdate_case hw-regular-expression sample '"#RE:^QEV2-B[0-9]+$"' "" installed
	swupdate_case hw-another-revision sample '"QEV2-B4"' "" "refused: SW not compatible with hardware"
	swupdate_case hw-case-differs sample '"qev2-b3"' "" "refused: SW not compatible with hardware"
	swupdate_case hw-board-without-versions no-versions "$b3" "" "refused: SW not compatible with hardware"
	# the known-bad case: an update for another revision, expected installed
	swupdate_case known-bad-hw-another-revision sample '"QEV2-B4"' "" "known-bad: installed"
	# install-if-higher against the generated /etc/sw-versions (4.2.7.1534)
	swupdate_case higher-newer sample "$b3" "version = \"4.2.8\"; $higher" installed
	swupdate_case higher-newer-build sample "$b3" "version = \"4.2.7.1535\"; $higher" installed
	swupdate_case higher-equal sample "$b3" "version = \"4.2.7.1534\"; $higher" skipped
	swupdate_case higher-older sample "$b3" "version = \"4.2.6.9999\"; $higher" skipped
	swupdate_case higher-older-build sample "$b3" "version = \"4.2.7.1533\"; $higher" skipped
	# ... and where the generator writes no software entry, any version
	swupdate_case higher-version-unreadable version-unreadable "$b3" "version = \"0.0.1.1\"; $higher" installed
	swupdate_case higher-text-minor-older b2 "$b3" "version = \"1.0.0.0\"; $higher" installed
	# the version gate, in the device's order
	swupdate_case gate-newer sample "$b3" "version = \"4.2.8\"; $gate" installed
	swupdate_case gate-equal sample "$b3" "version = \"4.2.7 build 1534\"; $gate" skipped
	swupdate_case gate-older sample "$b3" "version = \"4.2.6\"; $gate" skipped
	# four numbers, as in /etc/sw-versions: FIRST.MAJOR.MINOR.BUILD
	swupdate_case gate-four-numbers-newer-build sample "$b3" "version = \"4.2.7.1535\"; $gate" installed
	swupdate_case gate-four-numbers-equal sample "$b3" "version = \"4.2.7.1534\"; $gate" skipped
	swupdate_case gate-four-numbers-older-build sample "$b3" "version = \"4.2.7.1533\"; $gate" skipped
	swupdate_case gate-four-numbers-older sample "$b3" "version = \"4.2.6.9999\"; $gate" skipped
	swupdate_case gate-four-numbers-text-minor-older b2 "$b3" "version = \"1.0.0.0\"; $gate" skipped
	swupdate_case gate-no-version sample "$b3" "$gate" \
		"refused: version gate: the image 'software' names no version: the update is refused"
	swupdate_case gate-empty-version sample "$b3" "version = \"\"; $gate" \
		"refused: version gate: the image 'software' names no version: the update is refused"
	swupdate_case gate-five-numbers sample "$b3" "version = \"4.2.7.1534.1\"; $gate" \
		"refused: version gate: the version of 'software', '4.2.7.1534.1', has more than four numbers (four are FIRST.MAJOR.MINOR.BUILD): the update is refused"
	swupdate_case gate-four-numbers-build-out-of-range sample "$b3" "version = \"4.2.7.2147483648\"; $gate" \
		"refused: version gate: cannot tell whether 4.2.7.2147483648 is newer than the installed software (version-info: not a software version: '4.2.7 build 2147483648': the build '2147483648' is larger than 2147483647 (expected installed, 4.2.7, 4.2.7 build 1534 or a full version text), status 2): the update is refused"
	# every image skipped: SWUpdate fails the run
	swupdate_case gate-all-skipped sample "$b3" "version = \"4.2.6\"; $gate # alone" "refused: Found nothing to install"
	swupdate_case gate-alone-newer sample "$b3" "version = \"4.2.8\"; $gate # alone" "wrote software "
	swupdate_case gate-text-minor b2 "$b3" "version = \"4.2.7b10\"; $gate" installed
	swupdate_case gate-letter-after-number b7 "$b3" "version = \"4.2.7b10\"; $gate" installed
	swupdate_case gate-rc rc9 "$b3" "version = \"4.2.rc10\"; $gate" installed
	swupdate_case gate-build-above-65535 build-70000 "$b3" "version = \"4.2.7 build 70001\"; $gate" installed
	swupdate_case gate-pre-release sample "$b3" "version = \"4.2.7-rc1\"; $gate" installed
	swupdate_case gate-no-version-text sample "$b3" "version = \"4.2.x\"; $gate" \
		"refused: version gate: cannot tell whether 4.2.x is newer than the installed software (version-info: not a software version: '4.2.x': the minor 'x' is neither a number nor a word such as 7b, 7-rc1 or rc1 (expected installed, 4.2.7, 4.2.7 build 1534 or a full version text), status 2): the update is refused"
	local not_text="is not a version text: the update is refused"
	swupdate_case gate-quote-and-command sample "$b3" "version = \"4.2.8' \$(touch /mnt/i) '\"; $gate" \
		"refused: version gate: the version of 'software', '4.2.8' \$(touch /mnt/i) '', $not_text"
	swupdate_case gate-newline sample "$b3" "version = \"4.2.8\\n; touch /mnt/i\"; $gate" \
		"refused: version gate: the version of 'software', '4.2.8?; touch /mnt/i', $not_text"
	swupdate_case gate-control-byte sample "$b3" "version = \"4.2.8\\x1b[2J\"; $gate" \
		"refused: version gate: the version of 'software', '4.2.8?[2J', $not_text"
	swupdate_case gate-json-special sample "$b3" "version = \"4.2.8\\\"x\\\\y\"; $gate" \
		"refused: version gate: the version of 'software', '4.2.8?x?y', $not_text"
	swupdate_case gate-invalid-utf-8 sample "$b3" "version = \"4.2.8\\xff\"; $gate" \
		"refused: version gate: the version of 'software', '4.2.8?', $not_text"
	swupdate_case gate-option sample "$b3" "version = \"--help\"; $gate" \
		"refused: version gate: the version of 'software', '--help', $not_text"
	swupdate_case gate-unnamed sample "$b3" "version = \"-4.2.8\"; $gate # unnamed" \
		"refused: version gate: the version of 'software', '-4.2.8', $not_text"
	swupdate_case gate-version-unreadable version-unreadable "$b3" "version = \"4.2.8\"; $gate" \
		"refused: version gate: cannot tell whether 4.2.8 is newer than the installed software (version-info: cannot read the software version: /etc/version: Is a directory, status 2): the update is refused"
	swupdate_case gate-tool-missing sample:missing "$b3" "version = \"4.2.8\"; $gate" \
		"refused: version gate: cannot tell whether 4.2.8 is newer than the installed software (sh: version-info: not found, status 127): the update is refused"
	# SWUpdate's own order where our pieces are not used: sw-versions holding
	# the device's version as written, install-if-higher
	swupdate_case own-order-text-minor b2 "$b3" "version = \"4.2.7b10\"; $higher" skipped "software 4.2.7b2"
	swupdate_case own-order-rc rc9 "$b3" "version = \"4.2.rc10\"; $higher" skipped "software 4.2.rc9"
	swupdate_case own-order-build-above-65535 build-70000 "$b3" "version = \"4.2.7.70001\"; $higher" skipped "software 4.2.7.70000"
	swupdate_case own-order-pre-release sample "$b3" "version = \"4.2.7-rc1\"; $higher" skipped "software 4.2.7"
	swupdate_case own-order-two-words sample "$b3" "version = \"4.2.8\"; $higher" installed "software 4.2.7 build 1534"

	# What the generator writes, alone
	local generator_table=(
		sample sample "status 0; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/boot-loader 2019.07/; said: "
		b2 b2 "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: SWUpdate would not order '4.2.7b2 build 1' as the device does (a text minor or a number above 65535): gate it with version-gate.lua/"
		build-70000 build-70000 "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: SWUpdate would not order '4.2.7 build 70000' as the device does (a text minor or a number above 65535): gate it with version-gate.lua/"
		first-70000 first-70000 "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: SWUpdate would not order '70000.2.7 build 1' as the device does (a text minor or a number above 65535): gate it with version-gate.lua/"
		build-65536 build-65536 "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: SWUpdate would not order '4.2.7 build 65536' as the device does (a text minor or a number above 65535): gate it with version-gate.lua/"
		boot-four-fields boot-four-fields "status 0; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/boot-loader 2019.7.65535.0/; said: "
		top-fields top-fields "status 0; hwrevision: qev2 QEV2-B3/; sw-versions: software 65535.65535.65535.65535/boot-loader 2019.07/; said: "
		no-versions no-versions "status 3; hwrevision: none; sw-versions: software 4.2.7.1534/; said: boot-loader left out: this board has no boot-loader version/hwrevision left out: this board has no hardware version/"
		version-unreadable version-unreadable "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: the software version cannot be read/"
		boot-rc boot-rc "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/; said: boot-loader left out: SWUpdate would not order '2019.07-rc1' as the device does (not digits and dots, at most four fields of at most 65535)/"
		boot-five-fields boot-five-fields "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/; said: boot-loader left out: SWUpdate would not order '1.2.3.4.5' as the device does (not digits and dots, at most four fields of at most 65535)/"
		hardware-blank hardware-blank "status 3; hwrevision: none; sw-versions: software 4.2.7.1534/boot-loader 2019.07/; said: hwrevision left out: the hardware version is not one word SWUpdate can read/"
		hardware-control-byte hardware-control-byte "status 3; hwrevision: none; sw-versions: software 4.2.7.1534/boot-loader 2019.07/; said: hwrevision left out: the hardware version is not one word SWUpdate can read/"
		minor-hostile minor-hostile "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: SWUpdate would not order '4.2.7'\$(touch\${IFS}/mnt/i)' build 1' as the device does (a text minor or a number above 65535): gate it with version-gate.lua/"
		boot-leading-zeros boot-leading-zeros "status 0; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/boot-loader 2019.000007/; said: "
		boot-field-65536 boot-field-65536 "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/; said: boot-loader left out: SWUpdate would not order '2019.65536' as the device does (not digits and dots, at most four fields of at most 65535)/"
		# (leading zeros are SWUpdate's too: 000007 is 7)
		boot-field-six-digits boot-field-six-digits "status 0; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/boot-loader 2019.000007/; said: "
		tool-missing sample:missing "status 1; hwrevision: none; sw-versions: none; said: version-info gave no versions or stopped short: /etc/sw-versions and /etc/hwrevision removed/"
		tool-short sample:short "status 1; hwrevision: none; sw-versions: none; said: version-info gave no versions or stopped short: /etc/sw-versions and /etc/hwrevision removed/"
		tool-torn sample:torn "status 1; hwrevision: none; sw-versions: none; said: version-info gave no versions or stopped short: /etc/sw-versions and /etc/hwrevision removed/"
		tool-killed sample:killed "status 1; hwrevision: none; sw-versions: none; said: version-info gave no versions or stopped short: /etc/sw-versions and /etc/hwrevision removed/"
	)
	device first-70000 "$(version_line 70000.2.7 1)" "$sample_cmdline" "$sample_factory"
	device top-fields "$(version_line 65535.65535.65535 65535)" "$sample_cmdline" "$sample_factory"
	device boot-rc "$sample_version" "console=ttyS0 U-Boot: 2019.07-rc1 a 02/07/2019 b 11:42:17)" "$sample_factory"
	device boot-five-fields "$sample_version" "console=ttyS0 U-Boot: 1.2.3.4.5 a 02/07/2019 b 11:42:17)" "$sample_factory"
	device hardware-blank "$sample_version" "$sample_cmdline" "hw_version=QEV2 B3"
	device hardware-control-byte "$sample_version" "$sample_cmdline" "hw_version=QEV2$(printf '\033')[2J"
	device minor-hostile "$(version_line "4.2.7'\$(touch\${IFS}/mnt/i)'" 1)" "$sample_cmdline" "$sample_factory"
	device build-65536 "$(version_line 4.2.7 65536)" "$sample_cmdline" "$sample_factory"
	device boot-four-fields "$sample_version" "console=ttyS0 U-Boot: 2019.7.65535.0 a 02/07/2019 b 11:42:17)" "$sample_factory"
	device boot-leading-zeros "$sample_version" "console=ttyS0 U-Boot: 2019.000007 a 02/07/2019 b 11:42:17)" "$sample_factory"
	device boot-field-65536 "$sample_version" "console=ttyS0 U-Boot: 2019.65536 a 02/07/2019 b 11:42:17)" "$sample_factory"
	device boot-field-six-digits "$sample_version" "console=ttyS0 U-Boot: 2019.000007 a 02/07/2019 b 11:42:17)" "$sample_factory"

	local i name target dirs=() generator_dirs=() on_mips=0
	# Judged: each generator row, its files on sample, each update on the
	# host and those of the device build, the shell they ran in; then the
	# tables of the sections after them (table_cases).
	for ((i = 0; i < ${#swupdate_table[@]}; i += 6)); do
		case ${swupdate_table[i]} in gate-* | higher-*) on_mips=$((on_mips + 1)) ;; esac
	done
	local counted=$((${#generator_table[@]} / 3 + 1 + ${#swupdate_table[@]} / 6 + on_mips + 1))
	table_cases=0
	for ((i = 0; i < ${#generator_table[@]}; i += 3)); do
		generator_dirs+=("$(faulty_case generator "${generator_table[i]}" "${generator_table[i + 1]}" host)")
		# where a version is missing, the environment holds one
		case ${generator_table[i]} in no-versions | version-unreadable) forged_environment >"${generator_dirs[-1]}/environment" ;; esac
		parallel run_case "${generator_dirs[-1]}" swupdate - -
	done
	for target in host mips; do
		for ((i = 0; i < ${#swupdate_table[@]}; i += 6)); do
			name=${swupdate_table[i]}
			# The device build serves the gate and the generator, where the
			# tool decides.
			[ $target = host ] || case $name in gate-* | higher-*) ;; *) continue ;; esac
			[ -f "$work/swu/$name.swu" ] || swu "$name" "${swupdate_table[i + 2]}" "${swupdate_table[i + 3]}" ||
				{ echo "integrations: cannot make $name.swu" >&2; return 1; }
			dirs+=("$(faulty_case swupdate "$name" "${swupdate_table[i + 1]}" $target)")
			parallel run_case "${dirs[-1]}" swupdate "$work/swu/$name.swu" "${swupdate_table[i + 5]}"
		done
	done
	all_run

	echo "-- SWUpdate $(dpkg-query -W -f='${Version}' swupdate): version-swupdate-files"
	for ((i = 0; i < ${#generator_table[@]}; i += 3)); do
		judge "generator on ${generator_table[i]}" "$(generator_verdict "${generator_dirs[i / 3]}")" "${generator_table[i + 2]}"
	done
	judge "generator on sample, the files" "$(cat "${generator_dirs[0]}/hwrevision" "${generator_dirs[0]}/sw-versions")" \
		"$(cat "$here/sample/hwrevision" "$here/sample/sw-versions")"
	echo "-- SWUpdate: updates"
	local dir expected
	for dir in "${dirs[@]}"; do
		name=${dir##*/swupdate-}
		name=${name%-*}
		for ((i = 0; i < ${#swupdate_table[@]}; i += 6)); do
			[ "${swupdate_table[i]}" = "$name" ] && expected=${swupdate_table[i + 4]}
		done
		judge "swupdate ${dir##*/swupdate-}" "$(swupdate_verdict "$dir")" "$expected"
	done
	echo "-- SWUpdate: the shell of the pieces and the gate"
	local shells
	shells=$(for dir in "${generator_dirs[@]}" "${dirs[@]}"; do device_shell_verdict "$dir"; done | sort | uniq -c | sed 's/^ *[0-9]* //')
	judge "every SWUpdate case in busybox sh" "$shells" BusyBox
	echo "-- SWUpdate's own order (install-if-higher) against the device's (version_gate), the README's table"
	local row
	for row in "own-order-text-minor gate-text-minor 4.2.7b2 4.2.7b10" "own-order-rc gate-rc 4.2.rc9 4.2.rc10" \
		"own-order-build-above-65535 gate-build-above-65535 '4.2.7 build 70000' '4.2.7 build 70001'" \
		"own-order-pre-release gate-pre-release 4.2.7 4.2.7-rc1" "own-order-two-words gate-newer '4.2.7 build 1534' 4.2.8" \
		"higher-newer-build gate-four-numbers-newer-build '4.2.7 build 1534' 4.2.7.1535" \
		"higher-newer gate-newer '4.2.7 build 1534' 4.2.8" \
		"higher-equal gate-four-numbers-equal '4.2.7 build 1534' 4.2.7.1534" \
		"higher-older gate-four-numbers-older '4.2.7 build 1534' 4.2.6.9999" \
		"higher-older-build gate-four-numbers-older-build '4.2.7 build 1534' 4.2.7.1533" \
		"higher-version-unreadable gate-version-unreadable unreadable '0.0.1.1 (4.2.8)'" \
		"higher-text-minor-older gate-four-numbers-text-minor-older '4.2.7b2 build 1' 1.0.0.0"; do
		eval "set -- $row"
		echo "   $3 -> $4: SWUpdate $(swupdate_verdict "$work/cases/swupdate-$1-host"), version_gate $(swupdate_verdict "$work/cases/swupdate-$2-host")"
	done
	gate_on_lua_cases
	generator_in_dash_cases
	generator_usage_cases
	progress_cases
	swupdate_alone
	expect_cases $((counted + table_cases + $(swupdate_alone --count)))
}

# The boot-time writers alone, in each shell (alone_cases): a --shell cut
# at any byte, within the hardware's value too (QEV2'B3 cut after 'QEV2'
# is valid shell), a target that is a directory, targets whose paths hold
# a blank, a file name that dash's echo would cut, a FIFO for
# /etc/version, and what is written for the texts that could read as
# another state: a boot-loader version of --, an empty hardware version, a
# factory record of --.
swupdate_alone() {
	local all="busybox dash bash" files="piece version-swupdate-files --board qev2 --hwrevision out/hwrevision --sw-versions out/sw-versions"
	local identify="piece version-swupdate-identify out/identify.cfg" head="identify.cfg: # The device's versions for the hawkBit server, written at boot by/# version-swupdate-identify: do not edit./identify : ("
	local sw="{ name = \"software\"; value = \"4.2.7 build 1534\"; }" boot="{ name = \"boot-loader\"; value = \"2019.07\"; }"
	local no_versions="version-swupdate-identify: version-info gave no versions (it ended with 0)/version-swupdate-identify: software left out: the software version cannot be read/version-swupdate-identify: boot-loader left out: the boot-loader version cannot be read/version-swupdate-identify: hardware left out: the hardware version cannot be read/status 3/$head/);"
	local fifo="version-info: cannot read the software version: /etc/version: not a regular file (a FIFO, a device or a socket)"
	local rows=(
		files-cut "$all" hardware-quote:cut "$files" "whole: version-swupdate-files: hwrevision left out: the hardware version is not one word SWUpdate can read/status 3/sw-versions: software 4.2.7.1534/boot-loader 2019.07; cut: version-swupdate-files: version-info gave no versions or stopped short: out/sw-versions and out/hwrevision removed/status 1"
		identify-cut "$all" hardware-quote:cut "$identify" "whole: status 0/$head/	$sw,/	$boot,/	{ name = \"hardware\"; value = \"QEV2'B3\"; }/);; cut: $no_versions"
		files-hwrevision-directory "$all" sample "mkdir out/hwrevision; $files" "version-swupdate-files: cannot write out/hwrevision: it is a directory/status 1/hwrevision/: /sw-versions: software 4.2.7.1534/boot-loader 2019.07"
		files-sw-versions-directory busybox sample "mkdir out/sw-versions; $files" "version-swupdate-files: cannot write out/sw-versions: it is a directory/status 1/sw-versions/: "
		identify-directory "$all" sample "mkdir out/identify.cfg; $identify" "version-swupdate-identify: cannot write out/identify.cfg: it is a directory/status 1/identify.cfg/: "
		identify-killed-no-directory busybox sample:killed "piece version-swupdate-identify out/none/identify.cfg" "version-swupdate-identify: version-info gave no versions (it ended with 137)/version-swupdate-identify: software left out: the software version cannot be read/version-swupdate-identify: boot-loader left out: the boot-loader version cannot be read/version-swupdate-identify: hardware left out: the hardware version cannot be read/version-swupdate-identify: cannot write out/none/identify.cfg/status 1"
		identify-backslash-c "$all" sample "piece version-swupdate-identify 'out/no such directory\\c/identify.cfg'" "version-swupdate-identify: cannot write out/no such directory\\c/identify.cfg/status 1"
		files-path-blank "$all" sample "mkdir 'out/a b'; piece version-swupdate-files --board qev2 --hwrevision 'out/a b/hwrevision' --sw-versions 'out/a b/sw-versions'; cat 'out/a b/hwrevision' 'out/a b/sw-versions'" "status 0/qev2 QEV2-B3/software 4.2.7.1534/boot-loader 2019.07/a b/: hwrevision sw-versions "
		identify-path-blank "$all" sample "mkdir 'out/a b'; piece version-swupdate-identify 'out/a b/identify.cfg'; sed -n 4p 'out/a b/identify.cfg'" "status 0/	$sw,/a b/: identify.cfg "
		identify-version-fifo "$all" version-fifo "$identify" "$fifo/version-swupdate-identify: software left out: the software version cannot be read/status 3/$head/	$boot,/	{ name = \"hardware\"; value = \"QEV2-B3\"; }/);"
		files-version-fifo busybox version-fifo "$files" "$fifo/version-swupdate-files: software left out: the software version cannot be read/status 3/hwrevision: qev2 QEV2-B3/sw-versions: boot-loader 2019.07"
		identify-boot-dashes "$all" boot-dashes "$identify" "version-swupdate-identify: boot-loader left out: it is --, which would read as a board without one/status 3/$head/	$sw,/	{ name = \"hardware\"; value = \"QEV2-B3\"; }/);"
		identify-hardware-empty "$all" hardware-empty "$identify" "version-swupdate-identify: hardware left out: it is empty/status 3/$head/	$sw,/	$boot/);"
		identify-hardware-dashes busybox hardware-dashes "$identify" "status 0/$head/	$sw,/	$boot,/	{ name = \"hardware\"; value = \"--\"; }/);"
		files-hardware-empty busybox hardware-empty "$files" "version-swupdate-files: hwrevision left out: the hardware version is empty/status 3/sw-versions: software 4.2.7.1534/boot-loader 2019.07"
	)
	if [ "${1:-}" = --count ]; then
		alone_cases swupdate --count "${rows[@]}"
	else
		alone_cases swupdate "${rows[@]}"
	fi
}

# What a client of SWUpdate's progress interface (swupdate-progress, as a
# device's agent that tells a server) hears of a run whose every image the
# gate skipped, and of one that installed: the result it is given, beside
# what was written; each a case of its own (swupdate_progress.sh).
progress_cases() {
	local table=(
		gate-all-skipped "written: ; progress result: FAILURE"
		gate-alone-newer "written: software; progress result: SUCCESS"
	)
	table_cases=$((table_cases + ${#table[@]} / 2))
	local i dirs=()
	for ((i = 0; i < ${#table[@]}; i += 2)); do
		dirs+=("$(new_case progress "${table[i]}" sample host)")
		parallel run_case "${dirs[-1]}" swupdate_progress "$work/swu/${table[i]}.swu"
	done
	all_run
	echo "-- SWUpdate: what a progress client is told"
	for ((i = 0; i < ${#table[@]}; i += 2)); do
		[ ! -f "${dirs[i / 2]}/unfinished" ] || echo "$(cat "${dirs[i / 2]}/unfinished")" >"${dirs[i / 2]}/installed"
		judge "progress of ${table[i]}" "written: $(cat "${dirs[i / 2]}/installed"); progress result: $(cat "${dirs[i / 2]}/result" 2>/dev/null)" \
			"${table[i + 1]}"
	done
}

# The generator in dash, which the pieces serve too, on its own files:
# dash's echo would cut a message at a backslash-c. Two runs at once must
# not write one temporary file: where FILE.new is taken (a directory), a
# run writes FILE all the same.
generator_in_dash_cases() {
	device minor-backslash "$(version_line '4.2.7\cx' 1)" "$sample_cmdline" "$sample_factory"
	local table=(
		sample "status 0; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/boot-loader 2019.07/; said: "
		new-taken "status 0; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/boot-loader 2019.07/; said: "
		minor-backslash "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: SWUpdate would not order '4.2.7\\cx build 1' as the device does (a text minor or a number above 65535): gate it with version-gate.lua/"
	)
	table_cases=$((table_cases + ${#table[@]} / 2))
	local i dir dirs=()
	for ((i = 0; i < ${#table[@]}; i += 2)); do
		dir=$(new_case generator-in-dash "${table[i]}" "${table[i]/new-taken/sample}" host)
		dirs+=("$dir")
		[ "${table[i]}" != new-taken ] || mkdir "$dir/hwrevision.new" "$dir/sw-versions.new"
		: >"$dir/installed"
		PATH="$dir/bin:$PATH" timeout 30 dash "$stage/sbin/version-swupdate-files" --board qev2 \
			--hwrevision "$dir/hwrevision" --sw-versions "$dir/sw-versions" >"$dir/generator.out" 2>"$dir/generator.err"
		echo $? >"$dir/generator.status"
	done
	echo "-- SWUpdate: the generator in dash"
	for ((i = 0; i < ${#table[@]}; i += 2)); do
		judge "generator in dash on ${table[i]}" "$(generator_verdict "${dirs[i / 2]}")" "${table[i + 1]}"
	done
}

# The generator's command line and the files it cannot write, in busybox
# sh on the sample device (where it is to remove a file, one whose hardware
# version it leaves out): its status, what it printed (its own lines; DIR
# for the case's directory) and the files it wrote.
generator_usage_cases() {
	local usage="usage: version-swupdate-files [--board NAME] [--hwrevision FILE] [--sw-versions FILE]"
	local table=(
		# name arguments (eval'd) expected: the status, stdout, all of stderr
		help "--help" "status 0; out: $usage; err: ; files: "
		help-short "-h" "status 0; out: $usage; err: ; files: "
		unknown-option "--bogus" "status 2; out: ; err: $usage/; files: "
		argument-missing "--board" "status 2; out: ; err: $usage/; files: "
		board-not-a-word "--board 'q ev2'" "status 2; out: ; err: version-swupdate-files: the board name must be one word of letters, digits and ._+-/; files: "
		sw-versions-unwritable "--sw-versions DIR/missing/sw-versions --hwrevision DIR/hwrevision" \
			"status 1; out: ; err: sh: can't create DIR/missing/sw-versions.new.PID: nonexistent directory/version-swupdate-files: cannot write DIR/missing/sw-versions/; files: "
		hwrevision-unwritable "--sw-versions DIR/sw-versions --hwrevision DIR/missing/hwrevision" \
			"status 1; out: ; err: sh: can't create DIR/missing/hwrevision.new.PID: nonexistent directory/version-swupdate-files: cannot write DIR/missing/hwrevision/; files: sw-versions"
		hwrevision-unremovable "--sw-versions DIR/sw-versions --hwrevision DIR/hwrevision-directory" \
			"status 1; out: ; err: version-swupdate-files: hwrevision left out: the hardware version is not one word SWUpdate can read/rm: cannot remove 'DIR/hwrevision-directory': Is a directory/version-swupdate-files: cannot remove DIR/hwrevision-directory/; files: hwrevision-directory sw-versions"
		both-written "--board qev2 --sw-versions DIR/sw-versions --hwrevision DIR/hwrevision" \
			"status 0; out: ; err: ; files: hwrevision sw-versions"
		tool-missing-files-of-before "--board qev2 --sw-versions \"DIR/sw versions\" --hwrevision \"DIR/hw revision\"" \
			"status 1; out: ; err: sh: version-info: not found/version-swupdate-files: version-info gave no versions or stopped short: DIR/sw versions and DIR/hw revision removed/; files: "
		cannot-move "--board qev2 --sw-versions DIR/sw-versions --hwrevision DIR/hwrevision" \
			"status 1; out: ; err: version-swupdate-files: cannot write DIR/sw-versions/; files: "
		file-of-before-removed "--board qev2 --sw-versions \"DIR/sw versions\" --hwrevision \"DIR/hw revision\"" \
			"status 3; out: ; err: version-swupdate-files: hwrevision left out: the hardware version is not one word SWUpdate can read/; files: sw versions"
	)
	table_cases=$((table_cases + ${#table[@]} / 3))
	local i dir dirs=()
	for ((i = 0; i < ${#table[@]}; i += 3)); do
		if [ "${table[i]}" = hwrevision-unremovable ]; then
			dir=$(new_case generator-usage "${table[i]}" hardware-blank host)
			mkdir -p "$dir/files/hwrevision-directory"
		elif [ "${table[i]}" = tool-missing-files-of-before ]; then
			dir=$(faulty_case generator-usage "${table[i]}" sample:missing host)
			mkdir "$dir/files"
			printf 'software 9.9.9.9\n' >"$dir/files/sw versions"
			printf 'qev2 FORGED\n' >"$dir/files/hw revision"
		elif [ "${table[i]}" = cannot-move ]; then
			# no file can be renamed into place
			dir=$(new_case generator-usage "${table[i]}" sample host)
			mkdir "$dir/files"
			printf '#!/bin/sh\nexit 1\n' >"$dir/bin/mv" && chmod 755 "$dir/bin/mv"
		elif [ "${table[i]}" = file-of-before-removed ]; then
			dir=$(new_case generator-usage "${table[i]}" hardware-blank host)
			mkdir "$dir/files"
			printf 'qev2 QEV2 B3\n' >"$dir/files/hw revision"
		else
			dir=$(new_case generator-usage "${table[i]}" sample host)
			mkdir "$dir/files"
		fi
		dirs+=("$dir")
		eval "set -- ${table[i + 1]//DIR/\$dir/files}"
		(
			# shellcheck source=/dev/null
			[ ! -f "$dir/environment" ] || . "$dir/environment"
			PATH="$dir/bin:$PATH" timeout 30 busybox sh "$stage/sbin/version-swupdate-files" "$@" >"$dir/out" 2>"$dir/err"
			echo $? >"$dir/generator.status"
		)
	done
	echo "-- SWUpdate: the generator's command line and files it cannot write"
	for ((i = 0; i < ${#table[@]}; i += 3)); do
		dir=${dirs[i / 3]}
		judge "generator ${table[i]}" "$(printf 'status %s; out: %s; err: %s; files: %s' "$(cat "$dir/generator.status")" \
			"$(cat "$dir/out")" "$(sed -e "s|$dir/files|DIR|g" -e "s|^$stage/sbin/version-swupdate-files: line [0-9]*: |sh: |" -e 's/\.new\.[0-9]*/.new.PID/g' "$dir/err" | tr '\n' /)" "$(ls "$dir/files" | paste -sd ' ')")" \
			"${table[i + 2]}"
	done
}

# The gate on the Lua interpreters SWUpdate may be built with besides
# Debian's 5.3 (which the updates above run): Lua 5.1 and LuaJIT, whose
# os.execute and close return other values than 5.3's. The gate is called
# as SWUpdate calls it, in busybox sh, with the device's version-info, and
# says what it logged and returned.
gate_on_lua_driver() {
	cat <<-'DRIVER'
		swupdate = {
			info = function(m) io.write('info: ', m, ' / ') end,
			error = function(m) io.write('error: ', m, ' / ') end,
		}
		dofile(arg[1])
		local ok, image = version_gate({ version = arg[2], name = arg[3], filename = arg[4] })
		io.write(ok and (image and 'installs' or 'skips') or 'refuses', '\n')
	DRIVER
}

# gate_on_lua CASE LUA VERSION NAME FILENAME
gate_on_lua() {
	timeout 60 unshare --mount --propagation private sh -c \
		'mount --bind /bin/busybox "$(readlink -f /bin/sh)" && PATH=$1/bin:$PATH && exec "$2" "$3" "$4" "$5" "$6" "$7"' \
		sh "$1" "$2" "$work/gate-driver.lua" "$stage/share/libversion/swupdate/version-gate.lua" "$3" "$4" "$5" \
		>"$1/lua.out" 2>&1
}

gate_on_lua_cases() {
	# 255 bytes, the longest version the gate passes to the shell
	local long
	long="4.2.7 build $(printf '%0243d' 1535)"
	local table=(
		# name device version name filename expected
		newer sample 4.2.8 software rootfs.img "info: version gate: 4.2.8 is newer than the installed software: installing 'software' / installs"
		four-numbers-equal sample 4.2.7.1534 software rootfs.img "info: version gate: 4.2.7.1534 is not newer than the installed software: skipping 'software' / skips"
		version-unreadable version-unreadable 4.2.8 software rootfs.img "error: version gate: cannot tell whether 4.2.8 is newer than the installed software (version-info: cannot read the software version: /etc/version: Is a directory, status 2): the update is refused / refuses"
		unnamed sample 4.2.8 "" rootfs.img "info: version gate: 4.2.8 is newer than the installed software: installing 'rootfs.img' / installs"
		name-control-byte sample 4.2.8 $'soft\033[2Jware\n' rootfs.img "info: version gate: 4.2.8 is newer than the installed software: installing 'soft?[2Jware?' / installs"
		255-bytes sample "$long" software rootfs.img "info: version gate: $long is newer than the installed software: installing 'software' / installs"
		256-bytes sample "${long/build /build 0}" software rootfs.img "error: version gate: the version of 'software', '${long/build /build 0}', is not a version text: the update is refused / refuses"
	)
	table_cases=$((table_cases + 2 * ${#table[@]} / 6))
	gate_on_lua_driver >"$work/gate-driver.lua"
	local lua i dirs=()
	for lua in lua5.1 luajit; do
		for ((i = 0; i < ${#table[@]}; i += 6)); do
			dirs+=("$(new_case "gate-on-$lua" "${table[i]}" "${table[i + 1]}" host)")
			parallel gate_on_lua "${dirs[-1]}" "$lua" "${table[i + 2]}" "${table[i + 3]}" "${table[i + 4]}"
		done
	done
	all_run
	echo "-- SWUpdate's gate on Lua 5.1 and LuaJIT"
	local n=0
	for lua in lua5.1 luajit; do
		for ((i = 0; i < ${#table[@]}; i += 6)); do
			judge "gate on $lua, ${table[i]}" "$(cat "${dirs[n]}/lua.out")" "${table[i + 5]}"
			n=$((n + 1))
		done
	done
}
