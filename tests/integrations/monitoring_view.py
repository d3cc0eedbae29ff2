#!/usr/bin/env python3
"""What the monitoring systems' other sides received, as one line each, for
the monitoring cases to judge (tests/integrations/monitoring.sh).

Every text is shown byte for byte: printable ASCII as it is, a backslash as
\\\\, every other byte as \\xHH, so that a verdict is one line and two
texts that differ in a byte never look alike.

  monitoring_view.py shown                 stdin's bytes, shown
  monitoring_view.py snmp FILE             the objects of snmpget or
                                           snmpwalk -On -Ox output:
                                           OID=VALUE, a line each
  monitoring_view.py lldp-keyvalue FILE    the LLDP-MED inventory of the
                                           neighbour in lldpcli -f keyvalue
                                           output: KEY=VALUE
  monitoring_view.py lldp-json FILE        the same of lldpcli -f json
  monitoring_view.py metric FILE NAME      the labels of the metric NAME in
                                           a text exposition: KEY=VALUE,
                                           unescaped, then shown
  monitoring_view.py series FILE DEVICE    the labels of the series of a
                                           Prometheus query answer whose
                                           label device is DEVICE
  monitoring_view.py zabbix FILE           zabbix_agentd -t output: the
                                           value, or the refusal
"""
import json
import re
import sys


def shown(data: bytes) -> str:
    out = []
    for b in data:
        if b == 0x5C:
            out.append("\\\\")
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append("\\x%02x" % b)
    return "".join(out)


def text(value: str) -> str:
    return shown(value.encode("utf-8", "surrogateescape"))


def snmp(path):
    """OID = TYPE: VALUE lines; a Hex-STRING runs on over the lines that
    follow it. Anything else the tool printed (an error) is kept."""
    objects = []
    with open(path, "rb") as f:
        lines = f.read().decode("ascii", "surrogateescape").split("\n")
    for line in lines:
        m = re.match(r"^(\.[0-9.]+) = (.*)$", line)
        if m:
            objects.append([m.group(1), m.group(2)])
        elif objects and re.match(r"^([0-9A-F]{2} )+$", line) and objects[-1][1].startswith("Hex-STRING:"):
            objects[-1][1] += " " + line
        elif line.strip():
            objects.append(["said", line.strip()])
    for oid, value in objects:
        if value.startswith("Hex-STRING:"):
            value = shown(bytes(int(x, 16) for x in value[len("Hex-STRING:"):].split()))
        elif value == '""':
            value = ""
        else:
            value = text(value)
        print("%s=%s" % (oid, value))


def lldp_keyvalue(path):
    with open(path, "rb") as f:
        for line in f.read().split(b"\n"):
            m = re.match(rb"^lldp\.[^.]+\.lldp-med\.inventory\.([a-z]+)=(.*)$", line)
            if m:
                print("%s=%s" % (m.group(1).decode(), shown(m.group(2))))


def lldp_json(path):
    with open(path, "rb") as f:
        answer = json.loads(f.read().decode("utf-8", "surrogateescape"))
    interfaces = answer.get("lldp", {}).get("interface", {})
    if isinstance(interfaces, dict):
        interfaces = [interfaces]
    for entry in interfaces:
        for _, interface in entry.items():
            inventory = interface.get("lldp-med", {}).get("inventory", {})
            for key, value in inventory.items():
                print("%s=%s" % (key, text(value)))


def unescape(value: str) -> str:
    return re.sub(r'\\(.)', lambda m: "\n" if m.group(1) == "n" else m.group(1), value)


def metric(path, name):
    with open(path, "rb") as f:
        exposition = f.read().decode("utf-8", "surrogateescape")
    found = 0
    for line in exposition.split("\n"):
        m = re.match(r"^" + re.escape(name) + r"\{(.*)\} (\S+)$", line)
        if not m:
            continue
        found += 1
        for key, value in re.findall(r'([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\]|\\.)*)"', m.group(1)):
            print("%s=%s" % (key, text(unescape(value))))
        print("value %s" % m.group(2))
    if found != 1:
        print("%d series %s" % (found, name))


def series(path, device):
    with open(path, "rb") as f:
        answer = json.loads(f.read().decode("utf-8", "surrogateescape"))
    found = [r for r in answer["data"]["result"] if r["metric"].get("device") == device]
    for result in found:
        for key, value in sorted(result["metric"].items()):
            if key not in ("__name__", "device", "instance", "job"):
                print("%s=%s" % (key, text(value)))
        print("value %s" % result["value"][1])
    if len(found) != 1:
        print("%d series" % len(found))


def zabbix(path):
    with open(path, "rb") as f:
        said = f.read()
    m = re.match(rb"^.*? +\[t\|(.*)\]\n?$", said, re.S)
    if m:
        print(shown(m.group(1)))
        return
    m = re.match(rb"^.*? +\[m\|ZBX_NOTSUPPORTED\] \[(.*)\]\n?$", said, re.S)
    print("refused: " + shown(m.group(1)) if m else "said: " + shown(said))


def main():
    command = sys.argv[1]
    if command == "shown":
        print(shown(sys.stdin.buffer.read()))
    elif command == "snmp":
        snmp(sys.argv[2])
    elif command == "lldp-keyvalue":
        lldp_keyvalue(sys.argv[2])
    elif command == "lldp-json":
        lldp_json(sys.argv[2])
    elif command == "metric":
        metric(sys.argv[2], sys.argv[3])
    elif command == "series":
        series(sys.argv[2], sys.argv[3])
    elif command == "zabbix":
        zabbix(sys.argv[2])
    else:
        sys.exit("monitoring_view.py: no command " + command)


main()
