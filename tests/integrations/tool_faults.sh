# The faults of version-info that a piece must not take for versions,
# sourced by the systems' cases: a case's device named DEVICE:FAULT runs
# with its bin/version-info changed so, and with the environment of
# forged_environment, whose values a piece must never take for the
# device's.
#   missing   no version-info at all
#   short     --shell stops at a line's end before its last line
#   torn      --shell stops within its last value
#   killed    --shell prints everything, then dies (status 137)
#   cut       --shell stops after the number of bytes in the case's file
#             cut, then ends with status 0 (alone_cases runs it at many)

# The VERSION_* a piece would print, were it to take them from its
# environment (the closing VERSION_END too, which would pass a cut output
# for whole), and the names of what it writes (a board's init scripts may
# well have exported a software or a hardware of their own).
forged_environment() {
	cat <<-'ENVIRONMENT'
		export VERSION_SW_TEXT='9.9.9 build 9[f0e] (2019-06-21 14:05:09)' VERSION_SW_VERSION=9.9.9
		export VERSION_SW_FIRST=9 VERSION_SW_MAJOR=9 VERSION_SW_MINOR=9 VERSION_SW_BUILD=9
		export VERSION_BOOT_PRESENT=1 VERSION_BOOT_VERSION=9.9 VERSION_HW_PRESENT=1 VERSION_HW=FORGED VERSION_END=1
		export software=9.9.9.9 boot=9.9 hardware=FORGED lines='software 9.9.9.9' software_state=1
		export labels='forged="1",' unreadable=forged rows='.1.3.6.1.2.1.47.1.1.1.1.2.1 octet 46' why=': forged'
	ENVIRONMENT
}

# tool_fault CASE FAULT: CASE's version-info has FAULT; the case's
# environment file holds the forged values
tool_fault() {
	local bin=$1/bin
	[ -n "$2" ] || return 0
	forged_environment >"$1/environment"
	mv "$bin/version-info" "$1/version-info"
	[ "$2" != missing ] || return 0
	case $2 in
	short) printf '#!/bin/sh\n[ "$1" = --shell ] || exec %q "$@"\n%q --shell | head -n 16\n' "$1/version-info" "$1/version-info" ;;
	torn) printf '#!/bin/sh\n[ "$1" = --shell ] || exec %q "$@"\n%q --shell | head -c -5\n' "$1/version-info" "$1/version-info" ;;
	killed) printf '#!/bin/sh\n[ "$1" = --shell ] || exec %q "$@"\n%q --shell\nexit 137\n' "$1/version-info" "$1/version-info" ;;
	cut)
		"$1/version-info" --shell >"$1/full-shell"
		case $? in 0 | 1) ;; *) echo "integrations: version-info --shell fails on ${1##*/}" >&2; return 1 ;; esac
		printf '#!/bin/sh\n[ "$1" = --shell ] || exec %q "$@"\nexec head -c "$(cat %q)" %q\n' "$1/version-info" "$1/cut" "$1/full-shell"
		;;
	*) echo "integrations: no tool fault $2" >&2; return 1 ;;
	esac >"$bin/version-info"
	chmod 755 "$bin/version-info"
}

# device_shell: busybox is /bin/sh, as on the device: the pieces, the
# hooks' shells and Lua's popen all run in it
device_shell() {
	mount --bind /bin/busybox "$(readlink -f /bin/sh)"
}

# device_shell_verdict CASE: the shell a case's pieces ran in
device_shell_verdict() {
	cat "$1/shell" 2>/dev/null || echo "unknown"
}

# faulty_case SYSTEM NAME DEVICE[:FAULT] TARGET: new_case on DEVICE, its
# version-info with FAULT where one is named
faulty_case() {
	local dir
	dir=$(new_case "$1" "$2" "${3%%:*}" "$4") || return 1
	case $3 in *:*) tool_fault "$dir" "${3#*:}" || return 1 ;; esac
	printf '%s\n' "$dir"
}

# ---- the pieces alone, in each shell ---------------------------------------
#
# A piece run by hand as its system runs it, in busybox sh, dash and bash,
# outside the case namespaces (it writes only into its case's out/):
# alone_cases SYSTEM ROW... where each row is five words
#   name  shells  device[:fault]  command  expected
# shells is a list of busybox, dash and bash, one case for each. command is
# bash run in the case's directory, with $out its empty directory for what
# the piece writes and these helpers:
#   piece NAME ARGS...   the installed piece NAME, in the case's shell
#   hook VERSION LIST    RAUC's install-check hook as RAUC runs it, for a
#                        bundle of VERSION that lists LIST (none where -)
# A case's verdict is what the command's pieces printed (stdout and
# stderr, lines joined by /), their status, and what out/ holds after
# (FILE: its text; DIR/: its entries). The fault cut is a version-info
# whose --shell stops after as many bytes as the case's file cut says:
# such a case runs at every byte of cut_bytes and at the whole output, and
# its verdict is "whole: VERDICT; cut: VERDICT", every cut giving one
# verdict (else each is shown). alone_cases SYSTEM --count ROW... prints
# the number of cases.

