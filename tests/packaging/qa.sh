#!/bin/sh
# The checks a firmware build makes of what a package installs (those of
# OpenEmbedded's insane class that apply), on an installed tree:
#   - the ELF files are libversion.so and version-info, nothing else (no
#     stand-in of a device library), with the SONAME and NEEDED of the
#     device: libversion.so NEEDED libQEVhelpers.so, libfactory.so,
#     liblsyslog.so and libc.so.6, version-info libversion.so and libc.so.6
#     (and ld.so.1, which has the stack protector's guard on MIPS);
#   - no TEXTREL; no RPATH or RUNPATH but $ORIGIN-relative ones, and no
#     RUNPATH on version-info: it would not serve the device libraries
#     that libversion.so needs (only an RPATH serves a dependency's
#     dependencies);
#   - the hash table the link flags ask for (--hash-style=sysv, gnu or
#     both; without one, some hash table);
#   - with --debug-info (a build that keeps it, for the firmware build to
#     strip and split), no ELF file already stripped;
#   - no file that names a build, source or sysroot directory (--forbid,
#     each a path, looked for as a whole path wherever it is), the .pc
#     file and the CMake package included.
# Prints each fault, "qa: TREE: ok" when there is none.
#
# usage: qa.sh TREE [--debug-info] [--hash-style=STYLE] [--forbid PATH]...
set -u
readelf=${READELF:-mips-linux-gnu-readelf}
tree=$1
shift
debug_info=0 hash_style='' forbidden=''
while [ $# -gt 0 ]; do
	case $1 in
	--debug-info) debug_info=1 ;;
	--hash-style=*) hash_style=${1#--hash-style=} ;;
	--forbid)
		forbidden="$forbidden
$2"
		shift
		;;
	*)
		printf 'qa: unknown argument %s\n' "$1" >&2
		exit 2
		;;
	esac
	shift
done

faults=0
fault() { # fault FILE WHAT
	printf 'qa: %s: %s\n' "$1" "$2"
	faults=$((faults + 1))
}

is_elf() {
	[ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]
}

# The bracketed values of a dynamic tag, one a line.
dynamic_values() { # dynamic_values FILE TAG_TEXT
	"$readelf" -dW "$1" | sed -n "s/.*$2: \[\(.*\)\]\$/\1/p"
}

# The loader reads a DT_RUNPATH for the file's own NEEDED only, and
# ignores a DT_RPATH beside it; a DT_RPATH alone serves the NEEDED of the
# libraries loaded for the file too. version-info's path is to find
# libversion.so and the device libraries that it needs: an RPATH, never a
# RUNPATH (not even $ORIGIN's). Any entry is $ORIGIN-relative: a path of
# the build machine means nothing on the device.
check_search_paths() { # check_search_paths FILE NAME
	for tag in RPATH RUNPATH; do
		entries=$(dynamic_values "$1" "Library $(printf '%s' $tag | tr 'A-Z' 'a-z')")
		case $2:$tag:$entries in
		*/bin/version-info:RUNPATH:?*)
			fault "$2" "RUNPATH [$entries]: a RUNPATH does not serve the device libraries that libversion.so needs; an RPATH does (link with --disable-new-dtags)"
			;;
		esac
		for entry in $(printf '%s\n' "$entries" | tr ':' ' '); do
			case $entry in
			'$ORIGIN' | '$ORIGIN/'*) ;;
			*) fault "$2" "$tag entry $entry is not relative to \$ORIGIN" ;;
			esac
		done
	done
}

check_elf() { # check_elf FILE NAME
	file=$1 name=$2
	case $name in
	*/libversion.so)
		[ "$(dynamic_values "$file" 'Library soname')" = libversion.so ] ||
			fault "$name" "SONAME is [$(dynamic_values "$file" 'Library soname')], not [libversion.so]"
		expected='libQEVhelpers.so libfactory.so liblsyslog.so libc.so.6'
		;;
	*/bin/version-info) expected='libversion.so libc.so.6' ;;
	*)
		fault "$name" "an ELF file that is neither libversion.so nor version-info"
		return
		;;
	esac
	# With the stack protector, glibc on MIPS gives the guard from the
	# loader: ld.so.1 is NEEDED then, after the others.
	if "$readelf" --dyn-syms -W "$file" | grep -q ' __stack_chk_guard@GLIBC'; then
		expected="$expected ld.so.1"
	fi
	needed=$(dynamic_values "$file" 'Shared library' | tr '\n' ' ')
	[ "$needed" = "$expected " ] || fault "$name" "NEEDED is [${needed% }], not [$expected]"

	dynamic=$("$readelf" -dW "$file")
	if printf '%s\n' "$dynamic" | grep -q '(TEXTREL)\|Flags:.*TEXTREL'; then
		fault "$name" "TEXTREL: text relocations"
	fi
	check_search_paths "$file" "$name"

	has_hash=0 has_gnu_hash=0
	printf '%s\n' "$dynamic" | grep -q '(HASH)' && has_hash=1
	# (MIPS has the GNU style as MIPS_XHASH)
	printf '%s\n' "$dynamic" | grep -q '(GNU_HASH)\|(MIPS_XHASH)' && has_gnu_hash=1
	case $hash_style:$has_hash$has_gnu_hash in
	sysv:10 | gnu:01 | both:11 | :10 | :01 | :11) ;;
	*) fault "$name" "hash tables: HASH $has_hash, GNU_HASH $has_gnu_hash; the link flags ask for ${hash_style:-one}" ;;
	esac

	if [ $debug_info = 1 ]; then
		sections=$("$readelf" -SW "$file")
		printf '%s\n' "$sections" | grep -q ' \.symtab ' || fault "$name" "already stripped: no .symtab"
		printf '%s\n' "$sections" | grep -q ' \.debug_info ' || fault "$name" "already stripped: no .debug_info"
	fi
}

# names_path FILE PATH: whether FILE names PATH as a path of its own (PATH
# or PATH/...), not as the tail of another one (/src in the prefix map's
# /usr/src/debug) or the head of a longer name (/src in /srcs). A path in a
# file starts after a NUL, a blank, a quote, '=', ':', ';', ',' or a
# parenthesis, or after an option's letters (-I/src, -Wl,-rpath,/src).
separators='[:space:]"'"'"'=:;,()'
names_path() {
	pattern=$(printf '%s\n' "$2" | sed -e 's/\\/\\\\/g' -e 's/[].[*^$+?(){}|]/\\&/g')
	LC_ALL=C grep -aqzE -- "(^|[$separators])[^$separators/]*$pattern(/|[$separators]|\$)" "$1"
}

elf_count=0
for file in $(cd "$tree" && find . -type f | sort); do
	name=${file#./}
	if is_elf "$tree/$name"; then
		elf_count=$((elf_count + 1))
		check_elf "$tree/$name" "$name"
	fi
	while IFS= read -r path; do
		[ -z "$path" ] || ! names_path "$tree/$name" "$path" || fault "$name" "names $path"
	done <<-END
		$forbidden
	END
done
[ $elf_count -gt 0 ] || fault "$tree" "no ELF file installed"

if [ $faults -gt 0 ]; then
	exit 1
fi
printf 'qa: %s: ok\n' "$tree"
