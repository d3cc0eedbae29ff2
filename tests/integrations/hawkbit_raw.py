#!/usr/bin/env python3
"""Sends the hawkBit stand-in requests as they are written, byte for byte,
one connection each, and prints what it answered to each, one word a line:
the status, and for a poll the links it offered in brackets
(200[configData,deploymentBase]); "none" where it answered nothing.

usage: hawkbit_raw.py PORT BASE REQUESTS
BASE is the controller's path (/TENANT/controller/v1/ID). REQUESTS holds
one request a line: [cut] [token=TOKEN] METHOD PATH [BODY]
  PATH   below BASE ("." for BASE itself, the poll)
  BODY   the body, with Python's bytes escapes (\\xff, \\n, \\\\)
  cut    the body announced whole but sent only in part, then the
         connection closed
  token  "Authorization: TargetToken TOKEN"
"""
import codecs
import json
import socket
import sys


def send(port, base, line):
    words = line.split(" ")
    cut = words[0] == "cut"
    if cut:
        words.pop(0)
    headers = []
    if words[0].startswith("token="):
        headers.append("Authorization: TargetToken " + words.pop(0)[len("token="):])
    method, path = words[0], words[1]
    body = codecs.escape_decode(" ".join(words[2:]).encode())[0]
    target = base if path == "." else base + path
    head = "%s %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n" % (method, target, port)
    for header in headers:
        head += header + "\r\n"
    if method in ("PUT", "POST"):
        head += "Content-Type: application/json\r\nContent-Length: %d\r\n" % (len(body) + (16 if cut else 0))
    with socket.create_connection(("127.0.0.1", port), timeout=20) as connection:
        connection.sendall(head.encode() + b"\r\n" + body)
        if cut:
            connection.shutdown(socket.SHUT_WR)
        answer = b""
        while True:
            try:
                data = connection.recv(65536)
            except ConnectionError:
                break
            if not data:
                break
            answer += data
    if not answer:
        return "none"
    status_line, _, rest = answer.partition(b"\r\n")
    status = status_line.split()[1].decode()
    if method == "GET" and path == "." and status == "200":
        payload = json.loads(rest.partition(b"\r\n\r\n")[2])
        return "%s[%s]" % (status, ",".join(sorted(payload.get("_links", {}))))
    return status


def main():
    port, base = int(sys.argv[1]), sys.argv[2]
    for line in open(sys.argv[3], encoding="utf-8").read().splitlines():
        if line:
            print(send(port, base, line), flush=True)


if __name__ == "__main__":
    main()