# piece_path NAME: where the integrations component installs the piece NAME
piece_path() {
	case $1 in
	version-swupdate-files | version-swupdate-identify | version-mender-artifact-info | version-mender-device-type | version-prometheus)
		echo "$stage/sbin/$1" ;;
	mender-inventory-version) echo "$stage/share/mender/inventory/$1" ;;
	rootfs-version) echo "$stage/share/mender/modules/v3/$1" ;;
	rauc-system-info | version-snmp-entity) echo "$stage/libexec/libversion/$1" ;;
	install-check) echo "$stage/share/libversion/rauc/$1" ;;
	*) echo "integrations: no piece $1" >&2; return 1 ;;
	esac
}

# cut_bytes FILE: the byte counts to cut FILE's text at: nothing at all,
# after each byte of its last three lines (the hardware's two and the
# closing line), and at each line's end, before its newline and after it;
# never after the last byte but the final newline, where every value is
# whole.
cut_bytes() {
	LC_ALL=C awk '
	{ line[NR] = length($0) + 1 }
	END {
		print 0
		at = 0
		for (i = 1; i <= NR; i++) {
			if (i > NR - 3)
				for (b = at; b < at + line[i]; b++) print b
			else
				print at + line[i] - 1 "\n" at + line[i]
			at += line[i]
		}
	}' "$1" | sort -n -u | awk -v whole="$(wc -c <"$1")" '$1 < whole - 1'
}

# alone_run DIR SHELL COMMAND: the command's verdict, in DIR/said
alone_run() {
	local dir=$1 shell=(dash)
	case $2 in busybox) shell=(busybox sh) ;; bash) shell=(bash) ;; esac
	rm -rf "$dir/out" "$dir/bundle" && mkdir "$dir/out" || return 1
	(
		cd "$dir" || exit 1
		out=$dir/out
		# shellcheck source=/dev/null
		[ ! -f "$dir/environment" ] || . "$dir/environment"
		export PATH="$dir/bin:$PATH"
		piece() {
			local path
			path=$(piece_path "$1") || return 1
			shift
			timeout 30 "${shell[@]}" "$path" "$@"
			echo "status $?"
		}
		hook() {
			mkdir "$dir/bundle" && cp "$(piece_path install-check)" "$dir/bundle/" || return 1
			[ "$2" = - ] || printf '%s\n' "$2" >"$dir/bundle/hardware-versions"
			RAUC_MF_COMPATIBLE=qev2 RAUC_SYSTEM_COMPATIBLE=qev2 RAUC_MF_VERSION=$1 \
				timeout 30 "${shell[@]}" "$dir/bundle/install-check" install-check
			echo "status $?"
		}
		eval "$3"
	) >"$dir/said" 2>&1
	local entry
	for entry in "$dir/out"/*; do
		if [ -d "$entry" ]; then
			printf '%s/: %s\n' "${entry##*/}" "$(ls -A "$entry" | tr '\n' ' ')"
		elif [ -e "$entry" ]; then
			printf '%s: %s\n' "${entry##*/}" "$(cat "$entry")"
		fi
	done >>"$dir/said"
}

# alone_case DIR SHELL COMMAND: the case's verdict in DIR/verdict
alone_case() {
	local dir=$1 n
	if [ ! -f "$dir/full-shell" ]; then
		alone_run "$@" || return 1
		tr '\n' / <"$dir/said" | sed 's|/$||' >"$dir/verdict"
		return
	fi
	wc -c <"$dir/full-shell" >"$dir/cut"
	alone_run "$@" || return 1
	printf 'whole: %s; cut: ' "$(tr '\n' / <"$dir/said" | sed 's|/$||')" >"$dir/verdict"
	for n in $(cut_bytes "$dir/full-shell"); do
		echo "$n" >"$dir/cut"
		alone_run "$@" || return 1
		printf '%s\n' "$(tr '\n' / <"$dir/said" | sed 's|/$||')"
	done | sort | uniq -c | sed 's/^ *[0-9]* //' | tr '\n' '|' | sed 's/|$//' >>"$dir/verdict"
}

alone_cases() {
	local system=$1 count=0 i shell dir dirs=() names=() expected=()
	shift
	local row=("$@")
	if [ "${1:-}" = --count ]; then
		row=("${@:2}")
		for ((i = 0; i < ${#row[@]}; i += 5)); do
			# shellcheck disable=SC2086 # the row's shells, one word each
			set -- ${row[i + 1]}
			count=$((count + $#))
		done
		echo "$count"
		return
	fi
	for ((i = 0; i < ${#row[@]}; i += 5)); do
		for shell in ${row[i + 1]}; do
			dir=$(faulty_case "$system-alone" "${row[i]}-$shell" "${row[i + 2]}" host) || return 1
			dirs+=("$dir") names+=("${row[i]} in $shell") expected+=("${row[i + 4]}")
			parallel alone_case "$dir" "$shell" "${row[i + 3]}"
		done
	done
	all_run
	echo "-- $system: the pieces alone, as the system runs them, in busybox sh, dash and bash"
	for ((i = 0; i < ${#dirs[@]}; i++)); do
		judge "$system ${names[i]}" "$(cat "${dirs[i]}/verdict" 2>/dev/null || echo "no verdict")" "${expected[i]}"
	done
}
