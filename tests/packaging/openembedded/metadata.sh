#!/usr/bin/env bash
# A recipe's metadata as BitBake reads it from layers, every layer of
# BBFILES_DYNAMIC taken as present: the layers' conf/layer.conf (with
# ${LAYERDIR} their own folder), bitbake.conf here (what OpenEmbedded's
# gives every recipe that the checks use), then the recipe and its appends
# that the layers' patterns (BBFILES, BBFILES_DYNAMIC) match, with each
# inherited class's stand-in in classes/ read where it is inherited (a
# class without one gives nothing). metadata.awk reads them.
#
# usage: metadata.sh LAYER[:LAYER]... PN [NAME=VALUE]... get VAR | function TASK | inherits | files | unmatched
#   files      the recipe and its appends, in the order read
#   unmatched  the first layer's recipes and appends that no pattern matches
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 3 ]; then
	echo "usage: metadata.sh LAYER[:LAYER]... PN [NAME=VALUE]... get VAR | function TASK | inherits | files | unmatched" >&2
	exit 2
fi
layers=()
IFS=: read -r -a given <<<"$1"
for layer in "${given[@]}"; do
	layers+=("$(cd "$layer" && pwd)") || exit 1
done
pn=$2
shift 2
preset=''
while [ $# -gt 0 ] && [[ $1 == *=* ]]; do
	preset+=$1$'\n'
	shift
done
query=${1:-}
name=${2:-}

# the layers' layer.conf, each with ${LAYERDIR} its own folder
layer_confs() {
	local layer
	for layer in "${layers[@]}"; do
		sed "s|\${LAYERDIR}|$layer|g" "$layer/conf/layer.conf" || return 1
	done
}
conf_get() { # conf_get VAR: VAR of the layers' layer.conf
	layer_confs | awk -v query=get -v name="$1" -f "$here/metadata.awk"
}
bbfiles=$(conf_get BBFILES) && dynamic=$(conf_get BBFILES_DYNAMIC) || exit 1
patterns=()
for word in $bbfiles; do patterns+=("$word"); done
for word in $dynamic; do
	[[ $word == *:/* ]] || { echo "metadata: BBFILES_DYNAMIC entry $word is not COLLECTION:PATTERN" >&2; exit 1; }
	patterns+=("${word#*:}")
done
layer=${layers[0]}
shopt -s nullglob
matched=()
for pattern in "${patterns[@]}"; do
	# shellcheck disable=SC2206 # the pattern is a glob
	found=($pattern)
	matched+=("${found[@]}")
done
shopt -u nullglob

if [ "$query" = unmatched ]; then
	find "$layer" -name '*.bb' -o -name '*.bbappend' | sort | while IFS= read -r file; do
		printf '%s\n' "${matched[@]}" | grep -qxF -- "$file" || printf '%s\n' "${file#"$layer"/}"
	done
	exit 0
fi

recipe=''
for file in "${matched[@]}"; do
	base=$(basename "$file")
	case $base in
	"$pn".bb | "$pn"_*.bb)
		[ -z "$recipe" ] || [ "$recipe" = "$file" ] || { echo "metadata: two recipes of $pn: $recipe, $file" >&2; exit 1; }
		recipe=$file
		;;
	esac
done
[ -n "$recipe" ] || { echo "metadata: no recipe of $pn in ${layers[*]} matched by BBFILES (${patterns[*]})" >&2; exit 1; }
stem=$(basename "$recipe" .bb)
pv=${stem#"$pn"}
pv=${pv#_}
appends=()
for file in "${matched[@]}"; do
	[[ $file == *.bbappend ]] || continue
	append_stem=$(basename "$file" .bbappend)
	# an append's % stands for the rest of the version
	if [ "$append_stem" = "$stem" ] || { [[ $append_stem == *% ]] && [[ $stem == "${append_stem%\%}"* ]]; }; then
		printf '%s\n' "${appends[@]}" | grep -qxF -- "$file" || appends+=("$file")
	fi
done

if [ "$query" = files ]; then
	printf '%s\n' "$recipe" "${appends[@]}"
	exit 0
fi

# each file with the stand-in of each class it inherits where it inherits it
with_classes() {
	awk -v classes="$here/classes" '
	/^[ \t]*inherit[ \t]/ {
		print
		n = split($0, words, /[ \t]+/)
		for (k = 1; k <= n; k++) {
			if (words[k] == "" || words[k] == "inherit")
				continue
			file = classes "/" words[k] ".bbclass"
			while ((getline line < file) > 0)
				print line
			close(file)
		}
		next
	}
	{ print }' "$@"
}
{ layer_confs && with_classes "$here/bitbake.conf" "$recipe" "${appends[@]}"; } |
	awk -v query="$query" -v name="$name" -v preset="PN=$pn"$'\n'"PV=$pv"$'\n'"$preset" -f "$here/metadata.awk"
