#!/usr/bin/env bash
# The QA checks (qa.sh) on the trees that packaging_test.sh installed in
# WORK: Buildroot's target and staging trees and OpenEmbedded's install
# tree must pass them; a copy of the OpenEmbedded tree with one fault
# planted, for each check, must fail with the fault named; the build-path
# check passes and fails alike wherever the checkout lives.
#
# usage: qa_cases.sh WORK (build/packaging, after packaging_test.sh)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
work=$(cd "$1" && pwd)
export READELF=mips-linux-gnu-readelf
br_build=$work/buildroot/build/libversion-1.0.0
br_target=$work/buildroot/target
br_staging=$work/buildroot/host/mips-buildroot-linux-gnu/sysroot
oe_build=$work/openembedded/build
oe_image=$work/openembedded/image
oe_sysroot=$work/openembedded/recipe-sysroot

failures=0
ok() { echo "   ok - $1"; }
not_ok() {
	echo "   not ok - $1"
	failures=$((failures + 1))
}

qa() { # qa WHAT TREE [--ignore-vendor] [QA_ARGS...]
	local what=$1 tree=$2 out
	shift 2
	if [ "${1:-}" = --ignore-vendor ]; then
		# staging holds the device libraries' files too: only ours here
		shift
		rm -rf "$work/ours" && cp -a "$tree" "$work/ours" &&
			rm -f "$work/ours/usr/lib/libQEVhelpers.so" "$work/ours/usr/lib/libfactory.so" \
				"$work/ours/usr/lib/liblsyslog.so" "$work/ours/usr/include/qevhelpers.h" \
				"$work/ours/usr/include/factory_settings.h"
		tree=$work/ours
	fi
	if out=$(sh "$here/qa.sh" "$tree" --forbid "$source_dir" "$@") && [ "$out" = "qa: $tree: ok" ]; then
		ok "QA of the $what: no RPATH but \$ORIGIN's, no TEXTREL, SONAME and NEEDED as the device's, no build path${*:+ ($*)}"
	else
		not_ok "QA of the $what:"
		echo "$out" | sed 's/^/      /'
	fi
}

