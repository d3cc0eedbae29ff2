# hawkBit's cases, sourced by integrations_test.sh: SWUpdate's suricatta,
# the real client, polling a stand-in for the hawkBit server
# (hawkbit_server.py) that records every request. The device's attributes
# come from the identify section that version-swupdate-identify writes and
# swupdate.cfg includes; an update is one chunk, one .swu whose software
# image is gated by version_gate, and a marker without any condition, both
# written into /mnt/out. Each verdict is what the server recorded (and the
# files written): SWUpdate's exit status is not trusted. The stand-in's own
# rules are cases too: raw requests that must get hawkBit's answers, and the
# same against a copy of the stand-in with the rule taken out.

hawkbit_tenant=DEFAULT
hawkbit_controller=qev2-100234

# hawkbit_run CASE OPTIONS UNTIL: swupdate in suricatta mode (-u OPTIONS)
# until the server has recorded what UNTIL names in this run, then ended
# by its id; 60 s at most (a run takes a few seconds, but the machine may
# be loaded), so that a case's two runs stay within its bound
#   attributes  a configData request, whatever the answer
#   refused     three configData requests answered 400
#   polled      two polls
#   installed   the feedback that every chunk is installed, or a closed one
#   closed      a closed feedback
hawkbit_run() {
	local case_dir=$1 options=$2 path pattern times=1 client seen
	case $3 in
	attributes) path=/configData pattern= ;;
	refused) path=/configData pattern='"status": 400' times=3 ;;
	polled) path=/$hawkbit_controller pattern= times=2 ;;
	installed) path=/feedback pattern='All Chunks Installed|"execution": "closed"' ;;
	closed) path=/feedback pattern='"execution": "closed"' ;;
	esac
	seen=0
	[ ! -f /tmp/record ] || seen=$(wc -l </tmp/record)
	timeout -k 5 60 swupdate -v -f /etc/swupdate.cfg -k "$work/cert.pem" -u "$options" \
		>>"$case_dir/swupdate.log" 2>&1 </dev/null &
	client=$!
	for _ in $(seq 600); do
		[ "$(tail -n +$((seen + 1)) /tmp/record 2>/dev/null | grep -F "$path\"" | grep -Ec "$pattern")" -lt $times ] || break
		kill -0 "$client" 2>/dev/null || break
		sleep 0.1
	done
	kill "$client" 2>/dev/null
	wait "$client" 2>/dev/null
	echo "-- run ended: $3" >>"$case_dir/swupdate.log"
}

# hawkbit_identify [FILE]: the generator as the device runs it, in
# busybox sh with busybox's tools (or, where the case asks for it with
# its file host-tools, in dash with the host's), under the environment
# the case forges (its file environment: VAR=VALUE lines, where there is
# one); its status and what it said in the case's directory
hawkbit_identify() {
	local applet shell=busybox\ sh
	mkdir -p /tmp/busybox
	if [ -f "$case_dir/host-tools" ]; then
		shell=dash
	else
		for applet in sh grep tr wc mktemp chmod mv rm cat; do
			ln -sf "$(command -v busybox)" "/tmp/busybox/$applet"
		done
	fi
	(
		[ ! -f "$case_dir/environment" ] || { set -a && . "$case_dir/environment" && set +a; }
		PATH=/tmp/busybox:$PATH exec timeout 30 $shell "$(command -v version-swupdate-identify)" "$@"
	) >"$case_dir/generator.out" 2>"$case_dir/generator.err"
	echo $? >"$case_dir/generator.status"
}

