# What the steps of scripts/test that need more than a build share (sourced).

# shellcheck source=../../scripts/lib.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/lib.sh"

# skip_or_fail_without STEP [MISSING...]: with nothing missing, nothing;
# else the step says what it misses and skips, or fails where this run
# requires every step (skipping_allowed).
skip_or_fail_without() {
	local step=$1
	shift
	[ $# -gt 0 ] || return 0
	skip_or_fail "$step" "missing $* (scripts/deps as root installs them)"
}

# without_blanks SOURCE_DIR SCRIPT ARGS...: where the checkout's path holds a
# blank, runs SCRIPT (a path in the checkout) again on the checkout mounted
# at a path without one, in a mount namespace of its own, and never returns;
# else returns. make cannot name a file whose path holds a blank, so neither
# can Buildroot or the kernel's build. (Not by a link: the compiler resolves
# one in the sysroot's paths, which the prefix maps then miss.)
without_blanks() {
	local source_dir=$1 script=$2 mount_point as_root=-r
	shift 2
	[[ $source_dir == *[[:space:]]* ]] || return 0
	mount_point=$(mktemp -d /tmp/checkout.XXXXXX) || exit 1
	[ "$(id -u)" != 0 ] || as_root=
	# (in the same folder of the checkout, for the arguments' relative paths)
	local cwd=$mount_point
	[[ $PWD/ != "$source_dir"/* ]] || cwd=$mount_point${PWD#"$source_dir"}
	# shellcheck disable=SC2086 # none or one option
	exec unshare $as_root -m sh -c 'mount --bind "$1" "$2" && cd "$3" && shift 3 && exec "$@"' sh \
		"$source_dir" "$mount_point" "$cwd" "$mount_point/${script#"$source_dir"/}" "$@"
}
