# What the package builds share (sourced): quietly, copy_tree and
# vendor_install, with source_dir the checkout, device_build the build whose
# stand-ins are the device libraries, and step the name that a failure
# message starts with.

# quietly WHAT COMMAND...: runs it with its output in a log, shown on failure.
quietly() {
	local what=$1 log
	shift
	log=$(mktemp)
	if "$@" >"$log" 2>&1; then
		rm -f "$log"
		return 0
	fi
	cat "$log"
	rm -f "$log"
	echo "$step: $what failed" >&2
	return 1
}

# A fresh copy of the tree as a release tarball holds it: the checkout's
# files, without build/ or git's data.
copy_tree() { # copy_tree DEST
	mkdir -p "$1"
	if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
		(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
			xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
			tar --null -T - -cf -) | tar -C "$1" -xf -
	else
		tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$1" -xf -
	fi
}

# The device libraries in a sysroot, as the vendor's package (or recipe)
# installs them: the libraries (here the stand-ins) and their headers under
# /usr.
vendor_install() { # vendor_install SYSROOT
	DESTDIR=$1 cmake --install "$device_build" --prefix /usr --component standins >/dev/null &&
		install -D -m 644 "$source_dir/platform/qevhelpers.h" "$1/usr/include/qevhelpers.h" &&
		install -D -m 644 "$source_dir/platform/factory_settings.h" "$1/usr/include/factory_settings.h"
}
