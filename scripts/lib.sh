# What the scripts share (sourced, not run): help_if_asked "$@" prints the
# script's opening comment on stdout and exits 0 for -h or --help.
help_if_asked() {
	case ${1:-} in
	-h | --help)
		sed -n '2,/^[^#]/{/^#/{s/^# \{0,1\}//;p}}' "$0"
		exit 0
		;;
	esac
}
