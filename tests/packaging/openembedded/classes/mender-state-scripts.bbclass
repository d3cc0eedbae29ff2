# meta-mender's mender-state-scripts.bbclass, as far as the device's files
# go: every script in MENDER_STATE_SCRIPTS that is not an Artifact script
# (Idle, Sync, Download) is installed into /etc/mender/scripts; the
# Artifact ones go into the artifact (not checked here).
MENDER_STATE_SCRIPTS_DIR = "${B}/mender-state-scripts"
MENDER_STATE_SCRIPTS ?= "${S}/mender-state-scripts ${MENDER_STATE_SCRIPTS_DIR}"
do_install:append() {
	for entry in ${MENDER_STATE_SCRIPTS}; do
		[ -e "$entry" ] || bbfatal "$entry from MENDER_STATE_SCRIPTS does not exist"
	done
	for script in $(find ${MENDER_STATE_SCRIPTS} -type f | sort -u); do
		case $(basename "$script") in
		Artifact*) ;;
		Idle* | Sync* | Download*)
			install -d -m 755 '${D}${sysconfdir}/mender/scripts'
			install -m 755 "$script" '${D}${sysconfdir}/mender/scripts/'
			;;
		*) bbfatal "$script: not a state script's name" ;;
		esac
	done
}
