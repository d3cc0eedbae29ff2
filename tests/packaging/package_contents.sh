#!/usr/bin/env bash
# What the firmware builds ship of the project, against what the README
# says each holds (Building into firmware): Buildroot's target under each
# choice of the package's sub-options, its staging, and each package that
# the OpenEmbedded recipe makes of its install. Nowhere a stand-in of the
# device's libraries.
#
# usage: package_contents.sh BUILDROOT_TARGET_DIR BUILDROOT_STAGING_DIR OE_INSTALL_DIR OE_SYSTEMD_INSTALL_DIR
#
#   BUILDROOT_TARGET_DIR   the target install as Buildroot's cmake-package
#                          runs it (DESTDIR=DIR cmake --install BUILD), with
#                          the integrations component added as the package's
#                          hook adds it (DESTDIR=DIR cmake --install BUILD
#                          --component integrations)
#   BUILDROOT_STAGING_DIR  the staging install (DESTDIR=DIR cmake --install BUILD),
#                          in a sysroot that holds the device libraries too
#   OE_INSTALL_DIR         ${D} as the recipe's do_install leaves it (and
#                          the systemd class after it) in a distribution
#                          with sysvinit
#   OE_SYSTEMD_INSTALL_DIR the same in a distribution with systemd
#
# Each folder holds what the project installed there and nothing else (but
# the device libraries in staging); none is changed. The Buildroot cases run the package's own post-install hooks
# (libversion.mk, read by make) on a copy of the target, then what
# Buildroot's target-finalize removes; the OpenEmbedded packages are the
# recipe's PACKAGES and FILES as BitBake reads them from the layer
# (OE_LAYER, by default packaging/meta-libversion: the recipe and every
# append its layer.conf finds, openembedded/metadata.sh), on top of the
# defaults that OpenEmbedded gives every recipe, claimed in PACKAGES order,
# a file going to the first package that names it; with each package's
# RDEPENDS, and the units and init script the systemd and update-rc.d
# classes are given.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
mk=$source_dir/packaging/buildroot/package/libversion/libversion.mk

