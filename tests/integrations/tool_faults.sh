# The faults of version-info that a piece must not take for versions,
# sourced by the systems' cases: a case's device named DEVICE:FAULT runs
# with its bin/version-info changed so, and with the environment of
# forged_environment, whose values a piece must never take for the
# device's.
#   missing   no version-info at all
#   short     --shell stops at a line's end before its last line
#   torn      --shell stops within its last value
#   killed    --shell prints everything, then dies (status 137)

# The VERSION_* a piece would print, were it to take them from its
# environment, and the names of what it writes (a board's init scripts may
# well have exported a software or a hardware of their own).
forged_environment() {
	cat <<-'ENVIRONMENT'
		export VERSION_SW_TEXT='9.9.9 build 9[f0e] (2019-06-21 14:05:09)' VERSION_SW_VERSION=9.9.9
		export VERSION_SW_FIRST=9 VERSION_SW_MAJOR=9 VERSION_SW_MINOR=9 VERSION_SW_BUILD=9
		export VERSION_BOOT_PRESENT=1 VERSION_BOOT_VERSION=9.9 VERSION_HW_PRESENT=1 VERSION_HW=FORGED
		export software=9.9.9.9 boot=9.9 hardware=FORGED lines='software 9.9.9.9'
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
