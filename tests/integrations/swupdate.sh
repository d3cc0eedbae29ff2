# SWUpdate's cases, sourced by integrations_test.sh: the generated
# /etc/hwrevision and /etc/sw-versions, hardware-compatibility and
# install-if-higher on them, and the Lua version gate for what they cannot
# carry. Each update holds two rawfile images written into /mnt/out: the
# software under test and a marker without any condition, so that the
# files written tell installed (both), skipped (the marker alone) and
# refused (neither). SWUpdate's own exit status is not trusted: it has been
# seen to exit 1 after "SWUpdate was successful !".

# swupdate_inside CASE SWU SW_VERSIONS: in the namespace, /etc/hwrevision
# and /etc/sw-versions written by the generator (or /etc/sw-versions as
# given, where SW_VERSIONS is not -), then SWU installed (swupdate_install).
swupdate_inside() {
	local case_dir=$1
	rm -f /etc/hwrevision /etc/sw-versions
	version-swupdate-files --board qev2 >"$case_dir/generator.out" 2>"$case_dir/generator.err"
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
# signature check fail on a sound file now and then. What did not end so
# is written to CASE/unfinished: the daemon ended, or no verdict in 30 s.
swupdate_install() {
	local case_dir=$1 log=$1/swupdate.log daemon waited=0
	swupdate -v -k "$work/cert.pem" >"$log" 2>&1 </dev/null &
	daemon=$!
	# The socket is there a moment before the daemon listens on it: a
	# hand-over that could not start (the client's one line, and no request
	# in the daemon's log) is handed over again, for 10 s at most.
	while :; do
		if [ -S /tmp/sockinstctrl ]; then
			swupdate-client -q "$2" >"$case_dir/client.log" 2>&1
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
	kill $daemon 2>/dev/null
	wait $daemon 2>/dev/null
}

# swu NAME HARDWARE IMAGE_ATTRIBUTES: NAME.swu, signed with the run's
# certificate, for the hardware list HARDWARE, its software image having
# IMAGE_ATTRIBUTES, the version gate embedded.
swu() {
	local dir=$work/swu/$1
	mkdir -p "$dir"
	echo "software of $1" >"$dir/software"
	echo "marker of $1" >"$dir/marker"
	cat >"$dir/sw-description" <<-DESCRIPTION
		software =
		{
			version = "1.0";
			hardware-compatibility: [ $2 ];
			embedded-script = "$(cat "$stage/share/libversion/swupdate/version-gate.lua")";
			images: (
				{
					filename = "software";
					name = "software";
					type = "rawfile";
					path = "/mnt/out/software";
					sha256 = "$(sha256sum "$dir/software" | cut -d' ' -f1)";
					$3
				},
				{
					filename = "marker";
					name = "marker";
					type = "rawfile";
					path = "/mnt/out/marker";
					sha256 = "$(sha256sum "$dir/marker" | cut -d' ' -f1)";
				}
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
	"") echo "refused: $(sed -n 's/^\[ERROR\] : SWUPDATE failed \[0\] ERROR : //p' "$1/swupdate.log" | head -1)" ;;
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
	# the version gate, in the device's order
	swupdate_case gate-newer sample "$b3" "version = \"4.2.8\"; $gate" installed
	swupdate_case gate-equal sample "$b3" "version = \"4.2.7 build 1534\"; $gate" skipped
	swupdate_case gate-older sample "$b3" "version = \"4.2.6\"; $gate" skipped
	swupdate_case gate-text-minor b2 "$b3" "version = \"4.2.7b10\"; $gate" installed
	swupdate_case gate-letter-after-number b7 "$b3" "version = \"4.2.7b10\"; $gate" installed
	swupdate_case gate-rc rc9 "$b3" "version = \"4.2.rc10\"; $gate" installed
	swupdate_case gate-build-above-65535 build-70000 "$b3" "version = \"4.2.7 build 70001\"; $gate" installed
	swupdate_case gate-pre-release sample "$b3" "version = \"4.2.7-rc1\"; $gate" installed
	swupdate_case gate-no-version-text sample "$b3" "version = \"4.2.x\"; $gate" \
		"refused: version gate: cannot tell whether 4.2.x is newer than the installed software (version-info compare ended with exit 2): the update is refused"
	local not_text="is not a version text: the update is refused"
	swupdate_case gate-quote-and-command sample "$b3" "version = \"4.2.8' \$(touch /mnt/i) '\"; $gate" \
		"refused: version gate: the version of software, '4.2.8' \$(touch /mnt/i) '', $not_text"
	swupdate_case gate-newline sample "$b3" "version = \"4.2.8\\n; touch /mnt/i\"; $gate" \
		"refused: version gate: the version of software, '4.2.8?; touch /mnt/i', $not_text"
	swupdate_case gate-control-byte sample "$b3" "version = \"4.2.8\\x1b[2J\"; $gate" \
		"refused: version gate: the version of software, '4.2.8?[2J', $not_text"
	swupdate_case gate-invalid-utf-8 sample "$b3" "version = \"4.2.8\\xff\"; $gate" \
		"refused: version gate: the version of software, '4.2.8?', $not_text"
	swupdate_case gate-option sample "$b3" "version = \"--help\"; $gate" \
		"refused: version gate: the version of software, '--help', $not_text"
	swupdate_case gate-version-unreadable version-unreadable "$b3" "version = \"4.2.8\"; $gate" \
		"refused: version gate: cannot tell whether 4.2.8 is newer than the installed software (version-info compare ended with exit 2): the update is refused"
	# SWUpdate's own order where our pieces are not used: sw-versions holding
	# the device's version as written, install-if-higher
	swupdate_case own-order-text-minor b2 "$b3" "version = \"4.2.7b10\"; $higher" skipped "software 4.2.7b2"
	swupdate_case own-order-rc rc9 "$b3" "version = \"4.2.rc10\"; $higher" skipped "software 4.2.rc9"
	swupdate_case own-order-build-above-65535 build-70000 "$b3" "version = \"4.2.7.70001\"; $higher" skipped "software 4.2.7.70000"
	swupdate_case own-order-pre-release sample "$b3" "version = \"4.2.7-rc1\"; $higher" skipped "software 4.2.7"
	swupdate_case own-order-two-words sample "$b3" "version = \"4.2.8\"; $higher" installed "software 4.2.7 build 1534"

	# What the generator writes, alone
	local generator_table=(
		sample "status 0; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/boot-loader 2019.07/; said: "
		b2 "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: SWUpdate would not order '4.2.7b2 build 1' as the device does (a text minor or a number above 65535): gate it with version-gate.lua/"
		build-70000 "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: SWUpdate would not order '4.2.7 build 70000' as the device does (a text minor or a number above 65535): gate it with version-gate.lua/"
		first-70000 "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: SWUpdate would not order '70000.2.7 build 1' as the device does (a text minor or a number above 65535): gate it with version-gate.lua/"
		top-fields "status 0; hwrevision: qev2 QEV2-B3/; sw-versions: software 65535.65535.65535.65535/boot-loader 2019.07/; said: "
		no-versions "status 3; hwrevision: none; sw-versions: software 4.2.7.1534/; said: boot-loader left out: this board has no boot-loader version/hwrevision left out: this board has no hardware version/"
		version-unreadable "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: the software version cannot be read/"
		boot-rc "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/; said: boot-loader left out: SWUpdate would not order '2019.07-rc1' as the device does (not digits and dots, at most four fields of at most 65535)/"
		boot-five-fields "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: software 4.2.7.1534/; said: boot-loader left out: SWUpdate would not order '1.2.3.4.5' as the device does (not digits and dots, at most four fields of at most 65535)/"
		hardware-blank "status 3; hwrevision: none; sw-versions: software 4.2.7.1534/boot-loader 2019.07/; said: hwrevision left out: the hardware version is not one word SWUpdate can read/"
		hardware-control-byte "status 3; hwrevision: none; sw-versions: software 4.2.7.1534/boot-loader 2019.07/; said: hwrevision left out: the hardware version is not one word SWUpdate can read/"
		minor-hostile "status 3; hwrevision: qev2 QEV2-B3/; sw-versions: boot-loader 2019.07/; said: software left out: SWUpdate would not order '4.2.7'\$(touch\${IFS}/mnt/i)' build 1' as the device does (a text minor or a number above 65535): gate it with version-gate.lua/"
	)
	device first-70000 "$(version_line 70000.2.7 1)" "$sample_cmdline" "$sample_factory"
	device top-fields "$(version_line 65535.65535.65535 65535)" "$sample_cmdline" "$sample_factory"
	device boot-rc "$sample_version" "console=ttyS0 U-Boot: 2019.07-rc1 a 02/07/2019 b 11:42:17)" "$sample_factory"
	device boot-five-fields "$sample_version" "console=ttyS0 U-Boot: 1.2.3.4.5 a 02/07/2019 b 11:42:17)" "$sample_factory"
	device hardware-blank "$sample_version" "$sample_cmdline" "hw_version=QEV2 B3"
	device hardware-control-byte "$sample_version" "$sample_cmdline" "hw_version=QEV2$(printf '\033')[2J"
	device minor-hostile "$(version_line "4.2.7'\$(touch\${IFS}/mnt/i)'" 1)" "$sample_cmdline" "$sample_factory"

	local i name target dirs=() generator_dirs=() on_mips=0
	# Judged: each generator row, its files on sample, each update on the
	# host and those of the device build.
	for ((i = 0; i < ${#swupdate_table[@]}; i += 6)); do
		case ${swupdate_table[i]} in gate-* | higher-*) on_mips=$((on_mips + 1)) ;; esac
	done
	expect_cases $((${#generator_table[@]} / 2 + 1 + ${#swupdate_table[@]} / 6 + on_mips))
	for ((i = 0; i < ${#generator_table[@]}; i += 2)); do
		generator_dirs+=("$(new_case generator "${generator_table[i]}" "${generator_table[i]}" host)")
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
			dirs+=("$(new_case swupdate "$name" "${swupdate_table[i + 1]}" $target)")
			parallel run_case "${dirs[-1]}" swupdate "$work/swu/$name.swu" "${swupdate_table[i + 5]}"
		done
	done
	all_run

	echo "-- SWUpdate $(dpkg-query -W -f='${Version}' swupdate): version-swupdate-files"
	for ((i = 0; i < ${#generator_table[@]}; i += 2)); do
		judge "generator on ${generator_table[i]}" "$(generator_verdict "${generator_dirs[i / 2]}")" "${generator_table[i + 1]}"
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
	echo "-- SWUpdate's own order (install-if-higher on the version as the device writes it) against the device's (version_gate)"
	local pair
	for pair in "text-minor 4.2.7b2 4.2.7b10" "rc 4.2.rc9 4.2.rc10" "build-above-65535 '4.2.7 build 70000' '4.2.7 build 70001'" \
		"pre-release 4.2.7 4.2.7-rc1"; do
		eval "set -- $pair"
		echo "   $2 -> $3: SWUpdate $(swupdate_verdict "$work/cases/swupdate-own-order-$1-host"), version_gate $(swupdate_verdict "$work/cases/swupdate-gate-$1-host")"
	done
}
