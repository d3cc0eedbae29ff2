#!/usr/bin/env bash
# What the firmware builds ship of the project, against what the README
# says each holds (Building into firmware): Buildroot's target under each
# choice of the package's sub-options, its staging, and each package that
# the OpenEmbedded recipe makes of its install. Nowhere a stand-in of the
# device's libraries.
#
# usage: package_contents.sh BUILDROOT_TARGET_DIR BUILDROOT_STAGING_DIR OE_INSTALL_DIR
#
#   BUILDROOT_TARGET_DIR   the target install as Buildroot's cmake-package
#                          runs it (DESTDIR=DIR cmake --install BUILD), with
#                          the integrations component added as the package's
#                          hook adds it (DESTDIR=DIR cmake --install BUILD
#                          --component integrations)
#   BUILDROOT_STAGING_DIR  the staging install (DESTDIR=DIR cmake --install BUILD),
#                          in a sysroot that holds the device libraries too
#   OE_INSTALL_DIR         ${D} as the recipe's do_install leaves it
#
# Each folder holds what the project installed there and nothing else (but
# the device libraries in staging); none is changed. The Buildroot cases run the package's own post-install hooks
# (libversion.mk, read by make) on a copy of the target, then what
# Buildroot's target-finalize removes; the OpenEmbedded packages are the
# recipe's PACKAGES and FILES as BitBake reads them, on top of the defaults
# that OpenEmbedded gives every recipe, claimed in PACKAGES order, a file
# going to the first package that names it.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
mk=$source_dir/packaging/buildroot/package/libversion/libversion.mk
recipe=$source_dir/packaging/meta-libversion/recipes-core/libversion/libversion_1.0.0.bb