# hawkbit_inside CASE generator ARGS...: the generator alone, with ARGS,
# after CASE/setup where there is one; what it wrote to /mnt/identify.cfg
# in CASE/identify.cfg, and every file on /mnt with its mode in CASE/dir
# hawkbit_inside CASE PORT TOKEN OPTIONS UNTIL [OPTIONS UNTIL]...: in the
# namespace, /etc/hwrevision and the identify section written by the
# generators at their default paths (or CASE/identify.own, where the case
# brings its own section), swupdate.cfg including it (with the target
# token TOKEN, or none where it is -), the server started on
# CASE/scenario.json, then swupdate run once for each OPTIONS UNTIL pair.
hawkbit_inside() {
	local case_dir=$1 port=$2 token=$3 token_line='' server
	if [ "$port" = raw ]; then
		hawkbit_raw_inside "$case_dir" "$3"
		return
	fi
	if [ "$port" = generator ]; then
		shift 2
		[ ! -f "$case_dir/setup" ] || sh "$case_dir/setup"
		hawkbit_identify "$@"
		[ ! -f /mnt/identify.cfg ] || cp /mnt/identify.cfg "$case_dir/identify.cfg"
		(cd /mnt && find . -mindepth 1 \( -name 'etc-*' -o -name out \) -prune -o -printf '%P(%M)\n' | sort) >"$case_dir/dir"
		return 0
	fi
	shift 3
	[ "$token" = - ] || token_line="targettoken = \"$token\";"
	mkdir -p /etc/swupdate /mnt/out
	rm -f /etc/swupdate/identify.cfg
	timeout 30 version-swupdate-files --board qev2 2>/dev/null
	if [ -f "$case_dir/identify.own" ]; then
		cp "$case_dir/identify.own" /etc/swupdate/identify.cfg
	else
		hawkbit_identify
	fi
	cp /etc/swupdate/identify.cfg "$case_dir/identify.cfg" 2>/dev/null
	cat >/etc/swupdate.cfg <<-CONF
		globals :
		{
			verbose = true;
		};
		suricatta :
		{
			tenant = "$hawkbit_tenant";
			id = "$hawkbit_controller";
			url = "http://127.0.0.1:$port";
			retrywait = 1;
			$token_line
		};
		@include "/etc/swupdate/identify.cfg"
	CONF
	python3 -B "$here/hawkbit_server.py" "$port" /tmp/record "$case_dir/scenario.json" >"$case_dir/server.log" 2>&1 &
	server=$!
	for _ in $(seq 100); do
		[ -e "/tmp/$port.ready" ] && break
		sleep 0.05
	done
	: >"$case_dir/swupdate.log"
	while [ $# -ge 2 ]; do
		# A device restarts to confirm an update, not after one that failed:
		# the run that waits for the closing report is left out once the
		# server has it.
		if [ "$2" = closed ] && awk 'index($0, "/feedback\"") && index($0, "\"execution\": \"closed\"") { found = 1 }
			END { exit !found }' /tmp/record 2>/dev/null; then
			echo "-- run left out: closed already" >>"$case_dir/swupdate.log"
		else
			hawkbit_run "$case_dir" "$1" "$2"
		fi
		shift 2
	done
	kill "$server" 2>/dev/null
	wait "$server" 2>/dev/null
	cp /tmp/record "$case_dir/record" 2>/dev/null
	ls /mnt/out >"$case_dir/installed"
	[ ! -e /mnt/i ] || echo injected >>"$case_dir/installed"
	return 0
}

# hawkbit_raw_inside CASE SERVER_DIR: the stand-in of SERVER_DIR (this
# directory's, or a copy with one rule taken out) on CASE/scenario.json,
# sent CASE/requests as they are written (hawkbit_raw.py); what it answered
# in CASE/answers, what it recorded in CASE/record
hawkbit_raw_inside() {
	local case_dir=$1 server
	PYTHONPATH=$2 python3 -B "$2/hawkbit_server.py" 8080 /tmp/record "$case_dir/scenario.json" >"$case_dir/server.log" 2>&1 &
	server=$!
	for _ in $(seq 100); do
		[ -e /tmp/8080.ready ] && break
		sleep 0.05
	done
	timeout 60 python3 -B "$here/hawkbit_raw.py" 8080 "/$hawkbit_tenant/controller/v1/$hawkbit_controller" \
		"$case_dir/requests" >"$case_dir/answers" 2>"$case_dir/raw.err"
	echo "$?" >"$case_dir/raw.status"
	kill "$server" 2>/dev/null
	wait "$server" 2>/dev/null
	touch /tmp/record
	cp /tmp/record "$case_dir/record"
	return 0
}

# hawkbit_raw_verdict CASE: what the stand-in answered to each raw request
# (a poll with the links it offered), how many requests it recorded, the
# attributes it then holds (a value or key of more than 16 characters as
# its length in UTF-16 code units) and the action's state
hawkbit_raw_verdict() {
	python3 - "$1" <<-'VERDICT'
		import json, os, sys
		case = sys.argv[1]
		scenario = json.load(open(os.path.join(case, "scenario.json")))
		answers = open(os.path.join(case, "answers")).read().split()
		status = open(os.path.join(case, "raw.status")).read().strip()
		requests = [json.loads(line) for line in open(os.path.join(case, "record"), encoding="utf-8")]
		held = scenario["attributes"]
		for r in requests:
		    if "attributes" in r:
		        held = r["attributes"]
		def short(text):
		    text = "null" if text is None else text
		    n = len(text.encode("utf-16-le")) // 2
		    return text if n <= 16 else "(%d long)" % n
		holds = "; ".join("%s=%s" % (short(k), short(v)) for k, v in sorted(held.items())) or "nothing"
		action = "none"
		if scenario["action"]:
		    action = "open"
		    for r in requests:
		        if "action" in r:
		            action = "closed " + r["action"]["finished"]
		parts = ["answered: " + " ".join(answers), "recorded: %d" % len(requests), "holds: " + holds, "action: " + action]
		if status != "0":
		    parts.append("the sender ended with status " + status)
		print(" | ".join(parts))
	VERDICT
}

# hawkbit_weakened NAME FILE OLD NEW: a copy of the stand-in (both its
# files) in $work/hawkbit-weak/NAME whose FILE has the one line OLD
# replaced by NEW, a rule taken out; fails where OLD is not in FILE once
hawkbit_weakened() {
	local dir=$work/hawkbit-weak/$1
	mkdir -p "$dir" && cp "$here/hawkbit_server.py" "$here/request_body.py" "$dir/" &&
		python3 - "$dir/$2" "$3" "$4" <<-'WEAKEN'
			import sys
			path, old, new = sys.argv[1:]
			text = open(path).read()
			if text.count(old) != 1:
			    sys.exit("hawkbit: %s holds %r %d times, not once" % (path, old, text.count(old)))
			open(path, "w").write(text.replace(old, new))
		WEAKEN
}

# hawkbit_swu NAME VERSION: NAME.swu, signed with the run's certificate,
# its software image of VERSION gated by version_gate, and padding that no
# image names, which the installer reads past. The padding makes the
# update larger than a socket's send buffer, as any real one is: suricatta
# streams the download into the installer's socket and, once it has
# written it all, asks for the installer's status, and SWUpdate 2022.12
# takes a status of idle for success. A download that fits the buffer ends
# before a loaded machine has started the installer at all, and then the
# server is told of success even where the gate refused the update.
hawkbit_swu() {
	local dir=$work/hawkbit-swu/$1
	mkdir -p "$dir"
	[ -f "$work/hawkbit-swu/padding" ] ||
		head -c $((4 * $(cat /proc/sys/net/core/wmem_default))) /dev/zero >"$work/hawkbit-swu/padding" || return 1
	ln -f "$work/hawkbit-swu/padding" "$dir/padding"
	echo "software of $1" >"$dir/software"
	echo "marker of $1" >"$dir/marker"
	cat >"$dir/sw-description" <<-DESCRIPTION
		software =
		{
			version = "$2";
			hardware-compatibility: [ "QEV2-B3" ];
			embedded-script = "$(cat "$stage/share/libversion/swupdate/version-gate.lua")";
			images: (
				{
					filename = "software";
					name = "software";
					type = "rawfile";
					path = "/mnt/out/software";
					version = "$2";
					hook = "version_gate";
					sha256 = "$(sha256sum "$dir/software" | cut -d' ' -f1)";
				},
				{
					filename = "marker";
					name = "marker";
					type = "rawfile";
					path = "/mnt/out/marker";
					sha256 = "$(sha256sum "$dir/marker" | cut -d' ' -f1)";
				}
			);
		}
	DESCRIPTION
	openssl cms -sign -in "$dir/sw-description" -out "$dir/sw-description.sig" -signer "$work/cert.pem" \
		-inkey "$work/key.pem" -outform DER -nosmimecap -binary || return 1
	(cd "$dir" && printf '%s\n' sw-description sw-description.sig software marker padding | cpio -o -H crc --quiet >"$dir.swu")
}

# hawkbit_scenario CASE ATTRIBUTES ACTION_VERSION TOKEN: the server's
# scenario: the attributes it holds already (JSON), the open action's
# version (an update of that version) or -, the token or -
hawkbit_scenario() {
	local action=null token=null
	if [ "$3" != - ]; then
		hawkbit_swu "${1##*/}" "$3" || return 1
		action="{\"id\": 8, \"artifact\": \"$work/hawkbit-swu/${1##*/}.swu\", \"name\": \"firmware\", \"version\": \"$3\"}"
	fi
	[ "$4" = - ] || token="\"$4\""
	printf '{"tenant": "%s", "controller": "%s", "token": %s, "attributes": %s, "action": %s}\n' \
		"$hawkbit_tenant" "$hawkbit_controller" "$token" "$2" "$action" >"$1/scenario.json"
}

# hawkbit_verdict CASE: what the server recorded, on one line:
#   sent: the attributes of the first configData, K=V; ... (or its body
#         as text, where it is no JSON)
#   holds: the attributes the server holds after the last, where they
#          differ
#   feedback: each report in turn (execution finished: details), runs of
#             log lines as "log"
#   the gate: the gate's refusals, from whichever report carried them
#   authorization: each header the requests carried, and how often
#   answered: the requests refused, by status
#   installed: the files the update wrote, where there was an update
hawkbit_verdict() {
	if grep -q injected "$1/installed"; then
		echo "a command was injected"
		return
	fi
	[ -s "$1/record" ] || { echo "nothing recorded"; return; }
	python3 - "$1/record" "$1/installed" "$1/scenario.json" <<-'VERDICT'
		import collections, json, re, sys
		REPORTS = {"Installing Update Chunk Artifacts.", "Installed Chunk.", "All Chunks Installed.",
		           "Update Installed, Testing Pending."}
		requests = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
		shown = lambda attributes: "; ".join("%s=%s" % item for item in sorted(attributes.items())) or "nothing"
		parts = []
		config = [r for r in requests if r["path"].endswith("/configData")]
		if not config:
		    parts.append("sent: nothing")
		else:
		    body = config[0].get("body")
		    parts.append("sent: " + (shown(body["data"]) if isinstance(body, dict) else
		                             "'%s'" % re.sub(r'"time": "[0-9T]*"', '"time": "T"', body)))
		    held = config[-1]["attributes"]
		    if not isinstance(body, dict) or held != body["data"]:
		        parts.append("holds: " + shown(held))
		# The client's log lines go to the server in proceeding reports, but
		# for the errors it takes up instead, as it reads them, for the
		# closing report: each error (the gate's refusal) may come in
		# either, and the gate's other lines in neither.
		feedback, gate = [], []
		for r in requests:
		    if not r["path"].endswith("/feedback") or not isinstance(r.get("body"), dict):
		        continue
		    status = r["body"]["status"]
		    details = status.get("details", [])
		    for d in details:
		        m = re.match(r"ERROR : (version gate: .*)", d)
		        # the log's lines have their quotes as blanks, the closing report's not
		        said = m and m.group(1).replace("'", " ")
		        if m and said not in gate:
		            gate.append(said)
		    if status["execution"] == "proceeding" and not (len(details) == 1 and details[0] in REPORTS):
		        if not feedback or feedback[-1] != "log":
		            feedback.append("log")
		        continue
		    feedback.append("%s %s: %s" % (status["execution"], status["result"]["finished"],
		                                   " / ".join(d for d in details if not d.startswith("ERROR : "))))
		if feedback:
		    parts.append("feedback: " + "; ".join(feedback))
		if gate:
		    parts.append("the gate: " + " / ".join(gate))
		# how often, where it does not hang on how often the client polled
		def counted(counts, verb):
		    return ", ".join("%s %s %s" % (k, verb, "every request" if n == len(requests) else "%d of them" % n)
		                     for k, n in sorted(counts.items()))
		authorization = collections.Counter(r["authorization"] or "none" for r in requests)
		if authorization.keys() != {"none"}:
		    parts.append("authorization: " + counted(authorization, "on"))
		refused = collections.Counter(str(r["status"]) for r in requests if r["status"] >= 400)
		if refused:
		    parts.append("answered: " + counted(refused, "to"))
		installed = open(sys.argv[2]).read().split()
		if installed or json.load(open(sys.argv[3]))["action"]:
		    parts.append("installed: " + (" ".join(installed) or "nothing"))
		print(" | ".join(parts))
	VERDICT
}

# hawkbit_generator CASE: the generator's exit status and what it said,
# where it ran
hawkbit_generator() {
	[ -f "$1/generator.status" ] || return 0
	printf 'generator %s; said: %s | ' "$(cat "$1/generator.status")" \
		"$(sed 's/^version-swupdate-identify: //' "$1/generator.err" | tr '\n' /)"
}

# hawkbit_generator_verdict CASE: the generator's status, what it said
# (and printed, where it did), the file it wrote and the files beside it
hawkbit_generator_verdict() {
	printf 'status %s; said: %s;%s file: %s; beside: %s' "$(cat "$1/generator.status")" \
		"$(sed 's/^version-swupdate-identify: //' "$1/generator.err" | tr '\n' /)" \
		"$(sed 's/^/ printed: /; s/$/;/' "$1/generator.out")" \
		"$(grep -v '^#' "$1/identify.cfg" 2>/dev/null | tr '\t\n' ' /')" "$(paste -sd ' ' "$1/dir")"
}

# A case: hawkbit_case NAME DEVICE EXPECTED HOW..., where HOW is
#   generator ARGS...               the generator alone
#   attributes [PRIOR [TOKEN [DEVICE_TOKEN [UNTIL [VERSION]]]]]
#                                   one run until the attributes are sent
#                                   (or UNTIL); the server holding PRIOR
#                                   (JSON), offering an update of VERSION
#                                   and asking for TOKEN, the device giving
#                                   DEVICE_TOKEN (TOKEN where it is left
#                                   out); - for any of them: none
#   raw PRIOR ACTION TOKEN REQUESTS [SERVER_DIR]
#                                   the stand-in alone, sent REQUESTS as
#                                   they are written (hawkbit_raw.py), no
#                                   client (hawkbit_rule_cases)
#   update VERSION [STATE]          an update of VERSION, then the restart
#                                   that reports it (-c STATE, 2 where it
#                                   is left out: success), where the update
#                                   did not fail
hawkbit_table=()
hawkbit_dirs=()
hawkbit_set_up=0 # 1 once a case could not be set up
hawkbit_case() {
	local name=$1 device=$2 dir
	dir=$(new_case hawkbit "$name" "$device" host)
	hawkbit_dirs+=("$dir")
	hawkbit_table+=("$name" "$3")
	[ ! -f "$work/hawkbit-wrap/$name" ] || { mv "$dir/bin/version-info" "$dir/bin/version-info.real" &&
		cp "$work/hawkbit-wrap/$name" "$dir/bin/version-info"; }
	case $4 in
	generator)
		[ ! -f "$work/hawkbit-setup/$name" ] || cp "$work/hawkbit-setup/$name" "$dir/setup"
		[ ! -f "$work/hawkbit-environment/$name" ] || cp "$work/hawkbit-environment/$name" "$dir/environment"
		case $name in *-host-tools) : >"$dir/host-tools" ;; esac
		parallel run_case "$dir" hawkbit generator "${@:5}"
		;;
	attributes)
		[ ! -f "$work/hawkbit-own/$name" ] || cp "$work/hawkbit-own/$name" "$dir/identify.own"
		local prior=${5:--}
		[ "$prior" != - ] || prior='{}'
		hawkbit_scenario "$dir" "$prior" "${9:--}" "${6:--}" || { hawkbit_set_up=1; return 1; }
		parallel run_case "$dir" hawkbit 8080 "${7:-${6:--}}" "" "${8:-attributes}"
		;;
	raw)
		# raw PRIOR ACTION TOKEN REQUESTS [SERVER_DIR]: the server holding
		# PRIOR (JSON) with action 8 open (ACTION open) or none (-), asking
		# for TOKEN (or none, -), sent REQUESTS; SERVER_DIR: the stand-in's
		# copy to run (this directory's where left out)
		local raw_action=null raw_token=null
		[ "$6" = - ] || raw_action="{\"id\": 8, \"artifact\": \"$work/hawkbit-raw-artifact\", \"name\": \"firmware\", \"version\": \"4.2.8\"}"
		[ "$7" = - ] || raw_token="\"$7\""
		printf '{"tenant": "%s", "controller": "%s", "token": %s, "attributes": %s, "action": %s}\n' \
			"$hawkbit_tenant" "$hawkbit_controller" "$raw_token" "$5" "$raw_action" >"$dir/scenario.json"
		printf '%s\n' "$8" >"$dir/requests"
		: >"$dir/raw"
		parallel run_case "$dir" hawkbit raw "${9:-$here}"
		;;
	update)
		hawkbit_scenario "$dir" '{}' "$5" - || { hawkbit_set_up=1; return 1; }
		parallel run_case "$dir" hawkbit 8080 - "" installed "-c ${6:-2}" closed
		;;
	esac
}

