# The records the library writes, as busybox syslogd puts them in its file
# less the timestamp and host name: sourced by the system and boot tests.
# Needs source_dir (the checkout) and pid (the process of the last run);
# calls fail when a line is not found.

# The line of the first source line after the one that opens FUNCTION, in
# FILE, that holds TEXT: records carry the line of their check.
line_of() {
	awk -v function_start="$2" -v text="$3" '
		index($0, function_start) { inside = 1 }
		inside && index($0, text) { print NR; exit }' "$source_dir/src/$1"
}

# record PROGRAM FUNCTION FILE TEXT_IN_SOURCE MESSAGE: the line the daemon
# writes for a record of the last run.
record() {
	local line
	line=$(line_of "$3" "int $2(" "$4")
	[ -n "$line" ] || fail "no line of '$4' in $2"
	printf 'user.err %s: <%s(%s):%s:%s> %s\n' "$1" "$1" "$pid" "$2" "$line" "$5"
}

# The two records of a boot-loader version whose raw text cannot be had:
# raw_not_found PROGRAM MESSAGE_TEXT_IN_SOURCE MESSAGE
raw_not_found() {
	record "$1" version_get_raw_boot_str boot_cmdline.cpp "$2" "$3"
	record "$1" version_get_boot_str boot_cmdline.cpp 'CHECK_OK(version_get_raw_boot_str(' \
		'version_get_raw_boot_str(boot_version_str, len) failed'
}
