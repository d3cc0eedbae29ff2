# The monitoring's cases, sourced by integrations_test.sh: what the
# programs a fleet is watched with receive of the device's versions, each
# the real program from Debian, offline:
#   snmp        snmpd with the shipped snmpd.conf.d line, running
#               version-snmp-entity for ENTITY-MIB, asked by snmpget,
#               snmpwalk (v2c and v1), snmpbulkwalk and snmpset
#   lldp        the device's lldpd, given the inventory by
#               version-lldp-inventory, and a neighbour's lldpd over a veth
#               pair, in a network namespace of its own: what the
#               neighbour shows (lldpcli -f keyvalue and -f json)
#   prometheus  a node-exporter for each device, its textfile collector
#               reading what version-prometheus wrote, read over HTTP and
#               checked by promtool; and the Prometheus server scraping them
#               all and answering a query for libversion_info
#   zabbix      zabbix_agentd -t with the shipped items
# Each case (a device for each system; the Prometheus server's for all)
# runs in namespaces of its own, with busybox as /bin/sh and busybox's
# tools before the host's, as on the device. Every verdict is what the
# other side received, every text shown byte for byte (monitoring_view.py:
# \\ for a backslash, \xHH for every byte but printable ASCII).

# shellcheck source=tool_faults.sh
source "$here/tool_faults.sh"

view=$here/monitoring_view.py
# shellcheck disable=SC2016 # the texts of hostile devices, as written
monitoring_devices=(
	# name  /etc/version  /proc/cmdline  factory settings (sample: the sample's)
	m-software-hostile "$(version_line "4.2.7'\$(touch\${IFS}/mnt/i)\"" 1)" sample sample
	m-revision-invalid "$(version_line 4.2.7 1534 | sed "s/3fa2c91/3fa$(printf '\377')c91/")" sample sample
	m-revision-c1 "$(version_line 4.2.7 1534 | sed "s/3fa2c91/3fa$(printf '\302\205')c91/")" sample sample
	m-version-31 "$(version_line "4.2.7$(printf 'b%.0s' $(seq 26))" 1534)" "console=ttyS0 U-Boot: $(printf 'b%.0s' $(seq 127)) a 02/07/2019 b 11:42:17)" "hw_version=$(printf 'H%.0s' $(seq 21))"
	m-version-200 "$(version_line "4.2.7$(printf 'b%.0s' $(seq 195))" 1534)" sample sample
	m-boot-newline sample "$(printf 'console=ttyS0 U-Boot: 2019.07 a 02/07/2019 b\n11:42:17)')" sample
	m-boot-cr sample "$(printf 'console=ttyS0 U-Boot: 2019.07\r a 02/07/2019 b 11:42:17)')" sample
	m-boot-dashes sample "console=ttyS0 U-Boot: -- a 02/07/2019 b 11:42:17)" sample
	m-hardware-forging sample sample 'hw_version=Q",x="1'
	m-hardware-backslash sample sample 'hw_version=QEV2\B3'
	m-hardware-control sample sample "hw_version=QEV2$(printf '\033')[2J"
	m-hardware-c1 sample sample "hw_version=QEV2-$(printf '\302\233')B3"
	m-hardware-invalid sample sample "hw_version=QEV2$(printf '\377')B3"
	m-hardware-utf-8 sample sample "hw_version=QEV2-$(printf '\303\251')"
	m-hardware-utf-8-first sample sample "hw_version=$(printf '\303\251')QEV2"
	m-hardware-blank-end sample sample "hw_version=QEV2-B3 "
	m-hardware-option sample sample "hw_version=--help"
	m-software-32 "$(version_line "4.2.7$(printf 'b%.0s' $(seq 16))" 1534)" sample sample
)

# The edges of what SNMP and Prometheus take of a text, each a hardware
# version QEV2-BYTES: UTF-8's least and greatest of each length, the
# overlong forms, surrogates and what lies above U+10FFFF just past them,
# a sequence cut short or broken by a byte out of range or by a blank;
# and the control bytes SNMP refuses too (an SnmpAdminString holds none:
# C0, DEL, C1)
#   name  bytes (printf)  Prometheus takes them  SNMP: taken, or why not
utf8_edges=(
	two-least '\302\200' yes control
	two-c1-last '\302\237' yes control
	two-after-c1 '\302\240' yes yes
	two-overlong '\301\277' no invalid
	two-greatest '\337\277' yes yes
	second-below '\303\177' no invalid
	second-above '\303\300' no invalid
	three-least '\340\240\200' yes yes
	three-overlong '\340\237\277' no invalid
	e0-second-above '\340\300\200' no invalid
	three-e1 '\341\200\200' yes yes
	e1-second-above '\341\300\200' no invalid
	e1-second-below '\341\177\200' no invalid
	third-above '\341\200\300' no invalid
	ed-least '\355\200\200' yes yes
	before-surrogates '\355\237\277' yes yes
	ed-second-below '\355\177\200' no invalid
	surrogate '\355\240\200' no invalid
	three-greatest '\357\277\277' yes yes
	four-least '\360\220\200\200' yes yes
	four-overlong '\360\217\277\277' no invalid
	f0-second-above '\360\300\200\200' no invalid
	four-f1 '\361\200\200\200' yes yes
	f1-second-above '\361\300\200\200' no invalid
	f1-second-below '\361\177\200\200' no invalid
	f4-least '\364\200\200\200' yes yes
	four-greatest '\364\217\277\277' yes yes
	f4-second-below '\364\177\200\200' no invalid
	above-greatest '\364\220\200\200' no invalid
	f5 '\365\200\200\200' no invalid
	cut-short '\341\200' no invalid
	continuation-alone '\200' no invalid
	blank-inside '\303 \251' no invalid
	two-then-ascii '\303\251B3' yes yes
	unit-separator '\037' yes control
	del '\177' yes control
	tilde '~' yes yes
)

