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
