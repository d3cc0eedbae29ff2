#!/bin/sh
# Start-up: the instructions of whole processes, counted by callgrind, which
# counts the same for the same binary and inputs however busy the machine
# is: `version-info version` beside a minimal C client of the library that
# prints the same, both on the sample device.
# usage: startup.sh BUILD_DIR
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
device=$(cd "$here/../examples/device" && pwd)
redirect=$build/tests/support/libdevice_root.so

instructions() { # instructions PROGRAM ARGS...: the process's total
	log=$(mktemp)
	VERSION_DEVICE_ROOT=$device LD_PRELOAD=$redirect valgrind --tool=callgrind \
		--callgrind-out-file=/dev/null "$@" >/dev/null 2>"$log"
	sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log"
	rm -f "$log"
}

client=$(instructions "$build/bench/bench_startup_client")
tool=$(instructions "$build/tools/version-info" version)
echo "start-up, whole process (callgrind instructions):"
printf '  %-32s %10s\n' "minimal C client" "$client" "version-info version" "$tool"
awk -v t="$tool" -v c="$client" 'BEGIN { printf "  version-info / client: %.2f (goal: at most 1.50)\n", t / c }'