# monitoring_make_devices: the devices above, those of the edges; and one
# whose version record and hardware hold a NUL byte (which the library
# reads up to)
monitoring_make_devices() {
	local i version cmdline factory
	for ((i = 0; i < ${#utf8_edges[@]}; i += 4)); do
		# shellcheck disable=SC2059 # the bytes are printf's escapes
		device "m-edge-${utf8_edges[i]}" "$sample_version" "$sample_cmdline" "hw_version=QEV2-$(printf "${utf8_edges[i + 1]}")"
	done
	for ((i = 0; i < ${#monitoring_devices[@]}; i += 4)); do
		version=${monitoring_devices[i + 1]} cmdline=${monitoring_devices[i + 2]} factory=${monitoring_devices[i + 3]}
		[ "$version" != sample ] || version=$sample_version
		[ "$cmdline" != sample ] || cmdline=$sample_cmdline
		[ "$factory" != sample ] || factory=$sample_factory
		device "${monitoring_devices[i]}" "$version" "$cmdline" "$factory"
	done
	device m-nul - "$sample_cmdline" -
	printf '4.2.7 1534 3fa\0c91 14:05:09 21/06/2019\n' >"$work/devices/m-nul/etc/version"
	printf 'board_type=qev2\nformat=132\nhw_version=QEV2\0B3\n' >"$work/devices/m-nul/etc/factory-settings"
}

# device_tools: busybox's tools first in PATH, as the device has them
device_tools() {
	busybox_tools /tmp/busybox && PATH=/tmp/busybox:$PATH
}
# busybox_tools DIR: DIR holds busybox's tools that the pieces run
busybox_tools() {
	local applet
	mkdir -p "$1" || return 1
	for applet in od awk tr sed cat mktemp chmod mv rm mkdir; do
		ln -sf "$(command -v busybox)" "$1/$applet" || return 1
	done
}

# until_true TRIES COMMAND...: COMMAND until it succeeds, TRIES times at
# most, a tenth of a second apart; false where it never did
until_true() {
	local tries=$1
	shift
	while ! "$@"; do
		tries=$((tries - 1))
		[ $tries -gt 0 ] || return 1
		sleep 0.1
	done
}

monitoring_inside() {
	local case_dir=$1 harness=$2
	shift 2
	device_shell && device_tools || return 1
	# shellcheck source=/dev/null
	[ ! -f "$case_dir/environment" ] || . "$case_dir/environment"
	sh --help 2>&1 | head -n 1 | cut -d' ' -f1 >"$case_dir/shell"
	"monitoring_${harness}_inside" "$case_dir" "$@"
}

# ---- SNMP ------------------------------------------------------------------

entity=.1.3.6.1.2.1.47.1.1.1.1
snmp_tool() { # snmp_tool PROGRAM ARGS...: as a manager asks, numeric and in hex
	MIBS='' MIBDIRS=/nonexistent timeout 30 "$1" -On -Ox -t 2 -r 1 "${@:2}" 2>&1
}
# private_dev: /dev of the few nodes a case needs, and the /dev/log of a
# busybox syslogd writing CASE/syslog (none where the case is marked
# no-syslog: a device whose syslogd has not started)
private_dev() {
	local node
	mkdir /tmp/dev || return 1
	for node in null zero full random urandom; do
		: >"/tmp/dev/$node" && mount --bind "/dev/$node" "/tmp/dev/$node" || return 1
	done
	mount --rbind /tmp/dev /dev || return 1
	if [ -e "$1/no-syslog" ]; then
		: >"$1/syslog"
		return
	fi
	busybox syslogd -n -O "$1/syslog" &
	until_true 100 test -S /dev/log
}
monitoring_snmp_inside() {
	local case_dir=$1 agent
	private_dev "$case_dir" || return 1
	cat >/tmp/snmpd.conf <<-CONF
		agentAddress udp:127.0.0.1:161
		rocommunity public 127.0.0.1
		rwcommunity private 127.0.0.1
		includeDir $stage/etc/snmp/snmpd.conf.d
	CONF
	MIBS='' MIBDIRS=/nonexistent snmpd -f -C -c /tmp/snmpd.conf -Le -p /tmp/snmpd.pid >"$case_dir/snmpd.log" 2>&1 &
	agent=$!
	until_true 100 snmp_quiet_get || { echo "snmpd did not answer" >>"$case_dir/snmpd.log"; return 1; }
	snmp_tool snmpget -v2c -c public 127.0.0.1 $entity.8.1 $entity.9.1 $entity.10.1 >"$case_dir/get"
	snmp_tool snmpwalk -v2c -c public 127.0.0.1 .1.3.6.1.2.1.47 >"$case_dir/walk"
	snmp_tool snmpwalk -v1 -c public 127.0.0.1 .1.3.6.1.2.1.47 >"$case_dir/walk-v1"
	snmp_tool snmpbulkwalk -v2c -c public 127.0.0.1 .1.3.6.1.2.1.47 >"$case_dir/bulkwalk"
	snmp_tool snmpset -v2c -c private 127.0.0.1 $entity.8.1 s FORGED >"$case_dir/set"
	snmp_tool snmpget -v2c -c public 127.0.0.1 $entity.8.1 $entity.9.1 $entity.10.1 >"$case_dir/get-after"
	# the versions are the handler's since it started: a version-info
	# that now fails changes nothing
	printf '#!/bin/sh\nexit 2\n' >"$case_dir/bin/version-info"
	snmp_tool snmpget -v2c -c public 127.0.0.1 $entity.8.1 $entity.9.1 $entity.10.1 >"$case_dir/get-later"
	# the README's command, as written
	MIBS='' MIBDIRS=/nonexistent timeout 30 snmpget -v2c -c public 127.0.0.1 .1.3.6.1.2.1.47.1.1.1.1.8.1 \
		.1.3.6.1.2.1.47.1.1.1.1.9.1 .1.3.6.1.2.1.47.1.1.1.1.10.1 >"$case_dir/readme" 2>&1
	kill "$agent"
	wait "$agent"
	return 0
}
snmp_quiet_get() {
	MIBS='' MIBDIRS=/nonexistent snmpget -v2c -c public -t 0.2 -r 0 127.0.0.1 .1.3.6.1.2.1.1.3.0 >/dev/null 2>&1
}

# snmp_verdict CASE: the three versions as snmpget got them; whether every
# walk got the chassis row whole and in order, with those versions; what
# snmpset got and whether the row was left as it was; what the handler
# said (snmpd's log)
snmp_verdict() {
	local dir=$1 hw fw sw row walk what
	"$view" snmp "$dir/get" >"$dir/get.view"
	hw=$(sed -n "s/^$entity.8.1=//p" "$dir/get.view")
	fw=$(sed -n "s/^$entity.9.1=//p" "$dir/get.view")
	sw=$(sed -n "s/^$entity.10.1=//p" "$dir/get.view")
	printf '%s\n' "$entity.2.1=$hw" "$entity.3.1=OID: .0.0" "$entity.4.1=INTEGER: 0" \
		"$entity.5.1=INTEGER: 3" "$entity.6.1=INTEGER: -1" "$entity.7.1=" "$entity.8.1=$hw" \
		"$entity.9.1=$fw" "$entity.10.1=$sw" "$entity.11.1=" "$entity.12.1=" "$entity.13.1=" \
		"$entity.14.1=" "$entity.15.1=" "$entity.16.1=INTEGER: 2" \
		".1.3.6.1.2.1.47.1.4.1.0=Timeticks: (0) 0:00:00.00" >"$dir/row"
	# v2c and the bulk walk end at the end of the MIB view
	printf '%s\n' ".1.3.6.1.2.1.47.1.4.1.0=Timeticks: (0) 0:00:00.00" >"$dir/row-end"
	row="the chassis row whole and in order"
	for walk in walk walk-v1 bulkwalk; do
		"$view" snmp "$dir/$walk" >"$dir/$walk.view"
		cmp -s "$dir/$walk.view" "$dir/row" ||
			row="$walk differs: $(diff "$dir/row" "$dir/$walk.view" | grep '^[<>]' | tr '\n' ' ')"
	done
	what=$(grep -o 'notWritable' "$dir/set" || "$view" shown <"$dir/set")
	"$view" snmp "$dir/get-after" | cmp -s - "$dir/get.view" && what="$what, left as it was" || what="$what, changed"
	"$view" snmp "$dir/get-later" | cmp -s - "$dir/get.view" || what="$what/read again: $("$view" snmp "$dir/get-later" | tr '\n' ' ')"
	printf 'hardware=%s/firmware=%s/software=%s/walks: %s/set: %s' "$hw" "$fw" "$sw" "$row" "$what"
	sed -n 's/.* \([a-z]*\.[a-z]*\) \(version-snmp-entity: \)/\1 \2/p' "$dir/syslog" | "$view" shown |
		sed 's/\\x0a/\//g; s|/$||; s|^.|/&|' | grep -v '^$'
}

# ---- LLDP ------------------------------------------------------------------

lldp_neighbour() { # what the neighbour's lldpd shows of the device
	lldpcli -u /run/neighbour.socket -f "$1" show neighbors details
}
lldp_neighbour_up() { # the neighbour shows the device's chassis
	lldp_neighbour keyvalue | grep -q '^lldp\.sw0\.chassis'
}
# lldp_converged: the neighbour shows the inventory that the device's
# lldpd holds
lldp_converged() {
	# (a field set empty is sent as none)
	[ "$(lldpcli -f keyvalue show chassis details | sed -n 's/^local-chassis\.lldp-med\.inventory\.//p' | grep -v '=$' | sort)" = \
		"$(lldp_neighbour keyvalue | sed -n 's/^lldp\.sw0\.lldp-med\.inventory\.//p' | sort)" ] &&
		lldp_neighbour_up
}
# monitoring_lldp_inside CASE [SECOND]: the device's lldpd on one end of a
# veth pair, the neighbour's on the other, in a namespace of its own; the
# piece run as at boot once both run, and again with the device SECOND's
# version-info where one is named; the neighbour read once it shows what
# the device's lldpd holds
monitoring_lldp_inside() {
	local case_dir=$1 device neighbour
	if [ -e "$case_dir/no-lldpd" ]; then # the piece where lldpd does not run
		timeout 30 env status=2 software_state=1 version-lldp-inventory >"$case_dir/said.lldpcli" 2>&1
		echo "status $?" >>"$case_dir/said.lldpcli"
		# (lldpcli's own warning, less its time)
		sed 's/^[0-9T:-]* \[WARN\/control\] /lldpcli: /' "$case_dir/said.lldpcli" >"$case_dir/said"
		return 0
	fi
	ip netns add neighbour &&
		ip link add dev0 type veth peer name sw0 netns neighbour &&
		ip link set dev0 up && ip netns exec neighbour ip link set sw0 up || return 1
	lldpd -d -M 1 -I dev0 >"$case_dir/lldpd.log" 2>&1 &
	device=$!
	ip netns exec neighbour lldpd -d -u /run/neighbour.socket -I sw0 >"$case_dir/neighbour.log" 2>&1 &
	neighbour=$!
	until_true 100 test -S /run/lldpd.socket -a -S /run/neighbour.socket || return 1
	# Both ends hear each other before the piece runs: the inventory is sent
	# once, at its lldpcli update, and a frame sent before the neighbour
	# listens on its port is lost until the next interval, 30 s on.
	until_true 600 lldp_neighbour_up || { echo "the neighbour never heard the device's lldpd" >>"$case_dir/said"; return 1; }
	# (a caller's own status and software_state, exported, are not the piece's)
	timeout 30 env status=2 software_state=1 version-lldp-inventory >"$case_dir/said" 2>&1
	echo "status $?" >>"$case_dir/said"
	if [ -n "${2:-}" ]; then
		until_true 100 lldp_converged
		cp "$2/bin/version-info" "$case_dir/bin/version-info"
		timeout 30 env status=2 software_state=1 version-lldp-inventory >>"$case_dir/said" 2>&1
		echo "status $?" >>"$case_dir/said"
	fi
	until_true 100 lldp_converged || echo "the neighbour never showed the device's inventory" >>"$case_dir/said"
	lldp_neighbour keyvalue >"$case_dir/keyvalue" 2>&1
	# the README's command, as written (on the neighbour)
	ip netns exec neighbour sh -c 'lldpcli -u /run/neighbour.socket -f keyvalue show neighbors details | grep inventory' >"$case_dir/readme" 2>&1
	lldp_neighbour json >"$case_dir/json" 2>&1
	kill "$device" "$neighbour"
	wait "$device" "$neighbour"
	return 0
}
# lldp_verdict CASE: the inventory the neighbour shows, whether its JSON
# shows the same, and what the piece said
lldp_verdict() {
	local dir=$1 keyvalue json
	keyvalue=$("$view" lldp-keyvalue "$dir/keyvalue" | sort | tr '\n' /)
	json=$("$view" lldp-json "$dir/json" | sort | tr '\n' /)
	[ "$json" = "$keyvalue" ] && json="the same" || json="differs: $json"
	printf '%sjson: %s/%s' "$keyvalue" "$json" "$("$view" shown <"$dir/said" | sed 's/\\x0a/\//g; s|/$||')"
}

# ---- Prometheus ------------------------------------------------------------

# monitoring_prometheus_inside CASE DEVICE_CASE...: for each device's case,
# the piece, then a node-exporter on a port of its own whose collector
# reads what it wrote; its /metrics, and promtool's check of them; then
# the server, scraping them all until each has been scraped, and its
# answer to the query for libversion_info
monitoring_prometheus_inside() {
	local case_dir=$1 dir port=9100 targets= pids=()
	shift
	for dir; do
		port=$((port + 1))
		mkdir -p "$dir/textfile"
		if [ -f "$dir/planted" ]; then
			# a file not of the piece: what the collector makes of it
			cp "$dir/planted" "$dir/textfile/libversion.prom" && : >"$dir/said" || return 1
		else
			(
				# shellcheck source=/dev/null
				[ ! -f "$dir/environment" ] || . "$dir/environment"
				PATH="$dir/bin:$PATH" timeout 30 version-prometheus "$dir/textfile/libversion.prom"
			) >"$dir/said" 2>&1
			echo "status $?" >>"$dir/said"
		fi
		prometheus-node-exporter --collector.disable-defaults --collector.textfile \
			--collector.textfile.directory="$dir/textfile" --web.listen-address=127.0.0.1:$port >"$dir/exporter.log" 2>&1 &
		pids+=($!)
		targets="$targets
  - targets: ['127.0.0.1:$port']
    labels: {device: '${dir##*/monitoring-prometheus-}'}"
	done
	port=9100
	for dir; do
		port=$((port + 1))
		until_true 100 curl -sf -o "$dir/metrics" "http://127.0.0.1:$port/metrics" || return 1
		promtool check metrics <"$dir/metrics" >"$dir/promtool" 2>&1
		echo "status $?" >>"$dir/promtool"
	done
	cat >/tmp/prometheus.yml <<-CONF
		global:
		  scrape_interval: 1s
		scrape_configs:
		- job_name: devices
		  static_configs:$targets
	CONF
	prometheus --config.file=/tmp/prometheus.yml --storage.tsdb.path=/tmp/prometheus \
		--web.listen-address=127.0.0.1:9090 >"$case_dir/prometheus.log" 2>&1 &
	pids+=($!)
	until_true 300 prometheus_scraped $# || { echo "not every target was scraped" >>"$case_dir/prometheus.log"; return 1; }
	curl -sf -o "$case_dir/answer" 'http://127.0.0.1:9090/api/v1/query?query=libversion_info' || return 1
	# the README's queries, as written
	curl -s http://127.0.0.1:9090/api/v1/query --data-urlencode 'query=libversion_info' >"$case_dir/readme-all"
	curl -s http://127.0.0.1:9090/api/v1/query --data-urlencode 'query=count by (software_version) (libversion_info)' >"$case_dir/readme-count"
	curl -s http://127.0.0.1:9090/api/v1/query --data-urlencode 'query=libversion_info{unreadable!=""}' >"$case_dir/readme-unreadable"
	curl -s http://127.0.0.1:9101/metrics | grep '^libversion_info' >"$case_dir/readme-exporter"
	kill "${pids[@]}"
	wait "${pids[@]}"
	return 0
}
prometheus_scraped() { # prometheus_scraped N: each of the N targets scraped
	[ "$(curl -sf 'http://127.0.0.1:9090/api/v1/query?query=count(up)' |
		python3 -c 'import json,sys; r=json.load(sys.stdin)["data"]["result"]; print(r[0]["value"][1] if r else 0)' 2>/dev/null)" = "$1" ]
}
# prometheus_verdict CASE FLEET: the labels of the device's series as
# the server answered them (a label with an empty value is no label to
# it); whether node-exporter exposed the same (its empty ones aside);
# node_textfile_scrape_error; promtool's check; what the piece said
prometheus_verdict() {
	local dir=$1 server exposed errors
	server=$("$view" series "$2/answer" "${dir##*/monitoring-prometheus-}" | grep -v '^value 1$' | tr '\n' ' ' | sed 's/ $//')
	exposed=$("$view" metric "$dir/metrics" libversion_info | grep -v '=$' | grep -v '^value 1$' | tr '\n' ' ' | sed 's/ $//')
	[ "$exposed" = "$server" ] && exposed="the same" || exposed="differs: $exposed"
	errors=$(sed -n 's/^node_textfile_scrape_error //p' "$dir/metrics")
	printf 'server: %s/exposed: %s/textfile errors: %s/promtool: %s/%s' "$server" "$exposed" "$errors" \
		"$(tr '\n' ' ' <"$dir/promtool" | sed 's/ $//')" "$("$view" shown <"$dir/said" | sed 's/\\x0a/\//g; s|/$||')"
}

# prometheus_readme FLEET: what the README's queries answered: how many
# series, the count of the sample's software version, how many devices
# could not read a version
prometheus_readme() {
	python3 - "$1" <<-'PYTHON'
		import json, sys
		def result(name):
		    with open(sys.argv[1] + "/readme-" + name) as f:
		        return json.load(f)["data"]["result"]
		count = {r["metric"].get("software_version", ""): r["value"][1] for r in result("count")}
		print("every device: %d/by software_version: 4.2.7 build 1534=%s, ...; unreadable: %d"
		      % (len(result("all")), count.get("4.2.7 build 1534"), len(result("unreadable"))))
	PYTHON
}

# ---- Zabbix ----------------------------------------------------------------

zabbix_keys="libversion.software libversion.version-build libversion.boot libversion.boot-raw libversion.hardware"
monitoring_zabbix_inside() {
	local case_dir=$1 key
	printf 'LogType=console\nInclude=%s/etc/zabbix_agentd.conf.d/*.conf\n' "$stage" >/tmp/zabbix_agentd.conf
	for key in $zabbix_keys libversion.json; do
		timeout 30 zabbix_agentd -c /tmp/zabbix_agentd.conf -t "$key" >"$case_dir/$key" 2>&1
	done
	timeout 30 zabbix_agentd -c /tmp/zabbix_agentd.conf -t 'libversion.software[--shell]' >"$case_dir/option" 2>&1
	timeout 30 zabbix_agentd -c /tmp/zabbix_agentd.conf -t 'libversion.hardware[x; touch /mnt/i]' >"$case_dir/command" 2>&1
	# the README's command, as written (the agent's file given)
	timeout 30 zabbix_agentd -c /tmp/zabbix_agentd.conf -p | grep libversion >"$case_dir/readme" 2>&1
	version-info --json=short >"$case_dir/json-exact" 2>/dev/null
	[ ! -e /mnt/i ] || echo injected >"$case_dir/injected"
	return 0
}
# zabbix_verdict CASE: each item's value as the agent gave it; whether the
# JSON item is version-info's --json exactly; what a key with parameters got
zabbix_verdict() {
	local dir=$1 key json
	for key in $zabbix_keys; do
		printf '%s=%s/' "${key#libversion.}" "$("$view" zabbix "$dir/$key")"
	done
	json=$("$view" zabbix "$dir/libversion.json")
	[ "$json" = "$("$view" shown <"$dir/json-exact" | sed 's/\\x0a$//')" ] && json="version-info's --json, exactly" || json="differs: $json"
	printf 'json: %s/parameters: %s, %s' "$json" "$("$view" zabbix "$dir/option")" "$("$view" zabbix "$dir/command")"
	[ ! -e "$dir/injected" ] || printf '/a command was injected'
}

# ---- the cases -------------------------------------------------------------

# cut_after CASE TEXT: CASE's version-info --shell (fault cut) stops right
# after the first TEXT in it
cut_after() {
	local at
	at=$(grep -boF -- "$2" "$1/full-shell" | sed -n '1s/:.*//p')
	[ -n "$at" ] || { echo "integrations: no $2 in ${1##*/}'s version-info --shell" >&2; return 1; }
	echo $((at + ${#2})) >"$1/cut"
}

monitoring_cases() {
	monitoring_make_devices
	local sw='4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)' fw='2019.07 (2019-07-02 11:42:17)'
	local walks="walks: the chassis row whole and in order" set="set: notWritable, left as it was"
	local unreadable_sw="version-info: cannot read the software version: /etc/version: Is a directory"
	local b127 b26 h21
	b127=$(printf 'b%.0s' $(seq 127)) b26=$(printf 'b%.0s' $(seq 26)) h21=$(printf 'H%.0s' $(seq 21))
	local hostile_sw="4.2.7'\$(touch\${IFS}/mnt/i)\" build 1[3fa2c91] (2019-06-21 14:05:09)"
	# device  expected
	local snmp=(
		sample "hardware=QEV2-B3/firmware=$fw/software=$sw/$walks/$set"
		no-versions "hardware=/firmware=/software=$sw/$walks/$set"
		version-unreadable "hardware=QEV2-B3/firmware=$fw/software=/$walks/$set/daemon.warn version-snmp-entity: the software version cannot be read: sent empty"
		# no syslogd yet: logger fails, and the answers stay in step
		version-unreadable:no-syslog "hardware=QEV2-B3/firmware=$fw/software=/$walks/$set"
		hardware-quote "hardware=QEV2'B3/firmware=$fw/software=$sw/$walks/$set"
		m-software-hostile "hardware=QEV2-B3/firmware=$fw/software=$hostile_sw/$walks/$set"
		m-revision-invalid "hardware=QEV2-B3/firmware=$fw/software=/$walks/$set/daemon.warn version-snmp-entity: the software version is not valid UTF-8: sent empty"
		m-revision-c1 "hardware=QEV2-B3/firmware=$fw/software=/$walks/$set/daemon.warn version-snmp-entity: the software version holds a control byte: sent empty"
		m-version-31 "hardware=$h21/firmware=$b127 (2019-07-02 11:42:17)/software=4.2.7$b26 build 1534[3fa2c91] (2019-06-21 14:05:09)/$walks/$set"
		m-version-200 "hardware=QEV2-B3/firmware=$fw/software=/$walks/$set/daemon.warn version-snmp-entity: the software version cannot be read: sent empty"
		m-boot-newline "hardware=QEV2-B3/firmware=$fw/software=$sw/$walks/$set"
		m-boot-cr "hardware=QEV2-B3/firmware=$fw/software=$sw/$walks/$set"
		m-boot-dashes "hardware=QEV2-B3/firmware=-- (2019-07-02 11:42:17)/software=$sw/$walks/$set"
		m-hardware-forging "hardware=Q\",x=\"1/firmware=$fw/software=$sw/$walks/$set"
		m-hardware-backslash "hardware=QEV2\\\\B3/firmware=$fw/software=$sw/$walks/$set"
		m-hardware-control "hardware=/firmware=$fw/software=$sw/$walks/$set/daemon.warn version-snmp-entity: the hardware version holds a control byte: sent empty"
		m-hardware-c1 "hardware=/firmware=$fw/software=$sw/$walks/$set/daemon.warn version-snmp-entity: the hardware version holds a control byte: sent empty"
		m-hardware-invalid "hardware=/firmware=$fw/software=$sw/$walks/$set/daemon.warn version-snmp-entity: the hardware version is not valid UTF-8: sent empty"
		m-hardware-utf-8 "hardware=QEV2-\\xc3\\xa9/firmware=$fw/software=$sw/$walks/$set"
		m-hardware-utf-8-first "hardware=\\xc3\\xa9QEV2/firmware=$fw/software=$sw/$walks/$set"
		m-hardware-blank-end "hardware=QEV2-B3 /firmware=$fw/software=$sw/$walks/$set"
		m-hardware-option "hardware=--help/firmware=$fw/software=$sw/$walks/$set"
		m-nul "hardware=QEV2/firmware=$fw/software=4.2.7 build 1534[3fa] (2019-06-21 14:05:09)/$walks/$set"
		# version-info missing or cut short (cut: after VERSION_HW='QEV2' of
		# the hardware QEV2'B3): nothing of the environment's, nor the cut's
		sample:missing "hardware=/firmware=/software=/$walks/$set/daemon.warn version-snmp-entity: version-info gave no versions or stopped short/daemon.warn version-snmp-entity: the hardware version cannot be read: sent empty/daemon.warn version-snmp-entity: the boot-loader version cannot be read: sent empty/daemon.warn version-snmp-entity: the software version cannot be read: sent empty"
		sample:torn "hardware=/firmware=/software=/$walks/$set/daemon.warn version-snmp-entity: version-info gave no versions or stopped short/daemon.warn version-snmp-entity: the hardware version cannot be read: sent empty/daemon.warn version-snmp-entity: the boot-loader version cannot be read: sent empty/daemon.warn version-snmp-entity: the software version cannot be read: sent empty"
		hardware-quote:cut "hardware=/firmware=/software=/$walks/$set/daemon.warn version-snmp-entity: version-info gave no versions or stopped short/daemon.warn version-snmp-entity: the hardware version cannot be read: sent empty/daemon.warn version-snmp-entity: the boot-loader version cannot be read: sent empty/daemon.warn version-snmp-entity: the software version cannot be read: sent empty"
		# the known-bad case: the sample device, expected with another hardware
		known-bad:sample "known-bad: hardware=QEV2-B4/firmware=$fw/software=$sw/$walks/$set"
	)
	local json_same="json: the same" ok="status 0"
	local lldp=(
		sample "firmware=$fw/hardware=QEV2-B3/software=4.2.7 build 1534/$json_same/$ok"
		no-versions "software=4.2.7 build 1534/$json_same/version-lldp-inventory: the board has no boot-loader version: firmware-revision left out/version-lldp-inventory: the board has no hardware version: hardware-revision left out/$ok"
		version-unreadable "firmware=$fw/hardware=QEV2-B3/$json_same/version-lldp-inventory: the software version cannot be read: software-revision left out/$ok"
		hardware-quote "firmware=$fw/hardware=QEV2'B3/software=4.2.7 build 1534/$json_same/$ok"
		m-software-hostile "firmware=$fw/hardware=QEV2-B3/software=4.2.7'\$(touch\${IFS}/mnt/i)\"/$json_same/$ok"
		m-revision-invalid "firmware=$fw/hardware=QEV2-B3/software=4.2.7 build 1534/$json_same/$ok"
		m-version-31 "hardware=$h21/software=4.2.7$b26/$json_same/version-lldp-inventory: the boot-loader version has no form of at most 31 octets of printable ASCII: firmware-revision left out/$ok"
		m-version-200 "firmware=$fw/hardware=QEV2-B3/$json_same/version-lldp-inventory: the software version cannot be read: software-revision left out/$ok"
		m-boot-dashes "firmware=-- (2019-07-02 11:42:17)/hardware=QEV2-B3/software=4.2.7 build 1534/$json_same/$ok"
		m-hardware-backslash "firmware=$fw/hardware=QEV2\\\\B3/software=4.2.7 build 1534/$json_same/$ok"
		m-hardware-control "firmware=$fw/software=4.2.7 build 1534/$json_same/version-lldp-inventory: the hardware version has no form of at most 31 octets of printable ASCII: hardware-revision left out/$ok"
		m-hardware-c1 "firmware=$fw/software=4.2.7 build 1534/$json_same/version-lldp-inventory: the hardware version has no form of at most 31 octets of printable ASCII: hardware-revision left out/$ok"
		m-hardware-invalid "firmware=$fw/software=4.2.7 build 1534/$json_same/version-lldp-inventory: the hardware version has no form of at most 31 octets of printable ASCII: hardware-revision left out/$ok"
		m-hardware-utf-8 "firmware=$fw/software=4.2.7 build 1534/$json_same/version-lldp-inventory: the hardware version has no form of at most 31 octets of printable ASCII: hardware-revision left out/$ok"
		m-hardware-blank-end "firmware=$fw/hardware=QEV2-B3 /software=4.2.7 build 1534/$json_same/$ok"
		m-hardware-option "firmware=$fw/hardware=--help/software=4.2.7 build 1534/$json_same/$ok"
		# a version-build of 32 octets, one more than a field holds: the version
		m-software-32 "firmware=$fw/hardware=QEV2-B3/software=4.2.7$(printf 'b%.0s' $(seq 16))/$json_same/$ok"
		m-hardware-forging "firmware=$fw/hardware=Q\",x=\"1/software=4.2.7 build 1534/$json_same/$ok"
		m-revision-c1 "firmware=$fw/hardware=QEV2-B3/software=4.2.7 build 1534/$json_same/$ok"
		m-nul "firmware=$fw/hardware=QEV2/software=4.2.7 build 1534/$json_same/$ok"
		sample:missing "$json_same/version-lldp-inventory: version-info gave no versions or stopped short/version-lldp-inventory: the software version cannot be read: software-revision left out/version-lldp-inventory: the boot-loader version cannot be read: firmware-revision left out/version-lldp-inventory: the hardware version cannot be read: hardware-revision left out/$ok"
		sample:torn "$json_same/version-lldp-inventory: version-info gave no versions or stopped short/version-lldp-inventory: the software version cannot be read: software-revision left out/version-lldp-inventory: the boot-loader version cannot be read: firmware-revision left out/version-lldp-inventory: the hardware version cannot be read: hardware-revision left out/$ok"
		hardware-quote:cut "$json_same/version-lldp-inventory: version-info gave no versions or stopped short/version-lldp-inventory: the software version cannot be read: software-revision left out/version-lldp-inventory: the boot-loader version cannot be read: firmware-revision left out/version-lldp-inventory: the hardware version cannot be read: hardware-revision left out/$ok"
		# a second run, on a device whose software can no longer be read:
		# the neighbour no longer shows the first run's
		sample\>version-unreadable "firmware=$fw/hardware=QEV2-B3/$json_same/$ok/version-lldp-inventory: the software version cannot be read: software-revision left out/$ok"
		# no lldpd running: each field and the update said, status 1
		sample:no-lldpd "$json_same/lldpcli: unable to connect to socket /run/lldpd.socket: No such file or directory/version-lldp-inventory: lldpcli cannot set the inventory's software-revision (is lldpd running?)/lldpcli: unable to connect to socket /run/lldpd.socket: No such file or directory/version-lldp-inventory: lldpcli cannot set the inventory's firmware-revision (is lldpd running?)/lldpcli: unable to connect to socket /run/lldpd.socket: No such file or directory/version-lldp-inventory: lldpcli cannot set the inventory's hardware-revision (is lldpd running?)/lldpcli: unable to connect to socket /run/lldpd.socket: No such file or directory/version-lldp-inventory: lldpcli cannot send the inventory (is lldpd running?)/status 1"
		known-bad:sample "known-bad: firmware=$fw/hardware=QEV2-B3/software=4.2.7 build 1535/$json_same/$ok"
	)
	local exposed="exposed: the same/textfile errors: 0/promtool: status 0"
	local sample_labels="boot_loader=$fw boot_loader_version=2019.07 hardware=QEV2-B3 software=$sw software_version=4.2.7 build 1534"
	local prometheus=(
		sample "server: $sample_labels/$exposed/$ok"
		no-versions "server: boot_loader=-- boot_loader_version=-- hardware=-- software=$sw software_version=4.2.7 build 1534/$exposed/$ok"
		version-unreadable "server: boot_loader=$fw boot_loader_version=2019.07 hardware=QEV2-B3 unreadable=software,software_version/$exposed/version-prometheus: the software version cannot be read: its labels are empty/$ok"
		hardware-quote "server: boot_loader=$fw boot_loader_version=2019.07 hardware=QEV2'B3 software=$sw software_version=4.2.7 build 1534/$exposed/$ok"
		m-software-hostile "server: boot_loader=$fw boot_loader_version=2019.07 hardware=QEV2-B3 software=$hostile_sw software_version=4.2.7'\$(touch\${IFS}/mnt/i)\" build 1/$exposed/$ok"
		m-revision-invalid "server: boot_loader=$fw boot_loader_version=2019.07 hardware=QEV2-B3 software_version=4.2.7 build 1534 unreadable=software/$exposed/version-prometheus: the label software is not valid UTF-8: it is empty/$ok"
		m-revision-c1 "server: boot_loader=$fw boot_loader_version=2019.07 hardware=QEV2-B3 software=4.2.7 build 1534[3fa\\xc2\\x85c91] (2019-06-21 14:05:09) software_version=4.2.7 build 1534/$exposed/$ok"
		m-version-31 "server: boot_loader=$b127 (2019-07-02 11:42:17) boot_loader_version=$b127 hardware=$h21 software=4.2.7$b26 build 1534[3fa2c91] (2019-06-21 14:05:09) software_version=4.2.7$b26 build 1534/$exposed/$ok"
		m-boot-dashes "server: boot_loader=-- (2019-07-02 11:42:17) boot_loader_version=-- hardware=QEV2-B3 software=$sw software_version=4.2.7 build 1534/$exposed/$ok"
		m-hardware-forging "server: boot_loader=$fw boot_loader_version=2019.07 hardware=Q\",x=\"1 software=$sw software_version=4.2.7 build 1534/$exposed/$ok"
		m-hardware-backslash "server: boot_loader=$fw boot_loader_version=2019.07 hardware=QEV2\\\\B3 software=$sw software_version=4.2.7 build 1534/$exposed/$ok"
		m-hardware-control "server: boot_loader=$fw boot_loader_version=2019.07 hardware=QEV2\\x1b[2J software=$sw software_version=4.2.7 build 1534/$exposed/$ok"
		m-hardware-invalid "server: boot_loader=$fw boot_loader_version=2019.07 software=$sw software_version=4.2.7 build 1534 unreadable=hardware/$exposed/version-prometheus: the label hardware is not valid UTF-8: it is empty/$ok"
		m-hardware-utf-8 "server: boot_loader=$fw boot_loader_version=2019.07 hardware=QEV2-\\xc3\\xa9 software=$sw software_version=4.2.7 build 1534/$exposed/$ok"
		m-hardware-utf-8-first "server: boot_loader=$fw boot_loader_version=2019.07 hardware=\\xc3\\xa9QEV2 software=$sw software_version=4.2.7 build 1534/$exposed/$ok"
		m-hardware-blank-end "server: boot_loader=$fw boot_loader_version=2019.07 hardware=QEV2-B3  software=$sw software_version=4.2.7 build 1534/$exposed/$ok"
		sample:killed "server: unreadable=software,software_version,boot_loader,boot_loader_version,hardware/$exposed/version-prometheus: version-info gave no versions or stopped short/version-prometheus: the software version cannot be read: its labels are empty/version-prometheus: the boot-loader version cannot be read: its labels are empty/version-prometheus: the hardware version cannot be read: its labels are empty/$ok"
		sample:torn "server: unreadable=software,software_version,boot_loader,boot_loader_version,hardware/$exposed/version-prometheus: version-info gave no versions or stopped short/version-prometheus: the software version cannot be read: its labels are empty/version-prometheus: the boot-loader version cannot be read: its labels are empty/version-prometheus: the hardware version cannot be read: its labels are empty/$ok"
		hardware-quote:cut "server: unreadable=software,software_version,boot_loader,boot_loader_version,hardware/$exposed/version-prometheus: version-info gave no versions or stopped short/version-prometheus: the software version cannot be read: its labels are empty/version-prometheus: the boot-loader version cannot be read: its labels are empty/version-prometheus: the hardware version cannot be read: its labels are empty/$ok"
		known-bad:sample "known-bad: server: ${sample_labels/QEV2-B3/QEV2-B4}/$exposed/$ok"
		# a file with a label of invalid UTF-8, written as the piece never
		# writes one: the collector drops it whole, and the case sees it
		planted:sample "server: 0 series/exposed: differs: 0 series libversion_info/textfile errors: 1/promtool: status 0/"
	)
	local refused="parameters: refused: Item does not allow parameters., refused: Item does not allow parameters."
	local sample_raw=' 2019.07 a 02/07/2019 b 11:42:17)'
	local zabbix=(
		sample "software=$sw/version-build=4.2.7 build 1534/boot=$fw/boot-raw=$sample_raw/hardware=QEV2-B3/json: version-info's --json, exactly/$refused"
		no-versions "software=$sw/version-build=4.2.7 build 1534/boot=--/boot-raw=--/hardware=--/json: version-info's --json, exactly/$refused"
		version-unreadable "software=/version-build=/boot=$fw/boot-raw=$sample_raw/hardware=QEV2-B3/json: version-info's --json, exactly/$refused"
		m-software-hostile "software=$hostile_sw/version-build=4.2.7'\$(touch\${IFS}/mnt/i)\" build 1/boot=$fw/boot-raw=$sample_raw/hardware=QEV2-B3/json: version-info's --json, exactly/$refused"
		m-revision-invalid "software=4.2.7 build 1534[3fa\\\\xffc91] (2019-06-21 14:05:09)/version-build=4.2.7 build 1534/boot=$fw/boot-raw=$sample_raw/hardware=QEV2-B3/json: version-info's --json, exactly/$refused"
		m-boot-newline "software=$sw/version-build=4.2.7 build 1534/boot=$fw/boot-raw= 2019.07 a 02/07/2019 b\\\\x0a11:42:17)/hardware=QEV2-B3/json: version-info's --json, exactly/$refused"
		m-boot-cr "software=$sw/version-build=4.2.7 build 1534/boot=$fw/boot-raw= 2019.07\\\\x0d a 02/07/2019 b 11:42:17)/hardware=QEV2-B3/json: version-info's --json, exactly/$refused"
		m-hardware-control "software=$sw/version-build=4.2.7 build 1534/boot=$fw/boot-raw=$sample_raw/hardware=QEV2\\\\x1b[2J/json: version-info's --json, exactly/$refused"
		m-hardware-c1 "software=$sw/version-build=4.2.7 build 1534/boot=$fw/boot-raw=$sample_raw/hardware=QEV2-\\\\xc2\\\\x9bB3/json: version-info's --json, exactly/$refused"
		m-hardware-blank-end "software=$sw/version-build=4.2.7 build 1534/boot=$fw/boot-raw=$sample_raw/hardware=QEV2-B3\\\\x20/json: version-info's --json, exactly/$refused"
		m-hardware-option "software=$sw/version-build=4.2.7 build 1534/boot=$fw/boot-raw=$sample_raw/hardware=--help/json: version-info's --json, exactly/$refused"
		m-hardware-invalid "software=$sw/version-build=4.2.7 build 1534/boot=$fw/boot-raw=$sample_raw/hardware=QEV2\\\\xffB3/json: version-info's --json, exactly/$refused"
		m-hardware-utf-8 "software=$sw/version-build=4.2.7 build 1534/boot=$fw/boot-raw=$sample_raw/hardware=QEV2-\\xc3\\xa9/json: version-info's --json, exactly/$refused"
		m-nul "software=4.2.7 build 1534[3fa] (2019-06-21 14:05:09)/version-build=4.2.7 build 1534/boot=$fw/boot-raw=$sample_raw/hardware=QEV2/json: version-info's --json, exactly/$refused"
		sample:missing "software=/version-build=/boot=/boot-raw=/hardware=/json: version-info's --json, exactly/$refused"
		known-bad:sample "known-bad: software=$sw/version-build=4.2.7 build 1534/boot=$fw/boot-raw=$sample_raw/hardware=QEV2-B3/json: differs/$refused"
	)
	local i dir dirs=() fleet
	expect_cases $(((${#snmp[@]} + ${#lldp[@]} + ${#prometheus[@]} + ${#zabbix[@]}) / 2 + 6 + $(monitoring_alone --count)))
	local harness rows=()
	for harness in snmp lldp zabbix; do
		case $harness in
		snmp) rows=("${snmp[@]}") ;;
		lldp) rows=("${lldp[@]}") ;;
		zabbix) rows=("${zabbix[@]}") ;;
		esac
		for ((i = 0; i < ${#rows[@]}; i += 2)); do
			local device=${rows[i]#known-bad:} second= marker=
			case $device in *\>*) second=${device#*>} device=${device%%>*} ;; esac
			case $device in *:no-lldpd | *:no-syslog) marker=${device##*:} device=${device%:*} ;; esac
			dir=$(faulty_case "monitoring-$harness" "${rows[i]//[:>]/-}" "$device" host) || return 1
			[ -z "$marker" ] || touch "$dir/$marker"
			[ "${device#*:}" != cut ] || cut_after "$dir" "VERSION_HW='QEV2'" || return 1
			if [ -n "$second" ]; then
				second=$(new_case "monitoring-$harness" "${rows[i]//[:>]/-}-then" "$second" host) || return 1
			fi
			dirs+=("$dir")
			parallel run_case "$dir" monitoring "$harness" $second
		done
	done
	# the Prometheus server's case: every device's exporter at once
	local device_dirs=()
	for ((i = 0; i < ${#prometheus[@]}; i += 2)); do
		local device=${prometheus[i]#known-bad:}
		device=${device#planted:}
		device_dirs+=("$(faulty_case monitoring-prometheus "${prometheus[i]//:/-}" "$device" host)") || return 1
		[ "${device#*:}" != cut ] || cut_after "${device_dirs[-1]}" "VERSION_HW='QEV2'" || return 1
		case ${prometheus[i]} in
		planted:*)
			printf '# HELP libversion_info planted\n# TYPE libversion_info gauge\nlibversion_info{hardware="QEV2\377B3"} 1\n' \
				>"${device_dirs[-1]}/planted"
			;;
		esac
	done
	fleet=$(new_case monitoring prometheus-server sample host) || return 1
	parallel run_case "$fleet" monitoring prometheus "${device_dirs[@]}"
	all_run
	local n=0
	echo "-- SNMP: snmpd $(dpkg-query -W -f='${Version}' snmpd), ENTITY-MIB by version-snmp-entity"
	for ((i = 0; i < ${#snmp[@]}; i += 2)); do
		judge "snmp ${snmp[i]#known-bad:}" "$(snmp_verdict "${dirs[n]}")" "${snmp[i + 1]}"
		n=$((n + 1))
	done
	echo "-- LLDP: lldpd $(dpkg-query -W -f='${Version}' lldpd), the inventory by version-lldp-inventory, at the neighbour"
	for ((i = 0; i < ${#lldp[@]}; i += 2)); do
		judge "lldp ${lldp[i]#known-bad:}" "$(lldp_verdict "${dirs[n]}")" "${lldp[i + 1]}"
		n=$((n + 1))
	done
	echo "-- Zabbix: zabbix_agentd $(dpkg-query -W -f='${Version}' zabbix-agent) -t, the items of zabbix_agentd.conf.d/libversion.conf"
	for ((i = 0; i < ${#zabbix[@]}; i += 2)); do
		judge "zabbix ${zabbix[i]#known-bad:}" "$(zabbix_verdict "${dirs[n]}")" "${zabbix[i + 1]}"
		n=$((n + 1))
	done
	echo "-- Prometheus $(dpkg-query -W -f='${Version}' prometheus) scraping prometheus-node-exporter $(dpkg-query -W -f='${Version}' prometheus-node-exporter), version-prometheus's textfile"
	for ((i = 0; i < ${#prometheus[@]}; i += 2)); do
		judge "prometheus ${prometheus[i]#known-bad:}" "$(prometheus_verdict "${device_dirs[i / 2]}" "$fleet")" "${prometheus[i + 1]}"
	done
	echo "-- the README's commands, as written, on the sample device"
	judge "readme snmpget" "$(tr '\n' / <"${dirs[0]}/readme")" \
		"iso.3.6.1.2.1.47.1.1.1.1.8.1 = STRING: \"QEV2-B3\"/iso.3.6.1.2.1.47.1.1.1.1.9.1 = STRING: \"$fw\"/iso.3.6.1.2.1.47.1.1.1.1.10.1 = STRING: \"$sw\"/"
	judge "readme lldpcli" "$(tr '\n' / <"${dirs[${#snmp[@]} / 2]}/readme")" \
		"lldp.sw0.lldp-med.inventory.hardware=QEV2-B3/lldp.sw0.lldp-med.inventory.software=4.2.7 build 1534/lldp.sw0.lldp-med.inventory.firmware=$fw/"
	judge "readme zabbix_agentd -p" "$(sed 's/"software":{"text":"4.2.7 build 1534\[3fa2c91\] (2019-06-21 14:05:09)",.*,"errors":{}}/"software":{"text":"4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)", ...,"errors":{}}/' \
		"${dirs[(${#snmp[@]} + ${#lldp[@]}) / 2]}/readme")" "$(sed -n '/^libversion.software  /,/^libversion.json  /p' "$source_dir/README.md")"
	# node-exporter gives the labels in order, the empty one too
	judge "readme the exporter's metric" "$(cat "$fleet/readme-exporter")" \
		"$(grep -m1 '^libversion_info{' "$source_dir/README.md" | python3 -c 'import re, sys
m = re.match(r"libversion_info\{(.*)\} 1$", sys.stdin.read().strip())
print("libversion_info{%s} 1" % ",".join(sorted(re.findall(r"[a-z_]+=\"[^\"]*\"", m.group(1)))))')"
	# 20 devices (the planted file is dropped), 14 of them on the sample's
	# software version, 6 that could not read one of their versions
	judge "readme the server's answers" "$(prometheus_readme "$fleet")" \
		"every device: 20/by software_version: 4.2.7 build 1534=14, ...; unreadable: 6"
	judge "every monitoring piece in busybox sh" \
		"$(for dir in "${dirs[@]}" "$fleet"; do device_shell_verdict "$dir"; done | sort | uniq -c | sed 's/^ *[0-9]* //')" BusyBox
	monitoring_alone
}

# monitoring_alone: each piece alone in busybox sh with busybox's tools,
# as the device runs it (alone_cases). The hardware versions of the
# edges, as version-prometheus labels them (the label's octets in hex, and
# stderr) and as version-snmp-entity answers snmpd's GET (its octets, and
# what it asks syslog to log: a logger that keeps its words in out/logged
# stands in, as the piece runs outside the cases' namespaces; the records
# themselves are the SNMP cases', through the real daemon). And
# version-prometheus's file, its usage and its failures to write: a FILE
# that is a directory, one in a directory that cannot be made, one in
# directories to make whose names hold blanks (in each shell), an mv that
# fails, and a TERM while it writes (a chmod that sends one to the piece).
# And version-snmp-entity's answers to what snmpd may send it.
monitoring_alone() {
	local i rows=() name bytes label octets why tools=$work/busybox-tools
	local prom="PATH=$(printf %q "$tools"):\$PATH piece version-prometheus" usage="usage: version-prometheus [FILE]/status 1"
	local blank="out/a b/c d" failing="mkdir -p fail && printf '#!/bin/sh\\n%s\\n' >fail/"
	local prom_failing="PATH=\$PWD/fail:$(printf %q "$tools"):\$PATH piece version-prometheus"
	for ((i = 0; i < ${#utf8_edges[@]}; i += 4)); do
		name=${utf8_edges[i]}
		# shellcheck disable=SC2059 # the bytes are printf's escapes
		bytes=$(printf "QEV2-${utf8_edges[i + 1]}" | od -An -v -tx1 | tr -d ' \n')
		label="status 0/hardware=$bytes" octets=$(sed 's/../& /g; s/ $//' <<<"$bytes")
		[ "${utf8_edges[i + 2]}" = yes ] ||
			label="version-prometheus: the label hardware is not valid UTF-8: it is empty/status 0/hardware="
		case ${utf8_edges[i + 3]} in
		yes) why= ;;
		control) octets= why="logged: -t version-snmp-entity -p daemon.warning -- the hardware version holds a control byte: sent empty" ;;
		*) octets= why="logged: -t version-snmp-entity -p daemon.warning -- the hardware version is not valid UTF-8: sent empty" ;;
		esac
		rows+=("prometheus-$name" busybox "m-edge-$name" "$prom out/p.prom; hardware_label out/p.prom" "$label")
		rows+=("snmp-$name" busybox "m-edge-$name" "printf 'get\n$entity_hardware\n' | PATH=$(printf %q "$tools"):\$PATH piece version-snmp-entity" "$entity_hardware/octet/$octets/status 0${why:+/$why}")
	done
	rows+=(
		# the sample's file as the README shows it (the HELP text cut as it cuts it)
		prometheus-file busybox sample "$prom out/p.prom; stat -c %a out/p.prom; sed 's/ read by libversion: .*/ read by libversion: .../' out/p.prom; rm out/p.prom" \
			"status 0/644/$(grep -A2 '^# HELP libversion_info' "$source_dir/README.md" | tr '\n' / | sed 's|/$||')"
		prometheus-usage-two-files busybox sample "$prom out/p.prom out/q.prom" "$usage"
		prometheus-usage-directory-name busybox sample "$prom out/" "$usage"
		prometheus-directory-not-made busybox sample "$prom /proc/none/p.prom" \
			"mkdir: can't create directory '/proc/none': No such file or directory/version-prometheus: cannot write in /proc/none/status 1"
		prometheus-directory busybox sample "mkdir 'out/p prom'; $prom 'out/p prom'" "version-prometheus: cannot write ./out/p prom: it is a directory/status 1/p prom/: "
		prometheus-path-blank "busybox dash bash" sample "$prom '$blank/p.prom'; ls -A '$blank'; stat -c %a '$blank/p.prom'" "status 0/p.prom/644/a b/: c d "
		prometheus-mv-fails busybox sample "${failing}mv 'exit 1' && chmod 755 fail/mv && $prom_failing '$blank/p.prom'; ls -A '$blank'" \
			"version-prometheus: cannot write ./$blank/p.prom/status 1/a b/: c d "
		prometheus-terminated busybox sample "${failing}chmod 'kill -TERM \$PPID' && chmod 755 fail/chmod && $prom_failing '$blank/p.prom'; ls -A '$blank'" \
			"status 1/a b/: c d "
	)
	# snmpd's pass_persist protocol, spoken to the handler as snmpd would,
	# and as snmpd never would (a request cut short, what is no OID)
	local snmp="PATH=$(printf %q "$tools"):\$PATH piece version-snmp-entity" last=.1.3.6.1.2.1.47.1.4.1.0
	rows+=(
		snmp-ping busybox sample "printf '%s\\n' PING | $snmp" "PONG/status 0"
		snmp-get-no-such-object busybox sample "printf '%s\\n' get $entity.8.2 | $snmp" "NONE/status 0"
		snmp-getnext-zero busybox sample "printf '%s\\n' getnext $entity.0 | $snmp" "$entity.2.1/octet/51 45 56 32 2d 42 33/status 0"
		snmp-getnext-after-the-row busybox sample "printf '%s\\n' getnext $entity.16.1 | $snmp" "$last/timeticks/0/status 0"
		snmp-getnext-after-the-last busybox sample "printf '%s\\n' getnext $last | $snmp" "NONE/status 0"
		snmp-getnext-ten-digits busybox sample "printf '%s\\n' getnext $entity.1234567890 | $snmp" "$last/timeticks/0/status 0"
		snmp-getnext-eleven-digits busybox sample "printf '%s\\n' getnext $entity.12345678901 | $snmp" "NONE/status 0"
		snmp-getnext-leading-zero busybox sample "printf '%s\\n' getnext $entity.01 | $snmp" "NONE/status 0"
		snmp-getnext-zeros busybox sample "printf '%s\\n' getnext $entity.00 | $snmp" "NONE/status 0"
		snmp-getnext-letters busybox sample "printf '%s\\n' getnext .1.3.a | $snmp" "NONE/status 0"
		snmp-getnext-no-leading-dot busybox sample "printf '%s\\n' getnext 1.3.6 | $snmp" "NONE/status 0"
		snmp-getnext-empty-subidentifier busybox sample "printf '%s\\n' getnext .1..3 | $snmp" "NONE/status 0"
		snmp-getnext-trailing-dot busybox sample "printf '%s\\n' getnext .1.3. | $snmp" "NONE/status 0"
		snmp-getnext-blank busybox sample "printf '%s\\n' getnext '.1.3 .6' | $snmp" "NONE/status 0"
		snmp-getnext-empty busybox sample "printf '%s\\n' getnext '' | $snmp" "NONE/status 0"
		snmp-get-cut-short busybox sample "printf '%s\\n' get | $snmp" "status 0"
		snmp-set busybox sample "printf '%s\\n' set $entity.8.1 'string FORGED' | $snmp" "not-writable/status 0"
		snmp-set-cut-short busybox sample "printf '%s\\n' set $entity.8.1 | $snmp" "status 0"
	)
	if [ "${1:-}" = --count ]; then
		alone_cases monitoring --count "${rows[@]}"
		return
	fi
	busybox_tools "$tools" &&
		printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>out/logged\n' >"$tools/logger" && chmod 755 "$tools/logger" || return 1
	alone_cases monitoring "${rows[@]}"
}
entity_hardware=.1.3.6.1.2.1.47.1.1.1.1.8.1

# hardware_label FILE: the octets of the hardware label in FILE, in hex
# (or that FILE has none); FILE removed (the case's verdict lists what is
# left in out/)
hardware_label() {
	if grep -q '[{,]hardware="' "$1"; then
		printf 'hardware=%s\n' "$(printf '%s' "$(sed -n 's/.*[{,]hardware="\([^"]*\)".*/\1/p' "$1")" | od -An -v -tx1 | tr -d ' \n')"
	else
		echo "no hardware label"
	fi
	rm -f "$1"
}
