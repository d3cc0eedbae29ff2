# The integrator's system.conf with libversion's [handlers] lines after it:
# RAUC asks rauc-system-info for the system variant. A system.conf that has
# a system-info handler of its own fails here rather than lose one of them.
SRC_URI += "file://${LIBVERSION_TOPDIR}/integrations/rauc/system.conf;subdir=libversion"

do_install:append() {
	conf=''
	for candidate in '${D}${nonarch_libdir}/rauc/system.conf' '${D}${sysconfdir}/rauc/system.conf'; do
		[ -f "$candidate" ] && conf=$candidate
	done
	[ -n "$conf" ] || bbfatal "libversion: rauc-conf installed no system.conf"
	if grep -q '^[[:space:]]*system-info[[:space:]]*=' "$conf"; then
		bbfatal "libversion: $conf has a system-info handler of its own"
	fi
	lines=$(find '${UNPACKDIR}/libversion' -name system.conf -type f)
	[ -n "$lines" ] || bbfatal "libversion: the [handlers] lines were not fetched"
	printf '\n' >>"$conf"
	cat "$lines" >>"$conf"
}
