# What the scripts share (sourced, not run): help_if_asked "$@" prints the
# script's opening comment on stdout and exits 0 for -h or --help.
help_if_asked() {
	case ${1:-} in
	-h | --help)
		sed -n '2,/^[^#]/{/^#/{s/^# \{0,1\}//;p}}' "$0"
		exit 0
		;;
	esac
}

# skipping_allowed: whether a step may skip what it cannot run here. The one
# reader of VERSION_SYSTEM_TEST_REQUIRED (1, as CI sets it: every step is
# required, what one misses fails it), so that no misspelling of the name
# elsewhere turns a failure into a skip; callers skip on its success alone,
# so that a misspelt call fails. A value other than 1 fails, saying so.
skipping_allowed() {
	case ${VERSION_SYSTEM_TEST_REQUIRED-} in
	'') return 0 ;;
	1) return 1 ;;
	*)
		echo "VERSION_SYSTEM_TEST_REQUIRED is '$VERSION_SYSTEM_TEST_REQUIRED': 1 requires every step, unset lets steps skip" >&2
		exit 2
		;;
	esac
}

# skip_or_fail WHAT CAUSE: a step (or a check of one) that cannot run here
# says why and skips, or fails where this run requires every step. Exits.
skip_or_fail() {
	if skipping_allowed; then
		echo "$1: skipped: $2"
		exit 0
	fi
	echo "$1: $2, and this run requires it" >&2
	exit 1
}

# preload_path LIBRARY: LIBRARY as LD_PRELOAD can name it. The loader splits
# LD_PRELOAD at blanks and colons, so a library whose path holds one (a
# checkout anywhere) is named by a link in a folder of /tmp without one.
preload_path() {
	case $1 in
	*[[:space:]:]*)
		local dir
		dir=$(mktemp -d /tmp/preload.XXXXXX) && ln -s "$1" "$dir/${1##*/}" && printf '%s\n' "$dir/${1##*/}"
		;;
	*) printf '%s\n' "$1" ;;
	esac
}

# without_blanks SOURCE_DIR SCRIPT ARGS...: where the checkout's path holds a
# blank, runs SCRIPT (a path in the checkout) again on the checkout mounted
# at a path without one, in a mount namespace of its own, and never returns;
# else returns. make cannot name a file whose path holds a blank, so neither
# can Buildroot or the kernel's build, and the agents' files take command
# lines. (Not by a link: the compiler resolves
# one in the sysroot's paths, which the prefix maps then miss.)
without_blanks() {
	local source_dir=$1 script=$2 mount_point as_root=-r
	shift 2
	[[ $source_dir == *[[:space:]]* ]] || return 0
	# (the same for every run of this checkout, so that a build made there
	# is found there again: CMake keeps the path it was configured at)
	local hash
	hash=$(printf '%s' "$source_dir" | md5sum) || exit 1
	mount_point=/tmp/checkout-${hash:0:12}
	mkdir -p "$mount_point" || exit 1
	[ "$(id -u)" != 0 ] || as_root=
	# (in the same folder of the checkout, for the arguments' relative paths)
	local cwd=$mount_point
	[[ $PWD/ != "$source_dir"/* ]] || cwd=$mount_point${PWD#"$source_dir"}
	# shellcheck disable=SC2086 # none or one option
	exec unshare $as_root -m sh -c 'mount --bind "$1" "$2" && cd "$3" && shift 3 && exec "$@"' sh \
		"$source_dir" "$mount_point" "$cwd" "$mount_point/${script#"$source_dir"/}" "$@"
}
