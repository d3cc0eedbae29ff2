#!/usr/bin/env bash
# Buildroot's target as the shipped package makes it: for each case, the
# options an integrator sets, resolved by the package's Config.in
# (depends on, select, default: kconfig.awk), the .mk's own install steps
# run by make (buildroot.mk) with the real cmake on the build the packaging
# step made, into a fresh skeleton of each layout of /usr (skeleton.sh):
# target.sh makes each. Each case: the files and links the package adds are
# what the README's table says for those options, and every folder and link
# of the skeleton is still there as it was. The systemd units in a target pass
# systemd-analyze verify. Known-bad cases, from copies of the metadata with
# a fault planted, must come out not ok: a hook that removes a skeleton
# folder, a select dropped from Config.in, settings that say read-only on a
# read-write root.
#
# usage: targets.sh WORK   (build/packaging/buildroot, after the build)
# Leaves WORK/target-firmware: every writer's piece, the init script, a
# read-only root (the target the boot step makes for itself and boots).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
br=$(cd "$1" && pwd)
pkg=$source_dir/packaging/buildroot/package/libversion
cases_dir=$br/target-cases
rm -rf "$cases_dir"
mkdir -p "$cases_dir"
: >"$cases_dir/verdicts"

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
etc/mender/scripts/Download_Enter_00_version-gate
etc/mender/scripts/Download_Leave_00_version-gate
etc/mender/scripts/version
usr/share/mender/inventory/mender-inventory-version
usr/share/mender/modules/v3/rootfs-version'
files[snmp]='usr/libexec/libversion/version-snmp-entity
etc/snmp/snmpd.conf.d/libversion.conf'
files[lldp]='usr/sbin/version-lldp-inventory'
files[prometheus]='usr/sbin/version-prometheus'
files[zabbix]='etc/zabbix_agentd.conf.d/libversion.conf'
files[init]='etc/default/libversion
usr/libexec/libversion/libversion-boot'
files[sysv]='etc/init.d/S30libversion'
files[swupdate-unit]='usr/lib/systemd/system/libversion-swupdate.service'
files[mender-unit]='usr/lib/systemd/system/libversion-mender.service'
files[lldp-unit]='usr/lib/systemd/system/libversion-lldp.service'
files[prometheus-unit]='usr/lib/systemd/system/libversion-prometheus.service'
# the read-only root's links, each to its file in /run/libversion
files[swupdate-links]='etc/hwrevision -> /run/libversion/hwrevision
etc/sw-versions -> /run/libversion/sw-versions
etc/swupdate/identify.cfg -> /run/libversion/identify.cfg'
files[mender-links]='etc/mender/artifact_info -> /run/libversion/artifact_info'

# The monitoring pieces are judged where the tree has them.
monitoring=
[ ! -d "$source_dir/integrations/monitoring" ] || monitoring=1

# case | skeleton | init | the options set (without BR2_PACKAGE_LIBVERSION_) | what the target holds
cases=(
	"the library alone|plain|sysv|VERSION_INFO=n|library"
	"version-info, by default|merged-usr|sysv||library tool"
	"SWUpdate's pieces, read-only root|plain|sysv|SWUPDATE=y|library tool swupdate swupdate-links init sysv"
	"SWUpdate's pieces with version-info left out, which they select|merged-bin|sysv|SWUPDATE=y VERSION_INFO=n|library tool swupdate swupdate-links init sysv"
	"RAUC's pieces (no writer at boot)|merged-usr|sysv|RAUC=y|library tool rauc"
	"Mender's pieces under systemd|merged-bin|systemd|MENDER=y|library tool mender mender-links init mender-unit"
	"every update system, root read-write, systemd|merged-bin|systemd|SWUPDATE=y RAUC=y MENDER=y READ_ONLY_ROOT=n|library tool swupdate rauc mender init swupdate-unit mender-unit"
	"every update system|merged-usr|sysv|SWUPDATE=y RAUC=y MENDER=y|library tool swupdate rauc mender swupdate-links mender-links init sysv"
)
if [ -n "$monitoring" ]; then
	cases+=(
		"every piece|plain|sysv|SWUPDATE=y RAUC=y MENDER=y SNMP=y LLDP=y PROMETHEUS=y ZABBIX=y|library tool swupdate rauc mender snmp lldp prometheus zabbix swupdate-links mender-links init sysv"
		"every piece, systemd|merged-bin|systemd|SWUPDATE=y RAUC=y MENDER=y SNMP=y LLDP=y PROMETHEUS=y ZABBIX=y|library tool swupdate rauc mender snmp lldp prometheus zabbix swupdate-links mender-links init swupdate-unit mender-unit lldp-unit prometheus-unit"
	)
else
	echo "   (no integrations/monitoring in this tree: its pieces are not offered)"
fi
firmware=$("$here/target.sh" --firmware-options)

tally() {
	printf '%s\n' "$1" | tee -a "$cases_dir/verdicts"
}