if [ $# -ne 3 ]; then
	echo "usage: package_contents.sh BUILDROOT_TARGET_DIR BUILDROOT_STAGING_DIR OE_INSTALL_DIR" >&2
	exit 2
fi
for dir in "$@"; do
	[ -d "$dir" ] || { echo "package_contents: $dir: no such folder" >&2; exit 1; }
done
br_target=$(cd "$1" && pwd)
br_staging=$(cd "$2" && pwd)
oe_install=$(cd "$3" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/package-contents-XXXXXX")
trap 'rm -rf "$work"' EXIT
: >"$work/verdicts"

# ---- what each holds, as the README's table says ----------------------------

declare -A files
files[library]='usr/lib/libversion.so'
files[tool]='usr/bin/version-info'
files[swupdate]='usr/sbin/version-swupdate-files
usr/sbin/version-swupdate-identify
usr/share/libversion/swupdate/version-gate.lua'
files[rauc]='usr/libexec/libversion/rauc-system-info
usr/share/libversion/rauc/install-check
usr/share/libversion/rauc/system.conf'
files[mender]='usr/sbin/version-mender-artifact-info
usr/sbin/version-mender-device-type
usr/share/libversion/mender/Download_Enter_00_version-gate
usr/share/libversion/mender/Download_Leave_00_version-gate
usr/share/libversion/mender/version-mender-bootstrap-artifact
usr/share/mender/inventory/mender-inventory-version'
files[headers]='usr/include/libversion.h
usr/include/libversion.hpp
usr/include/libversion_compare.h'
files[pkgconfig]='usr/lib/pkgconfig/libversion.pc'
# The CMake package; its targets file for the build type is added below:
# Buildroot builds Release, OpenEmbedded gives no build type.
files[cmake]='usr/lib/cmake/libversion/libversionConfig.cmake
usr/lib/cmake/libversion/libversionConfigVersion.cmake
usr/lib/cmake/libversion/libversionTargets.cmake'
files[man3]='usr/share/man/man3/libversion.3'
files[man1]='usr/share/man/man1/version-info.1'
# What other packages put in a target beside the pieces, which the package
# leaves alone.
files[others]='usr/bin/other-tool
usr/libexec/other/helper
usr/sbin/other-daemon
usr/share/mender/inventory/mender-inventory-os
usr/share/other/data'

# holding PART...: the files of those parts, one a line
holding() {
	local part
	for part in "$@"; do
		printf '%s\n' "${files[$part]}"
	done
}

# Buildroot: its staging (its target, under each choice of sub-options, is
# tests/packaging/buildroot/targets.sh's, from the package's own Config.in
# and .mk).
buildroot_staging="$(holding library tool headers pkgconfig cmake man3 man1)
usr/lib/cmake/libversion/libversionTargets-release.cmake"

# OpenEmbedded: every package that holds a file; any other holds none.
declare -A oe_expected
oe_expected[libversion]=$(holding library)
oe_expected[version-info]=$(holding tool)
oe_expected[libversion-dev]="$(holding headers pkgconfig cmake man3)
usr/lib/cmake/libversion/libversionTargets-noconfig.cmake"
oe_expected[libversion-doc]=$(holding man1)
oe_expected[libversion-swupdate]=$(holding swupdate)
oe_expected[libversion-rauc]=$(holding rauc)
oe_expected[libversion-mender]=$(holding mender)

# ---- judging -------------------------------------------------------------------

standin_names='(^|/)(libQEVhelpers|libfactory|liblsyslog)[^/]*$'

# sorted LIST: LIST's lines sorted, without blank ones
sorted() {
	printf '%s\n' "$1" | sed '/^$/d' | LC_ALL=C sort
}

# judge NAME EXPECTED GOT: one line, ok where GOT is EXPECTED and holds no
# stand-in; else what is missing, what is not expected, and the stand-ins
judge() {
	local expected got standins missing unexpected
	expected=$(sorted "$2")
	got=$(sorted "$3")
	standins=$(printf '%s\n' "$got" | grep -E "$standin_names")
	if [ "$got" = "$expected" ] && [ -z "$standins" ]; then
		echo "   ok - $1"
		return
	fi
	missing=$(LC_ALL=C comm -23 <(printf '%s\n' "$expected") <(printf '%s\n' "$got"))
	unexpected=$(LC_ALL=C comm -13 <(printf '%s\n' "$expected") <(printf '%s\n' "$got"))
	echo "   not ok - $1:${standins:+ a stand-in: ${standins//$'\n'/, };}${missing:+ missing: ${missing//$'\n'/, };}${unexpected:+ not expected: ${unexpected//$'\n'/, };}"
}

# tally VERDICT: a case's line, printed and kept for the count at the end
tally() {
	printf '%s\n' "$1" | tee -a "$work/verdicts"
}

# not_ok NAME WHY: a case that could not be judged
not_ok() {
	tally "   not ok - $1: $2"
}

# tree_files DIR: the files and links under DIR, and each empty folder
# with a / after it, relative to DIR
tree_files() {
	(cd "$1" && find . \( ! -type d -o -type d -empty \) ! -path . -printf '%P%y\n' |
		sed 's|d$|/|; s|[^d/]$||')
}

# ---- Buildroot -------------------------------------------------------------------

echo "Buildroot:"
# Staging is a sysroot: beside the package's files it holds the device's
# libraries and headers as the vendor's package installs them, which no
# name tells from a stand-in there (the target and the packages show that
# none is the project's). The pieces, which the package's staging install
# leaves out, are the target's; a caller may install them here too.
device_files='^usr/(lib/(libQEVhelpers|libfactory|liblsyslog)[^/]*|include/(qevhelpers|factory_settings)\.h)$'
tally "$(judge "staging, but for the device libraries" "$buildroot_staging" \
	"$(tree_files "$br_staging" | grep -Ev "$device_files" | grep -vxF -f <(holding swupdate rauc mender))")"

# ---- OpenEmbedded ----------------------------------------------------------------

# What OpenEmbedded's bitbake.conf gives every recipe that this install can
# meet, for a 32-bit target without usrmerge.
cat >"$work/defaults.conf" <<'EOF'
BPN = "${PN}"
baselib = "lib"
base_prefix = ""
root_prefix = "${base_prefix}"
prefix = "/usr"
exec_prefix = "${prefix}"
base_bindir = "${root_prefix}/bin"
base_sbindir = "${root_prefix}/sbin"
base_libdir = "${root_prefix}/${baselib}"
sysconfdir = "${base_prefix}/etc"
sharedstatedir = "${base_prefix}/com"
localstatedir = "${base_prefix}/var"
bindir = "${exec_prefix}/bin"
sbindir = "${exec_prefix}/sbin"
libdir = "${exec_prefix}/${baselib}"
libexecdir = "${exec_prefix}/libexec"
includedir = "${exec_prefix}/include"
datadir = "${prefix}/share"
infodir = "${datadir}/info"
mandir = "${datadir}/man"
docdir = "${datadir}/doc"
SOLIBS = ".so.*"
SOLIBSDEV = ".so"
PACKAGE_BEFORE_PN ?= ""
PACKAGES = "${PN}-src ${PN}-dbg ${PN}-staticdev ${PN}-dev ${PN}-doc ${PN}-locale ${PACKAGE_BEFORE_PN} ${PN}"
FILES:${PN} = "${bindir}/* ${sbindir}/* ${libexecdir}/* ${libdir}/lib*${SOLIBS} \
	${sysconfdir} ${sharedstatedir} ${localstatedir} ${base_bindir}/* ${base_sbindir}/* \
	${base_libdir}/*${SOLIBS} ${datadir}/${BPN} ${libdir}/${BPN}/*"
FILES:${PN}-doc = "${docdir} ${mandir} ${infodir}"
FILES_SOLIBSDEV ?= "${base_libdir}/lib*${SOLIBSDEV} ${libdir}/lib*${SOLIBSDEV}"
FILES:${PN}-dev = "${includedir} ${FILES_SOLIBSDEV} ${libdir}/*.la ${libdir}/*.o \
	${libdir}/pkgconfig ${datadir}/pkgconfig ${datadir}/aclocal ${libdir}/cmake ${datadir}/cmake"
FILES:${PN}-staticdev = "${libdir}/*.a ${base_libdir}/*.a"
FILES:${PN}-dbg = "/usr/lib/debug /usr/src/debug"
FILES:${PN}-src = ""
FILES:${PN}-locale = "${datadir}/locale"
EOF

# oe_packages: each package in PACKAGES order, a tab, then its FILES, as
# the defaults and then the recipe set them: assignments (=, ?=, :=, +=,
# :append) and their continuation lines; inherit and the like, flags and
# function bodies pass. Any other line or operator, a Python expression or
# an unset variable in what the packages need fails.
oe_packages() {
	local pn
	pn=$(basename "$recipe" .bb)
	pn=${pn%%_*}
	cat "$work/defaults.conf" "$recipe" | awk -v pn="$pn" '
	function fail(why) { print "recipe: " why >"/dev/stderr"; failed = 1; exit 1 }
	function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
	function expand(s, depth,   out, i, j, name) {
		if (depth > 30)
			fail("a variable that names itself: " s)
		out = ""
		while ((i = index(s, "${")) > 0) {
			out = out substr(s, 1, i - 1)
			s = substr(s, i + 2)
			if ((j = index(s, "}")) == 0)
				fail("no } after ${" s)
			name = substr(s, 1, j - 1)
			s = substr(s, j + 1)
			if (name ~ /^@/)
				fail("a Python expression where the packages are set: ${" name "}")
			if (!(name in value))
				fail("${" name "} is not set")
			out = out expand(value[name], depth + 1)
		}
		return out s
	}
	function final(name) {
		return expand((name in value ? value[name] : "") append[name], 0)
	}
	BEGIN { value["PN"] = pn }
	in_function { if ($0 ~ /^}/) in_function = 0; next }
	pending != "" { $0 = pending $0; pending = "" }
	/\\$/ { pending = substr($0, 1, length($0) - 1) " "; next }
	/^[ \t]*(#|$)/ { next }
	/^[ \t]*(inherit|include|require|addtask|deltask|addhandler|EXPORT_FUNCTIONS)[ \t]/ { next }
	/^[ \t]*(python|fakeroot)?[ \t]*[A-Za-z0-9_:${}.-]*[ \t]*\(\)[ \t]*\{/ { in_function = 1; next }
	{
		line = trim($0)
		sub(/^export[ \t]+/, "", line)
		if ((i = index(line, "=")) == 0)
			fail("a line that is no assignment: " $0)
		op = "="
		before = substr(line, i - 1, 1)
		after = substr(line, i + 1, 1)
		name_end = i - 1
		if (before == "?" && substr(line, i - 2, 1) == "?") { op = "??="; name_end = i - 3 }
		else if (before ~ /[?:+.]/) { op = before "="; name_end = i - 2 }
		else if (after ~ /[+.]/) { op = "=" after; i++ }
		name = trim(substr(line, 1, name_end))
		rest = trim(substr(line, i + 1))
		if (name ~ /\[/)
			next # a flag
		quote = substr(rest, 1, 1)
		if ((quote != "\"" && quote != "\x27") || substr(rest, length(rest), 1) != quote || length(rest) < 2)
			fail("a value without quotes: " $0)
		v = substr(rest, 2, length(rest) - 2)
		name = expand(name, 0)
		if (name ~ /:(prepend|remove)$/)
			fail("an override this check does not read: " $0)
		if (name ~ /:append$/) { name = substr(name, 1, length(name) - 7); append[name] = append[name] v; next }
		# := would expand at once; nothing that the packages use is set so
		if (op == "=" || op == ":=") value[name] = v
		else if (op == "?=") { if (!(name in value)) value[name] = v }
		else if (op == "+=") value[name] = (name in value ? value[name] " " : "") v
		else fail("an operator this check does not read: " $0)
	}
	END {
		if (failed)
			exit 1
		if (pending != "")
			fail("a continuation line at the end")
		n = split(final("PACKAGES"), packages, /[ \t]+/)
		for (p = 1; p <= n; p++)
			print packages[p] "\t" final("FILES:" packages[p])
	}'
}

# oe_split DIR: the packages' files (package_files, owner, oe_order) of
# the install DIR, claimed as OpenEmbedded claims them: each pattern is a
# glob in DIR; a folder brings everything under it; a file already in an
# earlier package stays there.
declare -A owner package_files
oe_split() {
	local dir=$1 package patterns pattern match found file
	owner=() package_files=() oe_order=()
	shopt -s nullglob
	while IFS=$'\t' read -r package patterns; do
		oe_order+=("$package")
		package_files[$package]=
		read -r -a patterns <<<"$patterns" # words, not globs of this machine
		for pattern in "${patterns[@]}"; do
			[[ $pattern == /* ]] || pattern=/$pattern
			for match in "$dir"$pattern; do
				[ -e "$match" ] || [ -L "$match" ] || continue # a name that is no glob
				if [ -d "$match" ] && [ ! -L "$match" ]; then
					found=$(cd "$match" && find . ! -type d -printf "${match#"$dir"/}/%P\n")
				else
					found=${match#"$dir"/}
				fi
				while IFS= read -r file; do
					if [ -z "$file" ] || [ -n "${owner[$file]+set}" ]; then
						continue
					fi
					owner[$file]=$package
					package_files[$package]+=$file$'\n'
				done <<<"$found"
			done
		done
	done <"$work/oe-packages"
	shopt -u nullglob
}

# unshipped DIR: the files of DIR in no package (after oe_split DIR)
unshipped() {
	local file
	(cd "$1" && find . ! -type d -printf '%P\n') | while IFS= read -r file; do
		[ -n "${owner[$file]+set}" ] || printf '%s\n' "$file"
	done
}

echo "OpenEmbedded:"
if ! oe_packages >"$work/oe-packages" 2>"$work/oe-packages.err"; then
	not_ok "the recipe's packages" "not read: $(tr '\n' ' ' <"$work/oe-packages.err")"
else
	oe_split "$oe_install"
	for package in "${!oe_expected[@]}"; do
		[ -n "${package_files[$package]+set}" ] || not_ok "$package" "no such package in PACKAGES (${oe_order[*]})"
	done
	for package in "${oe_order[@]}"; do
		tally "$(judge "$package" "${oe_expected[$package]:-}" "${package_files[$package]}")"
	done
	# OpenEmbedded fails a recipe that installs a file no package ships.
	tally "$(judge "installed and in no package" "" "$(unshipped "$oe_install")")"
fi

# ---- known bad -----------------------------------------------------------------

# Faults planted in copies of the installs, each of which must come out
# "not ok", naming what is wrong: a stand-in of a device library beside the
# library, a file no package ships.
echo "Known bad (each judged not ok):"
# known_bad NAME VERDICT WRONG...: VERDICT, the judgement of the case NAME,
# says not ok and names each WRONG
known_bad() {
	local name=$1 verdict=$2 wrong
	shift 2
	for wrong in "$@"; do
		case $verdict in
		"   not ok - $name:"*"$wrong"*) ;;
		*)
			tally "   not ok - $name: judged [$verdict], not naming ${wrong%;}"
			return
			;;
		esac
	done
	tally "   ok - $name: judged not ok (${verdict#*: })"
}
planted=$work/planted-install
cp -a "$oe_install" "$planted" && cp "$oe_install/usr/lib/libversion.so" "$planted/usr/lib/liblsyslog.so" &&
	cp "$oe_install/usr/lib/libversion.so" "$planted/usr/lib/libversion.so.1"
if [ -s "$work/oe-packages" ]; then
	oe_split "$planted"
	name="package libversion with a stand-in"
	known_bad "$name" "$(judge "$name" "$(holding library)" "${package_files[libversion]:-}")" \
		"a stand-in: usr/lib/liblsyslog.so;" "not expected: usr/lib/liblsyslog.so;"
	name="an install with a file that no package ships"
	known_bad "$name" "$(judge "$name" "" "$(unshipped "$planted")")" "not expected: usr/lib/libversion.so.1;"
else
	not_ok "the planted install's packages" "the recipe's packages were not read"
fi

cases=$(grep -c . "$work/verdicts")
failures=$(grep -c '^   not ok - ' "$work/verdicts")
if [ "$failures" -gt 0 ]; then
	echo "package contents: $failures of $cases cases failed" >&2
	exit 1
fi
echo "package contents: all $cases cases passed"