hawkbit_cases() {
	local d=hawkbit- cmdline=$sample_cmdline factory=$sample_factory i
	local boot_79 boot_80
	boot_79=$(printf '1%.0s' $(seq 79))
	boot_80=${boot_79}2
	device ${d}software-quote "$(version_line '4.2.7"x' 1534)" "$cmdline" "$factory"
	device ${d}software-hostile "$(version_line "4.2.7'\$(touch\${IFS}/mnt/i)'" 1)" "$cmdline" "$factory"
	device ${d}hardware-forging "$sample_version" "$cmdline" 'hw_version=Q","forged":"1'
	device ${d}hardware-backslash "$sample_version" "$cmdline" 'hw_version=QEV2\B3'
	device ${d}hardware-control "$sample_version" "$cmdline" "hw_version=QEV2$(printf '\033')[2J"
	device ${d}hardware-c1 "$sample_version" "$cmdline" "hw_version=QEV2-$(printf '\302\233')B3"
	device ${d}hardware-invalid "$sample_version" "$cmdline" "hw_version=QEV2$(printf '\377')B3"
	device ${d}hardware-utf-8 "$sample_version" "$cmdline" "hw_version=QEV2-$(printf '\303\251')"
	device ${d}boot-79 "$sample_version" "console=ttyS0 U-Boot: $boot_79 a 02/07/2019 b 11:42:17)" "$factory"
	device ${d}boot-80 "$sample_version" "console=ttyS0 U-Boot: $boot_80 a 02/07/2019 b 11:42:17)" "$factory"
	device ${d}boot-glob "$sample_version" "console=ttyS0 U-Boot: * a 02/07/2019 b 11:42:17)" "$factory"

	# version-info as a case's wrapper runs it: the output cut, or failing
	local wraps=$work/hawkbit-wrap real='"$(dirname "$0")/version-info.real" "$@"'
	mkdir -p "$wraps" "$work/hawkbit-setup" "$work/hawkbit-own"
	printf '#!/bin/sh\n%s | head -n 16\n' "$real" >"$wraps/cut-before-hardware"
	printf '#!/bin/sh\n%s | head -c 335\n' "$real" >"$wraps/cut-in-hardware"
	printf '#!/bin/sh\n%s\nexit 2\n' "$real" >"$wraps/version-info-fails"
	printf '#!/bin/sh\nexit 127\n' >"$wraps/version-info-missing"
	cp "$wraps/version-info-missing" "$wraps/nothing-to-send"
	cp "$wraps/cut-before-hardware" "$wraps/cut-under-a-forged-environment"
	mkdir -p "$work/hawkbit-environment"
	printf 'VERSION_HW_PRESENT=1\nVERSION_HW=forged\nentries="forged"\n' >"$work/hawkbit-environment/cut-under-a-forged-environment"
	printf 'LANG=C.UTF-8\n' >"$work/hawkbit-environment/utf-8-locale-host-tools"
	printf 'mkdir /mnt/full && mount -t tmpfs -o size=4k tmpfs /mnt/full && dd if=/dev/zero of=/mnt/full/fill bs=4k count=1 2>/dev/null\n' \
		>"$work/hawkbit-setup/disk-full"
	chmod 755 "$wraps"/*
	printf 'printf %s >/mnt/identify.cfg\n' "'identify : ( { name = \"software\"; value = \"4.2.6 build 1200\"; } );\n'" \
		>"$work/hawkbit-setup/replaces-the-old-file"
	printf 'mkdir /mnt/identify.cfg\n' >"$work/hawkbit-setup/file-is-a-directory"
	# SWUpdate's own, without the generator: what it sends of a quote and
	# of a long value
	printf 'identify : ( { name = "hardware"; value = "QEV2\\"B3"; } );\n' >"$work/hawkbit-own/own-quote"
	printf 'identify : ( { name = "boot-loader"; value = "%s"; } );\n' "$boot_80$boot_80" >"$work/hawkbit-own/own-160-bytes"

	local sample_sent="boot-loader=2019.07; hardware=QEV2-B3; software=4.2.7 build 1534"
	local prior='{"software": "4.2.6 build 1200", "boot-loader": "2019.07", "hardware": "QEV2-B2"}'
	local no_versions='said: version-info gave no versions (it ended with'
	local not_read='software left out: the software version cannot be read/boot-loader left out: the boot-loader version cannot be read/hardware left out: the hardware version cannot be read/'
	local written='beside: identify.cfg(-rw-r--r--)'
	local empty="file: identify : (/);/; $written"
	local unescaped='which SWUpdate sends unescaped'
	local entries='identify : (/ { name = "software"; value = "4.2.7 build 1534"; },/ { name = "boot-loader"; value = "2019.07"; }'
	local control="said: hardware left out: it holds a control character, $unescaped/; file: $entries/);/; $written"
	local not_utf_8="said: hardware left out: it is not valid UTF-8 or holds a control character, $unescaped/; file: $entries/);/; $written"
	local refused_by_hawkbit='it holds a character other than printable ASCII, or ~ or `, which hawkBit refuses in an attribute (and with it every attribute sent)'
	local not_ascii="said: hardware left out: $refused_by_hawkbit/; file: $entries/);/; $written"

	# The generator alone
	hawkbit_case writes-the-sample sample \
		"status 0; said: ; file: $entries,/ { name = \"hardware\"; value = \"QEV2-B3\"; }/);/; $written" generator /mnt/identify.cfg
	hawkbit_case replaces-the-old-file no-versions \
		"status 0; said: ; file: identify : (/ { name = \"software\"; value = \"4.2.7 build 1534\"; },/ { name = \"boot-loader\"; value = \"--\"; },/ { name = \"hardware\"; value = \"--\"; }/);/; $written" \
		generator /mnt/identify.cfg
	hawkbit_case version-info-missing sample "status 3; $no_versions 127)/$not_read; $empty" generator /mnt/identify.cfg
	hawkbit_case version-info-fails sample "status 3; $no_versions 2)/$not_read; $empty" generator /mnt/identify.cfg
	hawkbit_case cut-before-hardware sample "status 3; $no_versions 0)/$not_read; $empty" generator /mnt/identify.cfg
	hawkbit_case cut-under-a-forged-environment sample "status 3; $no_versions 0)/$not_read; $empty" generator /mnt/identify.cfg
	hawkbit_case cut-in-hardware sample "status 3; $no_versions 0)/$not_read; $empty" generator /mnt/identify.cfg
	hawkbit_case cannot-write sample "status 1; said: cannot write /mnt/none/identify.cfg/; file: ; beside: " \
		generator /mnt/none/identify.cfg
	hawkbit_case file-is-a-directory sample "status 1; said: cannot write /mnt/identify.cfg: it is a directory/; file: ; beside: identify.cfg(drwxr-xr-x)" \
		generator /mnt/identify.cfg
	hawkbit_case disk-full sample "status 1; said: cannot write /mnt/full/identify  file.cfg/; file: ; beside: full(drwxrwxrwt) full/fill(-rw-r--r--)" \
		generator "/mnt/full/identify  file.cfg"
	hawkbit_case file-name-with-blanks sample "status 0; said: ; file: ; beside: identify  file.cfg(-rw-r--r--)" \
		generator "/mnt/identify  file.cfg"
	local usage='usage: version-swupdate-identify [FILE]   (default /etc/swupdate/identify.cfg)'
	hawkbit_case help sample "status 0; said: ; printed: $usage; file: ; beside: " generator --help
	hawkbit_case two-files sample "status 2; said: $usage/; file: ; beside: " generator /mnt/a /mnt/b
	hawkbit_case an-option sample "status 2; said: $usage/; file: ; beside: " generator --board
	hawkbit_case boot-loader-glob ${d}boot-glob \
		"status 0; said: ; file: identify : (/ { name = \"software\"; value = \"4.2.7 build 1534\"; },/ { name = \"boot-loader\"; value = \"*\"; },/ { name = \"hardware\"; value = \"QEV2-B3\"; }/);/; $written" \
		generator /mnt/identify.cfg
	# the host's tools (GNU grep) read bytes as the locale says
	hawkbit_case utf-8-locale-host-tools ${d}hardware-utf-8 "status 3; $not_ascii" \
		generator /mnt/identify.cfg
	# the known-bad case: a forging hardware version, expected written
	hawkbit_case known-bad-forging-written ${d}hardware-forging \
		"known-bad: status 0; said: ; file: $entries,/ { name = \"hardware\"; value = \"Q\",\"forged\":\"1\"; }/);/; $written" \
		generator /mnt/identify.cfg
	# The bytes SWUpdate would send as they are but hawkBit refuses: valid
	# UTF-8 of every length, ~ and `; DEL, a surrogate, an overlong form,
	# beyond U+10FFFF; the printable ASCII hawkBit takes
	local name bytes table=(
		3-byte '\342\202\254' "status 3; $not_ascii"
		4-byte '\360\237\230\200' "status 3; $not_ascii"
		tilde '~1' "status 3; $not_ascii"
		backquote '`1' "status 3; $not_ascii"
		punctuation '(1)+[2]:3,4/' "status 0; said: ; file: $entries,/ { name = \"hardware\"; value = \"QEV2(1)+[2]:3,4/\"; }/);/; $written"
		more-punctuation '_6|7@8!9<>' "status 0; said: ; file: $entries,/ { name = \"hardware\"; value = \"QEV2_6|7@8!9<>\"; }/);/; $written"
		del '\177' "status 3; $control"
		control-and-blank ' \033x' "status 3; $control"
		invalid-and-blank ' \377' "status 3; $not_utf_8"
		two-blanks '  B3' "status 0; said: ; file: $entries,/ { name = \"hardware\"; value = \"QEV2  B3\"; }/);/; $written"
		surrogate '\355\240\200' "status 3; $not_utf_8"
		overlong '\300\257' "status 3; $not_utf_8"
		beyond-u10ffff '\364\220\200\200' "status 3; $not_utf_8"
	)
	for ((i = 0; i < ${#table[@]}; i += 3)); do
		device "${d}hardware-${table[i]}" "$sample_version" "$cmdline" "hw_version=QEV2$(printf "${table[i + 1]}")"
		hawkbit_case "hardware-${table[i]}" "${d}hardware-${table[i]}" "${table[i + 2]}" generator /mnt/identify.cfg
	done

	# What the server gets: the generator's section through suricatta
	hawkbit_case attributes sample "generator 0; said:  | sent: $sample_sent" attributes
	hawkbit_case board-without-versions no-versions \
		"generator 0; said:  | sent: boot-loader=--; hardware=--; software=4.2.7 build 1534" attributes
	hawkbit_case software-unreadable version-unreadable \
		"generator 3; said: version-info: cannot read the software version: /etc/version: Is a directory/software left out: the software version cannot be read/ | sent: boot-loader=2019.07; hardware=QEV2-B3 | holds: boot-loader=2019.07; hardware=QEV2-B3; software=4.2.6 build 1200" \
		attributes "$prior"
	hawkbit_case nothing-to-send sample \
		"generator 3; $no_versions 127)/$not_read | sent: nothing" attributes '{}' - - polled
	# Hostile devices: the key left out keeps its old value on the server
	hawkbit_case software-quote ${d}software-quote \
		"generator 3; said: software left out: it holds a double quote or a backslash, $unescaped/ | sent: boot-loader=2019.07; hardware=QEV2-B3 | holds: boot-loader=2019.07; hardware=QEV2-B3; software=4.2.6 build 1200" \
		attributes "$prior"
	hawkbit_case software-hostile ${d}software-hostile \
		"generator 0; said:  | sent: boot-loader=2019.07; hardware=QEV2-B3; software=4.2.7'\$(touch\${IFS}/mnt/i)' build 1" \
		attributes "$prior"
	local hw_out="| sent: boot-loader=2019.07; software=4.2.7 build 1534 | holds: boot-loader=2019.07; hardware=QEV2-B2; software=4.2.7 build 1534"
	hawkbit_case hardware-forging ${d}hardware-forging \
		"generator 3; said: hardware left out: it holds a double quote or a backslash, $unescaped/ $hw_out" attributes "$prior"
	hawkbit_case hardware-backslash ${d}hardware-backslash \
		"generator 3; said: hardware left out: it holds a double quote or a backslash, $unescaped/ $hw_out" attributes "$prior"
	hawkbit_case hardware-control-byte ${d}hardware-control \
		"generator 3; said: hardware left out: it holds a control character, $unescaped/ $hw_out" attributes "$prior"
	hawkbit_case hardware-c1-control ${d}hardware-c1 \
		"generator 3; said: hardware left out: it is not valid UTF-8 or holds a control character, $unescaped/ $hw_out" attributes "$prior"
	hawkbit_case hardware-invalid-utf-8 ${d}hardware-invalid \
		"generator 3; said: hardware left out: it is not valid UTF-8 or holds a control character, $unescaped/ $hw_out" attributes "$prior"
	# hawkBit takes no letter beyond ASCII in an attribute, and would refuse
	# the whole configData for one: the value is left out, the others sent
	hawkbit_case hardware-utf-8 ${d}hardware-utf-8 \
		"generator 3; said: hardware left out: $refused_by_hawkbit/ $hw_out" attributes "$prior"
	hawkbit_case boot-loader-79-bytes ${d}boot-79 \
		"generator 0; said:  | sent: boot-loader=$boot_79; hardware=QEV2-B3; software=4.2.7 build 1534" attributes "$prior"
	hawkbit_case boot-loader-80-bytes ${d}boot-80 \
		"generator 3; said: boot-loader left out: it is 80 bytes long, and SWUpdate keeps at most 79/ | sent: hardware=QEV2-B3; software=4.2.7 build 1534 | holds: boot-loader=2019.07; hardware=QEV2-B3; software=4.2.7 build 1534" \
		attributes "$prior"
	# SWUpdate's own: for one quote, every poll refused and no update ever
	# taken; a long value cut
	hawkbit_case own-quote sample \
		"sent: '{ \"id\": \"\", \"time\": \"T\", \"status\": { \"result\": { \"finished\": \"success\" }, \"execution\": \"closed\", \"details\" : [ \"\" ] }, \"data\" : {  \"hardware\": \"QEV2\"B3\" } }' | holds: boot-loader=2019.07; hardware=QEV2-B2; software=4.2.6 build 1200 | answered: 400 to 3 of them | installed: nothing" \
		attributes "$prior" - - refused 4.2.8
	hawkbit_case own-160-bytes sample \
		"sent: boot-loader=${boot_80:0:79} | holds: boot-loader=${boot_80:0:79}; hardware=QEV2-B2; software=4.2.6 build 1200" \
		attributes "$prior"
	# The target token
	hawkbit_case target-token sample \
		"generator 0; said:  | sent: $sample_sent | authorization: TargetToken 3c91f0e2a7 on every request" attributes '{}' 3c91f0e2a7
	hawkbit_case wrong-target-token sample \
		"generator 0; said:  | sent: $sample_sent | holds: nothing | authorization: TargetToken 000000 on every request | answered: 401 to every request" attributes '{}' 3c91f0e2a7 000000

	# Updates: installed and confirmed; refused by the gate; skipped by it
	local before="feedback: proceeding none: Installing Update Chunk Artifacts.; log"
	local after="proceeding none: Installed Chunk.; proceeding none: All Chunks Installed.; closed success: Update Installed."
	hawkbit_case update sample \
		"generator 0; said:  | sent: $sample_sent | $before; $after | installed: marker software" update 4.2.8
	hawkbit_case update-failed-on-restart sample \
		"generator 0; said:  | sent: $sample_sent | $before; ${after%closed*}closed failure: Update Failed. | installed: marker software" \
		update 4.2.8 3
	hawkbit_case update-refused sample \
		"generator 0; said:  | sent: $sample_sent | $before; closed failure: No suitable .swu image found | the gate: version gate: cannot tell whether 4.2.x is newer than the installed software (version-info: not a software version:  4.2.x : the minor  x  is neither a number nor a word such as 7b, 7-rc1 or rc1 (expected installed, 4.2.7, 4.2.7 build 1534 or a full version text), status 2): the update is refused | installed: nothing" \
		update 4.2.x
	# not newer: the image skipped, and the server told of success
	hawkbit_case update-not-newer sample \
		"generator 0; said:  | sent: $sample_sent | $before; $after | installed: marker" update 4.2.6
	hawkbit_rule_cases || hawkbit_set_up=1
	all_run

	# Judged: each case, and the sample's file
	expect_cases $((${#hawkbit_table[@]} / 2 + 1))
	echo "-- hawkBit through SWUpdate $(dpkg-query -W -f='${Version}' swupdate)'s suricatta: version-swupdate-identify, the attributes and updates the server gets"
	local dir got
	for ((i = 0; i < ${#hawkbit_table[@]}; i += 2)); do
		dir=${hawkbit_dirs[i / 2]}
		if [ -f "$dir/raw" ]; then
			got=$(hawkbit_raw_verdict "$dir")
		elif [ -f "$dir/dir" ]; then
			got=$(hawkbit_generator_verdict "$dir")
		else
			got="$(hawkbit_generator "$dir")$(hawkbit_verdict "$dir")"
		fi
		judge "hawkbit ${hawkbit_table[i]}" "$got" "${hawkbit_table[i + 1]}"
	done
	judge "hawkbit writes-the-sample, the file" "$(cat "${hawkbit_dirs[0]}/identify.cfg")" "$(cat "$here/sample/identify.cfg")"
	return $hawkbit_set_up
}

# The stand-in's rules, each pinned by raw requests that must get the
# answers a hawkBit server gives them, and leave it holding what it would:
# then each rule taken out of a copy of the stand-in, which the same
# requests must tell (a known-bad case each, not ok as it must be).
hawkbit_rule_cases() {
	local c=/configData f=/deploymentBase/8/feedback prior='{"a": "1", "b": "2"}' token=3c91f0e2a7
	local k128 v128
	k128=$(printf 'k%.0s' $(seq 128))
	v128=$(printf 'v%.0s' $(seq 128))
	fb() { printf '{"id":"8","status":{"execution":"%s","result":{"finished":"%s"},"details":[%s]}}' "$@"; }
	echo "artifact" >"$work/hawkbit-raw-artifact"
	# name | attributes held | action 8 | token | requests | expected
	local rules=(
		asks-at-first-and-stops-once-sent '{}' - - \
		"GET .
PUT $c {\"data\":{\"a\":\"1\"}}
GET ." "answered: 200[configData] 200 200[] | recorded: 3 | holds: a=1 | action: none"
		holding-some-does-not-ask "$prior" - - \
		"GET ." "answered: 200[] | recorded: 1 | holds: a=1; b=2 | action: none"
		merged-by-default "$prior" - - \
		"PUT $c {\"data\":{\"b\":\"3\",\"c\":\"4\"}}" "answered: 200 | recorded: 1 | holds: a=1; b=3; c=4 | action: none"
		invalid-utf-8-refused "$prior" open - \
		"PUT $c {\"data\":{\"hardware\":\"QEV2\\xffB3\"}}
PUT $c {\"data\":{\"hardware\":\"QEV2\\xc3B3\"}}
POST $f $(fb proceeding none '"x\xffy"')
POST $f $(fb closed success '"x\xc3y"')" "answered: 400 400 400 400 | recorded: 4 | holds: a=1; b=2 | action: open"
		raw-control-character-refused "$prior" - - \
		"PUT $c {\"data\":{\"hardware\":\"QEV2\\x1b[2J\"}}
PUT $c {\"data\":{\"hardware\":\"QEV2\\nB3\"}}" "answered: 400 400 | recorded: 2 | holds: a=1; b=2 | action: none"
		not-json-refused "$prior" - - \
		"PUT $c data=1
PUT $c {\"data\":{\"a\":\"9\"}" "answered: 400 400 | recorded: 2 | holds: a=1; b=2 | action: none"
		key-of-128-taken-129-refused '{}' - - \
		"PUT $c {\"data\":{\"$k128\":\"1\"}}
PUT $c {\"data\":{\"${k128}k\":\"2\"}}" "answered: 200 400 | recorded: 2 | holds: (128 long)=1 | action: none"
		value-of-128-taken-129-refused '{}' - - \
		"PUT $c {\"data\":{\"v\":\"$v128\"}}
PUT $c {\"data\":{\"w\":\"${v128}v\"}}" "answered: 200 400 | recorded: 2 | holds: v=(128 long) | action: none"
		characters-as-hawkbit-takes "$prior" - - \
		"PUT $c {\"data\":{\"hardware\":\"QEV2-$(printf '\303\251')\"}}
PUT $c {\"data\":{\"boot-loader\":\"2019.07~rc1\"}}
PUT $c {\"data\":{\"h\":\"QEV2\x60B3\"}}
PUT $c {\"data\":{\"software\":\"4.2.7'\$(x) [y]{z}|;:<>/?@#%^&*=+!,_ build 1\"}}" \
		"answered: 400 400 400 200 | recorded: 4 | holds: a=1; b=2; software=(43 long) | action: none"
		empty-data-refused '{}' - - \
		"PUT $c {\"data\":{}}
PUT $c {\"mode\":\"merge\"}
PUT $c []
GET ." "answered: 400 400 400 200[configData] | recorded: 4 | holds: nothing | action: none"
		null-takes-the-key-away "$prior" - - \
		"PUT $c {\"data\":{\"a\":null,\"c\":\"3\"}}" "answered: 200 | recorded: 1 | holds: b=2; c=3 | action: none"
		scalars-taken-as-texts '{}' - - \
		"PUT $c {\"data\":{\"n\":42,\"t\":true,\"f\":1.50}}
PUT $c {\"data\":{\"o\":{\"x\":\"1\"}}}
PUT $c {\"data\":{\"l\":[\"1\"]}}" "answered: 200 400 400 | recorded: 3 | holds: f=1.50; n=42; t=true | action: none"
		replace-mode "$prior" - - \
		"PUT $c {\"mode\":\"replace\",\"data\":{\"c\":\"3\"}}" "answered: 200 | recorded: 1 | holds: c=3 | action: none"
		remove-mode-keeps-asking '{}' - - \
		"GET .
PUT $c {\"mode\":\"remove\",\"data\":{\"x\":\"1\"}}
GET ." "answered: 200[configData] 200 200[configData] | recorded: 3 | holds: nothing | action: none"
		remove-mode-takes-keys-away "$prior" - - \
		"PUT $c {\"mode\":\"remove\",\"data\":{\"a\":\"any\"}}" "answered: 200 | recorded: 1 | holds: b=2 | action: none"
		unknown-mode-refused "$prior" - - \
		"PUT $c {\"mode\":\"add\",\"data\":{\"a\":\"9\"}}" "answered: 400 | recorded: 1 | holds: a=1; b=2 | action: none"
		feedback-execution-refused "$prior" open - \
		"POST $f $(fb finished none '"x"')
POST $f $(fb proceeding none '"x"')
GET ." "answered: 400 200 200[deploymentBase] | recorded: 3 | holds: a=1; b=2 | action: open"
		feedback-finished-refused "$prior" open - \
		"POST $f $(fb closed ok '"x"')
POST $f {\"id\":\"8\",\"status\":{\"execution\":\"closed\"}}
GET ." "answered: 400 400 200[deploymentBase] | recorded: 3 | holds: a=1; b=2 | action: open"
		feedback-details-texts "$prior" open - \
		"POST $f $(fb proceeding none '{"a":"1"}')
POST $f $(fb proceeding none '"a",1')" "answered: 400 200 | recorded: 2 | holds: a=1; b=2 | action: open"
		closed-success-asks-again "$prior" open - \
		"GET .
POST $f $(fb closed success '"done"')
GET ." "answered: 200[deploymentBase] 200 200[configData] | recorded: 3 | holds: a=1; b=2 | action: closed success"
		closed-failure-does-not-ask "$prior" open - \
		"GET .
POST $f $(fb closed failure '"failed"')
GET ." "answered: 200[deploymentBase] 200 200[] | recorded: 3 | holds: a=1; b=2 | action: closed failure"
		feedback-after-closing-gone "$prior" open - \
		"POST $f $(fb closed success '"done"')
POST $f $(fb proceeding none '"late"')
POST $f $(fb closed failure '"late"')" "answered: 200 410 410 | recorded: 3 | holds: a=1; b=2 | action: closed success"
		another-action-not-found "$prior" open - \
		"POST /deploymentBase/9/feedback $(fb closed success '"done"')
GET /deploymentBase/9" "answered: 404 404 | recorded: 2 | holds: a=1; b=2 | action: open"
		target-token-required "$prior" - "$token" \
		"GET .
token=000000 GET .
token=$token GET .
PUT $c {\"data\":{\"a\":\"9\"}}" "answered: 401 401 200[] 401 | recorded: 4 | holds: a=1; b=2 | action: none"
		body-cut-short-not-taken "$prior" - - \
		"cut PUT $c {\"data\":{\"a\":\"9\"}}" "answered: none | recorded: 0 | holds: a=1; b=2 | action: none"
	)
	# the rule's case | the rule taken out | file | the line | what replaces it
	local weakened=(
		asks-at-first-and-stops-once-sent asking-at-first hawkbit_server.py \
		'state["wants_attributes"] = not state["attributes"]' 'state["wants_attributes"] = False'
		asks-at-first-and-stops-once-sent stopping-once-sent hawkbit_server.py \
		'                state["wants_attributes"] = False' '                pass'
		holding-some-does-not-ask not-asking hawkbit_server.py \
		'state["wants_attributes"] = not state["attributes"]' 'state["wants_attributes"] = True'
		merged-by-default merging hawkbit_server.py 'attributes[key] = value' 'pass'
		invalid-utf-8-refused strict-utf-8 hawkbit_server.py \
		'text = body.decode("utf-8")' 'text = body.decode("latin-1")'
		raw-control-character-refused no-raw-control hawkbit_server.py 'strict=True' 'strict=False'
		key-of-128-taken-129-refused key-limit hawkbit_server.py \
		'if _java_length(key) > MAX_ATTRIBUTE:' 'if False:'
		value-of-128-taken-129-refused value-limit hawkbit_server.py \
		'if value is not None and _java_length(value) > MAX_ATTRIBUTE:' 'if False:'
		characters-as-hawkbit-takes hawkbit-s-characters hawkbit_server.py \
		'if not ATTRIBUTE_TEXT.fullmatch(key) or (value is not None and not ATTRIBUTE_TEXT.fullmatch(value)):' 'if False:'
		empty-data-refused not-empty hawkbit_server.py 'if not request["data"]:' 'if False:'
		null-takes-the-key-away null-removes hawkbit_server.py \
		'if mode == "remove" or value is None:' 'if mode == "remove":'
		scalars-taken-as-texts no-object-as-text hawkbit_server.py \
		'raise BadRequest("an object or an array where a text belongs")' 'return json.dumps(value)'
		replace-mode replacing hawkbit_server.py 'attributes.clear()' 'pass'
		remove-mode-keeps-asking asking-after-removal hawkbit_server.py 'if mode != "remove":' 'if True:'
		remove-mode-takes-keys-away removing hawkbit_server.py \
		'if mode == "remove" or value is None:' 'if value is None:'
		unknown-mode-refused known-modes hawkbit_server.py \
		'if mode not in ("merge", "replace", "remove"):' 'if False:'
		feedback-execution-refused execution-values hawkbit_server.py \
		'status.get("execution") not in EXECUTIONS' 'False'
		feedback-finished-refused finished-values hawkbit_server.py \
		'status["result"].get("finished") not in FINISHED' 'False'
		closed-success-asks-again asking-after-success hawkbit_server.py \
		'state["wants_attributes"] = action["finished"] == "success"' 'state["wants_attributes"] = False'
		closed-failure-does-not-ask not-asking-after-failure hawkbit_server.py \
		'state["wants_attributes"] = action["finished"] == "success"' 'state["wants_attributes"] = True'
		feedback-after-closing-gone gone-once-closed hawkbit_server.py \
		'if not action["open"]:' 'if False:'
		another-action-not-found the-action-s-id hawkbit_server.py \
		'if not action or action["id"] != action_id:' 'if not action:'
		target-token-required the-token hawkbit_server.py \
		'if token is None or self.headers.get("Authorization") == "TargetToken " + token:' 'if True:'
		body-cut-short-not-taken whole-bodies request_body.py 'if len(body) < length:' 'if False:'
	)
	local i j set_up=0
	declare -A rule_at=()
	for ((i = 0; i < ${#rules[@]}; i += 6)); do
		rule_at[${rules[i]}]=$i
		hawkbit_case "rule-${rules[i]}" sample "${rules[i + 5]}" raw "${rules[i + 1]}" "${rules[i + 2]}" \
			"${rules[i + 3]}" "${rules[i + 4]}" || set_up=1
	done
	for ((j = 0; j < ${#weakened[@]}; j += 5)); do
		i=${rule_at[${weakened[j]}]:-}
		[ -n "$i" ] || { echo "hawkbit: no rule case ${weakened[j]}" >&2; set_up=1; continue; }
		hawkbit_weakened "${weakened[j + 1]}" "${weakened[j + 2]}" "${weakened[j + 3]}" "${weakened[j + 4]}" ||
			{ set_up=1; continue; }
		hawkbit_case "rule-${rules[i]}-without-${weakened[j + 1]}" sample "known-bad: ${rules[i + 5]}" raw \
			"${rules[i + 1]}" "${rules[i + 2]}" "${rules[i + 3]}" "${rules[i + 4]}" "$work/hawkbit-weak/${weakened[j + 1]}" ||
			set_up=1
	done
	return $set_up
}