# holding LAYOUT PART...: the paths of those parts, as they lie in a target
# of LAYOUT (merged bin: usr/sbin is usr/bin), sorted
holding() {
	local layout=$1 part
	shift
	for part in "$@"; do
		printf '%s\n' "${files[$part]}"
	done | if [ "$layout" = merged-bin ]; then sed 's|^usr/sbin/|usr/bin/|'; else cat; fi | LC_ALL=C sort
}

# added SKELETON TARGET: what TARGET holds beyond SKELETON, files and links
# (a link as NAME -> WHERE), sorted
added() {
	LC_ALL=C comm -13 <(entries "$1") <(entries "$2")
}
entries() {
	(cd "$1" && find . ! -type d -printf '%P\t%y\t%l\n') |
		awk -F'\t' '{ print ($2 == "l" ? $1 " -> " $3 : $1) }' | LC_ALL=C sort
}
# lost SKELETON TARGET: each folder and link of SKELETON that TARGET no
# longer has as it was
lost() {
	(cd "$1" && find . -mindepth 1 \( -type d -o -type l \) -printf '%P\t%y\t%l\n') | while IFS=$'\t' read -r path type to; do
		case $type in
		d) [ -d "$2/$path" ] && [ ! -L "$2/$path" ] || printf '%s\n' "$path/" ;;
		l) [ -L "$2/$path" ] && [ "$(readlink "$2/$path")" = "$to" ] || printf '%s\n' "$path -> $to" ;;
		esac
	done
}

# make_target DIR LAYOUT INIT MK CONFIG_IN OPTION...: the target DIR as the
# package makes it (target.sh); its log in DIR.log
make_target() {
	"$here/target.sh" "$br" "$@"
}

# judge NAME DIR LAYOUT PART...: the verdict on the target DIR
judge() {
	local name=$1 dir=$2 layout=$3 expected got missing unexpected gone
	shift 3
	expected=$(holding "$layout" "$@")
	got=$(added "$dir.skeleton" "$dir")
	gone=$(lost "$dir.skeleton" "$dir")
	# The settings tell the writers whether the root is read-only: where
	# the links are.
	local settings= read_only=no part
	for part; do
		case $part in *-links) read_only=yes ;; esac
	done
	case " $* " in
	*" init "*)
		grep -qx "LIBVERSION_READ_ONLY_ROOT=$read_only" "$dir/etc/default/libversion" 2>/dev/null ||
			settings="/etc/default/libversion has [$(grep '^LIBVERSION_READ_ONLY_ROOT=' "$dir/etc/default/libversion" 2>/dev/null)], not LIBVERSION_READ_ONLY_ROOT=$read_only"
		;;
	esac
	if [ "$got" = "$expected" ] && [ -z "$gone" ] && [ -z "$settings" ]; then
		echo "   ok - target, $name ($layout)"
		return
	fi
	missing=$(LC_ALL=C comm -23 <(printf '%s\n' "$expected") <(printf '%s\n' "$got") | sed '/^$/d')
	unexpected=$(LC_ALL=C comm -13 <(printf '%s\n' "$expected") <(printf '%s\n' "$got") | sed '/^$/d')
	echo "   not ok - target, $name ($layout):${missing:+ missing: ${missing//$'\n'/, };}${unexpected:+ not expected: ${unexpected//$'\n'/, };}${gone:+ skeleton lost: ${gone//$'\n'/, };}${settings:+ $settings;}"
}

n=0
for row in "${cases[@]}"; do
	IFS='|' read -r name layout init options parts <<<"$row"
	n=$((n + 1))
	dir=$cases_dir/$n
	# shellcheck disable=SC2086 # the options and parts are words
	if make_target "$dir" "$layout" "$init" "$pkg/libversion.mk" "$pkg/Config.in" $options; then
		tally "$(judge "$name" "$dir" "$layout" $parts)"
	else
		tally "   not ok - target, $name ($layout): not made: $(tr '\n' ' ' <"$dir.log")"
	fi
done