if [ $# -ne 4 ]; then
	echo "usage: package_contents.sh BUILDROOT_TARGET_DIR BUILDROOT_STAGING_DIR OE_INSTALL_DIR OE_SYSTEMD_INSTALL_DIR" >&2
	exit 2
fi
for dir in "$@"; do
	[ -d "$dir" ] || { echo "package_contents: $dir: no such folder" >&2; exit 1; }
done
br_target=$(cd "$1" && pwd)
br_staging=$(cd "$2" && pwd)
oe_install=$(cd "$3" && pwd)
oe_systemd_install=$(cd "$4" && pwd)
oe_layer=${OE_LAYER:-$source_dir/packaging/meta-libversion}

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
usr/share/mender/inventory/mender-inventory-version
usr/share/mender/modules/v3/rootfs-version'
files[snmp]='usr/libexec/libversion/version-snmp-entity
etc/snmp/snmpd.conf.d/libversion.conf'
files[lldp]='usr/sbin/version-lldp-inventory'
files[zabbix]='etc/zabbix_agentd.conf.d/libversion.conf'
files[prometheus]='usr/sbin/version-prometheus'
# The boot-time wiring: the settings and their driver, the init script as
# update-rc.d names it; the links of a read-only root, by the system whose
# client reads them.
files[init]='etc/default/libversion
usr/libexec/libversion/libversion-boot'
files[swupdate-links]='etc/hwrevision
etc/sw-versions
etc/swupdate/identify.cfg'
files[mender-links]='etc/mender/artifact_info'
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
oe_expected[libversion-init]="$(holding init)
etc/init.d/libversion"
oe_expected[libversion-swupdate]=$(holding swupdate swupdate-links)
oe_expected[libversion-rauc]=$(holding rauc)
oe_expected[libversion-mender]="$(holding mender mender-links)
etc/mender/scripts/Download_Enter_00_version-gate
etc/mender/scripts/Download_Leave_00_version-gate"
oe_expected[libversion-snmp]=$(holding snmp)
oe_expected[libversion-lldp]=$(holding lldp)
oe_expected[libversion-zabbix]=$(holding zabbix)
oe_expected[libversion-prometheus]=$(holding prometheus)
# With systemd: each system's unit in its package, no init script.
declare -A oe_systemd_expected
for package in "${!oe_expected[@]}"; do
	oe_systemd_expected[$package]=${oe_expected[$package]}
done
oe_systemd_expected[libversion-init]=$(holding init)
for unit in swupdate mender lldp prometheus; do
	oe_systemd_expected[libversion-$unit]+=$'\n'lib/systemd/system/libversion-$unit.service
done
# What each package needs on the device: the tool, the boot-time wiring
# where a writer runs at boot, the client of its layer.
declare -A oe_rdepends
oe_rdepends[libversion-init]='version-info'
oe_rdepends[libversion-swupdate]='version-info libversion-init swupdate'
oe_rdepends[libversion-rauc]='version-info rauc'
oe_rdepends[libversion-mender]='version-info libversion-init mender-update'
oe_rdepends[libversion-snmp]='version-info net-snmp-server-snmpd'
oe_rdepends[libversion-lldp]='version-info libversion-init lldpd'
oe_rdepends[libversion-zabbix]='version-info zabbix'
oe_rdepends[libversion-prometheus]='version-info libversion-init node-exporter'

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

# oe_get VAR: VAR of the recipe as BitBake reads it from the layer
oe_get() {
	"$here/openembedded/metadata.sh" "$oe_layer" libversion get "$1"
}

# oe_packages: each package in PACKAGES order, a tab, then its FILES.
oe_packages() {
	local packages package files
	packages=$(oe_get PACKAGES) || return 1
	for package in $packages; do
		files=$(oe_get "FILES:$package") || return 1
		printf '%s\t%s\n' "$package" "$files"
	done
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
# oe_judge_install WHAT DIR EXPECTED_ARRAY: each package of DIR's split
oe_judge_install() {
	local what=$1 dir=$2 package
	local -n expected=$3
	oe_split "$dir"
	for package in "${!expected[@]}"; do
		[ -n "${package_files[$package]+set}" ] || not_ok "$package ($what)" "no such package in PACKAGES (${oe_order[*]})"
	done
	for package in "${oe_order[@]}"; do
		tally "$(judge "$package ($what)" "${expected[$package]:-}" "${package_files[$package]}")"
	done
	# OpenEmbedded fails a recipe that installs a file no package ships.
	tally "$(judge "installed and in no package ($what)" "" "$(unshipped "$dir")")"
}
if ! unmatched=$("$here/openembedded/metadata.sh" "$oe_layer" libversion unmatched 2>&1); then
	not_ok "the layer's recipes and appends" "not read: $unmatched"
elif [ -n "$unmatched" ]; then
	not_ok "the layer's recipes and appends" "no pattern of layer.conf reads ${unmatched//$'\n'/, }"
else
	tally "   ok - the layer's recipes and appends, each read by a pattern of layer.conf"
fi
if ! oe_packages >"$work/oe-packages" 2>"$work/oe-packages.err"; then
	not_ok "the recipe's packages" "not read: $(tr '\n' ' ' <"$work/oe-packages.err")"
	: >"$work/oe-packages"
else
	oe_judge_install sysvinit "$oe_install" oe_expected
	oe_judge_install systemd "$oe_systemd_install" oe_systemd_expected
	# what each package needs on the device
	for package in "${oe_order[@]}"; do
		got=$(oe_get "RDEPENDS:$package" 2>&1) || { not_ok "RDEPENDS:$package" "not read: $got"; continue; }
		# shellcheck disable=SC2086 # the packages are words
		tally "$(judge "RDEPENDS:$package" "$(printf '%s\n' ${oe_rdepends[$package]:-})" "$(printf '%s\n' $got)")"
	done
	# The systemd class enables each unit SYSTEMD_SERVICE names in its
	# package, and fails where one is not installed; a unit it is not
	# given is never enabled.
	oe_split "$oe_systemd_install"
	named=''
	for package in $(oe_get SYSTEMD_PACKAGES); do
		services=$(oe_get "SYSTEMD_SERVICE:$package")
		[ -n "$services" ] || services=$(oe_get SYSTEMD_SERVICE 2>/dev/null)
		for service in $services; do
			named+=lib/systemd/system/$service$'\n'
			if [ "${owner[lib/systemd/system/$service]:-}" = "$package" ]; then
				tally "   ok - SYSTEMD_SERVICE:$package: $service, installed in $package"
			else
				not_ok "SYSTEMD_SERVICE:$package" "$service is not installed in $package (its owner: ${owner[lib/systemd/system/$service]:-none})"
			fi
		done
	done
	tally "$(judge "units that no SYSTEMD_SERVICE names" "" \
		"$(tree_files "$oe_systemd_install" | grep '^lib/systemd/system/' | grep -vxF -f <(printf '%s\n' "$named" | sed '/^$/d'))")"
	# update-rc.d links each package's INITSCRIPT_NAME into rcS.d.
	oe_split "$oe_install"
	for package in $(oe_get INITSCRIPT_PACKAGES); do
		script=$(oe_get "INITSCRIPT_NAME:$package" 2>/dev/null) || script=''
		[ -n "$script" ] || script=$(oe_get INITSCRIPT_NAME)
		params=$(oe_get "INITSCRIPT_PARAMS:$package" 2>/dev/null) || params=''
		[ -n "$params" ] || params=$(oe_get INITSCRIPT_PARAMS)
		if [ "${owner[etc/init.d/$script]:-}" = "$package" ] && [ "$params" = "start 30 S ." ]; then
			tally "   ok - INITSCRIPT_NAME of $package: /etc/init.d/$script, installed in $package, $params"
		else
			not_ok "INITSCRIPT_NAME of $package" "/etc/init.d/$script (owner: ${owner[etc/init.d/$script]:-none}), parameters [$params], expected start 30 S ."
		fi
	done
	# the read-only root's links point into the writers' directory
	for link in $(holding swupdate-links mender-links); do
		target=$(readlink "$oe_install/$link")
		if [ "$target" = "/run/libversion/${link##*/}" ]; then
			tally "   ok - /$link -> $target"
		else
			not_ok "/$link" "links to [$target], not /run/libversion/${link##*/}"
		fi
	done
	oe_split "$oe_install"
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
