# What the steps of scripts/test that need more than a build share (sourced).

# skip_or_fail_without STEP [MISSING...]: with nothing missing, nothing;
# else the step says what it misses and skips, or fails where this run
# requires it (VERSION_SYSTEM_TEST_REQUIRED, set in CI).
skip_or_fail_without() {
	local step=$1
	shift
	[ $# -gt 0 ] || return 0
	if [ -n "${VERSION_SYSTEM_TEST_REQUIRED:-}" ]; then
		echo "$step: missing $*, and this run requires the step" >&2
		exit 1
	fi
	echo "$step: skipped: missing $* (scripts/deps as root installs them)"
	exit 0
}