# The units of a systemd target, as systemd reads them: verify with the
# driver they name at its place, in a mount namespace of their own (as
# root a plain one: a chroot may make no user namespace).
verify_units() { # verify_units DIR [KNOWN-BAD-NAME KNOWN-BAD-WORDS]
	local dir=$1 out as_root=-r
	[ "$(id -u)" != 0 ] || as_root=
	# shellcheck disable=SC2086 # none or one option
	out=$(unshare $as_root -m sh -c '
		mount -t tmpfs units /usr/libexec && mkdir /usr/libexec/libversion &&
			cp "$1/usr/libexec/libversion/libversion-boot" /usr/libexec/libversion/ &&
			SYSTEMD_LOG_COLOR=0 systemd-analyze verify --man=no "$1"/usr/lib/systemd/system/*.service' sh "$1" 2>&1)
	local status=$?
	# (verify only warns of what it cannot read: a word from it is a fault)
	if [ -n "${2:-}" ]; then
		if [[ $out == *"$3"* ]]; then
			tally "   ok - known bad, $2: systemd-analyze verify says $(printf '%s' "$out" | tr '\n' ' ')"
		else
			tally "   not ok - known bad, $2: systemd-analyze verify did not say [$3]: $(printf '%s' "$out" | tr '\n' ' ')"
		fi
	elif [ $status = 0 ] && [ -z "$out" ]; then
		tally "   ok - systemd-analyze verify: $(cd "$dir/usr/lib/systemd/system" && echo *.service)"
	else
		tally "   not ok - systemd-analyze verify (status $status): $(printf '%s' "$out" | tr '\n' ' ')"
	fi
}
verify_units "$cases_dir/7"
rm -rf "$cases_dir/bad-unit" && cp -a "$cases_dir/7" "$cases_dir/bad-unit" &&
	sed -i 's/^Before=/Befor=/' "$cases_dir/bad-unit/usr/lib/systemd/system/libversion-swupdate.service" &&
	verify_units "$cases_dir/bad-unit" "a unit with a key misspelt" "Unknown key 'Befor'"

# ---- known bad ---------------------------------------------------------------

# bad NAME EXPECTED VERDICT: VERDICT must be not ok and hold EXPECTED
bad() {
	case $3 in
	"   not ok - "*"$2"*) tally "   ok - known bad, $1: judged not ok (${2})" ;;
	*) tally "   not ok - known bad, $1: judged [$3], expected not ok naming [$2]" ;;
	esac
}
planted=$cases_dir/planted
mkdir -p "$planted"
# A hook of its own that removes a folder of the skeleton it found empty.
sed 's|^\$(eval \$(cmake-package))|define LIBVERSION_TIDY\n\trmdir $(TARGET_DIR)/usr/sbin\nendef\nLIBVERSION_POST_INSTALL_TARGET_HOOKS += LIBVERSION_TIDY\n&|' \
	"$pkg/libversion.mk" >"$planted/libversion.mk"
grep -q LIBVERSION_TIDY "$planted/libversion.mk" || tally "   not ok - known bad: the hook could not be planted"
if make_target "$planted/hook" plain sysv "$planted/libversion.mk" "$pkg/Config.in" VERSION_INFO=n; then
	bad "a hook that removes usr/sbin" "skeleton lost: usr/sbin/" "$(judge "a hook of its own" "$planted/hook" plain library)"
else
	tally "   not ok - known bad, a hook that removes usr/sbin: not made: $(tr '\n' ' ' <"$planted/hook.log")"
fi
# SWUpdate's pieces without their select of version-info.
awk '/^config BR2_PACKAGE_LIBVERSION_SWUPDATE$/ { in_swupdate = 1 } /^config / && !/SWUPDATE$/ { in_swupdate = 0 }
	!(in_swupdate && /select BR2_PACKAGE_LIBVERSION_VERSION_INFO/)' "$pkg/Config.in" >"$planted/Config.in"
if cmp -s "$pkg/Config.in" "$planted/Config.in"; then
	tally "   not ok - known bad: the select could not be dropped"
elif make_target "$planted/select" plain sysv "$pkg/libversion.mk" "$planted/Config.in" SWUPDATE=y VERSION_INFO=n; then
	bad "SWUpdate's pieces without their select" "missing: usr/bin/version-info" \
		"$(judge "SWUpdate's pieces, version-info left out" "$planted/select" plain library tool swupdate swupdate-links init sysv)"
else
	tally "   not ok - known bad, SWUpdate's pieces without their select: not made: $(tr '\n' ' ' <"$planted/select.log")"
fi

# A root left read-write whose settings still say read-only.
grep -v '^	$(LIBVERSION_SETTINGS)$' "$pkg/libversion.mk" >"$planted/settings.mk"
if cmp -s "$pkg/libversion.mk" "$planted/settings.mk"; then
	tally "   not ok - known bad: the settings step could not be dropped"
elif make_target "$planted/settings" merged-bin systemd "$planted/settings.mk" "$pkg/Config.in" SWUPDATE=y READ_ONLY_ROOT=n; then
	bad "a read-write root with the settings of a read-only one" "not LIBVERSION_READ_ONLY_ROOT=no" \
		"$(judge "SWUpdate's pieces, root read-write" "$planted/settings" merged-bin library tool swupdate init swupdate-unit)"
else
	tally "   not ok - known bad, a read-write root with the settings of a read-only one: not made: $(tr '\n' ' ' <"$planted/settings.log")"
fi

# ---- the firmware the boot step boots ------------------------------------------

if "$here/target.sh" --firmware "$br" "$br/target-firmware"; then
	# shellcheck disable=SC2086 # the parts are words
	tally "$(judge "the firmware's target, for the boot step: $firmware, busybox init, read-only root" "$br/target-firmware" plain \
		library tool swupdate rauc mender ${monitoring:+prometheus lldp} swupdate-links mender-links init sysv)"
else
	tally "   not ok - the firmware's target: not made: $(tr '\n' ' ' <"$br/target-firmware.log")"
fi

cases=$(grep -c . "$cases_dir/verdicts")
failures=$(grep -c '^   not ok - ' "$cases_dir/verdicts")
if [ "$failures" -gt 0 ]; then
	echo "Buildroot targets: $failures of $cases cases failed" >&2
	exit 1
fi
echo "Buildroot targets: all $cases cases passed"