# Each check of qa.sh on a tree with one fault planted: it must say so.
known_bad_trees() {
	local bad=$work/bad
	# case | what to plant | QA arguments | what qa.sh must say
	local cases=(
		"an ELF already stripped|strip usr/bin/version-info|--debug-info|qa: usr/bin/version-info: already stripped: no .symtab"
		"an RPATH into the build tree|build-tool usr/bin/version-info||qa: usr/bin/version-info: RPATH entry $br_build is not relative to \$ORIGIN"
		"a stand-in installed|stand-in usr/lib/libfactory.so||qa: usr/lib/libfactory.so: an ELF file that is neither libversion.so nor version-info"
		"a build path in the .pc file|name-build usr/lib/pkgconfig/libversion.pc||qa: usr/lib/pkgconfig/libversion.pc: names $source_dir"
		"a hash table other than the flags ask|nothing|--hash-style=sysv|qa: usr/lib/libversion.so: hash tables: HASH 0, GNU_HASH 1; the link flags ask for sysv"
		"text relocations|textrel usr/lib/libversion.so||qa: usr/lib/libversion.so: TEXTREL: text relocations"
		"a sysv hash table where the flags ask gnu|sysv-hash usr/lib/libversion.so|--hash-style=gnu|qa: usr/lib/libversion.so: hash tables: HASH 1, GNU_HASH 0; the link flags ask for gnu"
		"a library of another SONAME|stand-in-as usr/lib/libversion.so||qa: usr/lib/libversion.so: SONAME is [libfactory.so], not [libversion.so]"
		"a tool that needs other libraries|stand-in-as usr/bin/version-info||qa: usr/bin/version-info: NEEDED is [libc.so.6], not [libversion.so libc.so.6]"
		"debug info stripped|strip-debug usr/lib/libversion.so|--debug-info|qa: usr/lib/libversion.so: already stripped: no .debug_info"
		"nothing installed|empty||qa: $work/bad: no ELF file installed"
	)
	local entry name plant args expected out status
	for entry in "${cases[@]}"; do
		IFS='|' read -r name plant args expected <<<"$entry"
		rm -rf "$bad" && cp -a "$oe_image" "$bad"
		set -- $plant
		case $1 in
		strip) mips-linux-gnu-strip "$bad/$2" ;;
		strip-debug) mips-linux-gnu-strip --strip-debug "$bad/$2" ;;
		build-tool) cp "$br_build/version-info" "$bad/$2" ;;
		stand-in | stand-in-as) cp "$oe_sysroot/usr/lib/libfactory.so" "$bad/$2" ;;
		empty) rm -rf "${bad:?}"/* ;;
		name-build) echo "# built in $oe_build" >>"$bad/$2" ;;
		textrel)
			# an address of another module in the code: the loader must write there
			printf '%s\n' 'extern int g;' '__asm__(".text\n.globl q\nq: .word g\n");' >"$work/textrel.c" &&
				mips-linux-gnu-gcc -fPIC -shared -Wl,-soname,libversion.so "$work/textrel.c" -o "$bad/$2"
			;;
		sysv-hash)
			printf '%s\n' 'int f(void) { return 0; }' >"$work/sysv-hash.c" &&
				mips-linux-gnu-gcc -fPIC -shared -Wl,--hash-style=sysv -Wl,-soname,libversion.so \
					"$work/sysv-hash.c" -o "$bad/$2"
			;;
		esac
		# shellcheck disable=SC2086 # the arguments are words
		out=$(sh "$here/qa.sh" "$bad" --forbid "$source_dir" $args)
		status=$?
		if [ $status != 1 ]; then
			not_ok "QA of a tree with $name: exit status $status, said [$out]"
		elif grep -qxF -- "$expected" <<<"$out"; then
			ok "QA of a tree with $name: $expected"
		else
			not_ok "QA of a tree with $name: said [$out], expected [$expected]"
		fi
	done
	rm -rf "$bad" "$work/textrel.c" "$work/sysv-hash.c"
}

# The build-path check wherever the checkout lives. OpenEmbedded's prefix
# map has the install tree name its sources under /usr/src/debug, which is
# no checkout, whatever the checkout's path holds of it; the same tree with
# the checkout's own path in its tool must fail.
checkout_locations() {
	local bad=$work/bad debug_source=/usr/src/debug/libversion/1.0.0
	if ! grep -aqF "$debug_source/" "$oe_image/usr/bin/version-info"; then
		not_ok "the OpenEmbedded tool names no source under $debug_source: the cases below would test nothing"
		return
	fi
	# case | the checkout | what the tool names besides (NUL-delimited) |
	# what qa.sh must say
	local cases=(
		"the checkout at /src, the sources at $debug_source|/src||qa: $bad: ok"
		"the checkout at /build|/build||qa: $bad: ok"
		"the checkout at /usr/src/x|/usr/src/x||qa: $bad: ok"
		"a checkout path with a blank|/home/a b/libversion||qa: $bad: ok"
		"a name that only begins like the checkout|/src|/srcs/version.cpp|qa: $bad: ok"
		"a source in the checkout at /src|/src|/src/tools/version-info/main.cpp|qa: usr/bin/version-info: names /src"
		"the checkout at /src, as an option's path|/src|-I/src/include|qa: usr/bin/version-info: names /src"
		"a build directory in the checkout at /build|/build|/build/build/packaging/openembedded/build|qa: usr/bin/version-info: names /build"
		"the checkout at /usr/src/x itself|/usr/src/x|/usr/src/x|qa: usr/bin/version-info: names /usr/src/x"
		"a source in a checkout path with a blank|/home/a b/libversion|/home/a b/libversion/src/version.cpp|qa: usr/bin/version-info: names /home/a b/libversion"
	)
	local entry name checkout named expected out status
	for entry in "${cases[@]}"; do
		IFS='|' read -r name checkout named expected <<<"$entry"
		rm -rf "$bad" && cp -a "$oe_image" "$bad"
		[ -z "$named" ] || printf '\0%s\0' "$named" >>"$bad/usr/bin/version-info"
		out=$(sh "$here/qa.sh" "$bad" --forbid "$checkout" --debug-info --hash-style=gnu)
		status=$?
		if [ "$expected" = "qa: $bad: ok" ] && [ $status = 0 ] && [ "$out" = "$expected" ]; then
			ok "QA with $name: passes"
		elif [ "$expected" != "qa: $bad: ok" ] && [ $status = 1 ] && grep -qxF -- "$expected" <<<"$out"; then
			ok "QA with $name: $expected"
		else
			not_ok "QA with $name: exit status $status, said [$out], expected [$expected]"
		fi
	done
	rm -rf "$bad"
}

# Bad usage: status 2 and the cause on stderr.
usage() {
	local out status
	out=$(sh "$here/qa.sh" "$oe_image" --hash 2>&1 >/dev/null)
	status=$?
	if [ $status = 2 ] && [ "$out" = "qa: unknown argument --hash" ]; then
		ok "qa.sh with an unknown argument: exit status 2, $out"
	else
		not_ok "qa.sh with an unknown argument: exit status $status, said [$out]"
	fi
}

qa "Buildroot target tree" "$br_target"
qa "Buildroot staging (the package's files)" "$br_staging" --ignore-vendor
# (OE's gnu hash, which ld writes as DT_MIPS_XHASH on MIPS)
qa "OpenEmbedded install tree" "$oe_image" --debug-info --hash-style=gnu
known_bad_trees
checkout_locations
usage

# RPATH and RUNPATH told apart. version-info with a RUNPATH of $ORIGIN/../lib
# finds libversion.so but not the device libraries beside it, which the
# loader looks for by libversion.so's own paths; with an RPATH it finds both.
# Shown under qemu-mips on a tree of the OpenEmbedded install and the
# device libraries, with no LD_LIBRARY_PATH; then qa.sh must refuse the
# RUNPATH (a known-bad tree) and take the RPATH.
search_paths() {
	local dir=$work/search-paths kind dtags out status loader='error while loading shared libraries: libQEVhelpers.so'
	rm -rf "$dir" && mkdir -p "$dir" || { not_ok "search paths: cannot make $dir"; return; }
	for kind in rpath runpath; do
		dtags=--disable-new-dtags
		[ $kind = rpath ] || dtags=--enable-new-dtags
		rm -rf "${dir:?}/$kind" && cp -a "$oe_image" "$dir/$kind" &&
			cp "$oe_sysroot/usr/lib/libQEVhelpers.so" "$oe_sysroot/usr/lib/libfactory.so" \
				"$oe_sysroot/usr/lib/liblsyslog.so" "$dir/$kind/usr/lib/" &&
			mips-linux-gnu-gcc -std=c99 "$source_dir/tests/consumer/consumer.c" -I"$oe_image/usr/include" \
				-L"$oe_image/usr/lib" -lversion -Wl,-rpath-link,"$oe_sysroot/usr/lib" \
				-Wl,$dtags -Wl,-rpath,'$ORIGIN/../lib' -o "$dir/$kind/usr/bin/version-info" ||
			{ not_ok "search paths: cannot link a tool with an ${kind^^} of \$ORIGIN/../lib"; return; }
		out=$(env -u LD_LIBRARY_PATH qemu-mips -L /usr/mips-linux-gnu "$dir/$kind/usr/bin/version-info" 2>&1 </dev/null)
		status=$?
		case $kind:$out in
		rpath:*"$loader"*) not_ok "a tool with an RPATH of \$ORIGIN/../lib: the loader did not find the device libraries: $out" ;;
		rpath:*) ok "a tool with an RPATH of \$ORIGIN/../lib: the loader finds libversion.so and the device libraries it needs (it ran, status $status)" ;;
		runpath:*"$loader"*) ok "a tool with a RUNPATH of \$ORIGIN/../lib: libversion.so found, its device libraries not: $loader" ;;
		runpath:*) not_ok "a tool with a RUNPATH of \$ORIGIN/../lib: the loader found the device libraries ($out, status $status): the RUNPATH check has no cause" ;;
		esac
		# the device libraries are the vendor's, no file of the package: out
		# again for qa.sh
		rm -f "$dir/$kind/usr/lib/libQEVhelpers.so" "$dir/$kind/usr/lib/libfactory.so" "$dir/$kind/usr/lib/liblsyslog.so"
	done
	out=$(sh "$here/qa.sh" "$dir/rpath" --forbid "$source_dir")
	status=$?
	if [ $status = 0 ] && [ "$out" = "qa: $dir/rpath: ok" ]; then
		ok "QA of a tree whose version-info has an RPATH of \$ORIGIN/../lib: $out"
	else
		not_ok "QA of a tree whose version-info has an RPATH of \$ORIGIN/../lib: exit status $status, said [$out]"
	fi
	local expected="qa: usr/bin/version-info: RUNPATH [\$ORIGIN/../lib]: a RUNPATH does not serve the device libraries that libversion.so needs; an RPATH does (link with --disable-new-dtags)"
	out=$(sh "$here/qa.sh" "$dir/runpath" --forbid "$source_dir")
	status=$?
	if [ $status != 1 ]; then
		not_ok "QA of a tree whose version-info has a RUNPATH of \$ORIGIN/../lib: exit status $status, said [$out]"
	elif [ "$out" = "$expected" ]; then
		ok "QA of a tree whose version-info has a RUNPATH of \$ORIGIN/../lib: $expected"
	else
		not_ok "QA of a tree whose version-info has a RUNPATH of \$ORIGIN/../lib: said [$out], expected [$expected]"
	fi
	rm -rf "$dir"
}
search_paths
[ $failures -eq 0 ]
