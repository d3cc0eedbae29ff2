#!/usr/bin/env python3
"""The smallest stand-in for a Mender server that a client talks to:
it authenticates every device, records each inventory it is sent (one JSON
line per submission in RECORD) and has no deployment for anyone.

usage: mender_server.py PORT RECORD
Serves on 127.0.0.1:PORT until it is ended.
"""
import base64
import http.server
import json
import sys


def _jwt():
    part = lambda obj: base64.urlsafe_b64encode(json.dumps(obj).encode()).rstrip(b"=").decode()
    return ".".join([part({"alg": "RS256", "typ": "JWT"}), part({"sub": "device", "mender.device": True}), "c2ln"])


class Server(http.server.BaseHTTPRequestHandler):
    def _body(self):
        if self.headers.get("Transfer-Encoding", "").lower() != "chunked":
            return self.rfile.read(int(self.headers.get("Content-Length", 0)))
        body = b""
        while True:
            size = int(self.rfile.readline().split(b";")[0], 16)
            chunk = self.rfile.read(size + 2)[:size]  # and its CRLF
            if size == 0:
                return body
            body += chunk

    def _reply(self, status, body=b"", kind="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _inventory(self):
        attributes = json.loads(self._body())
        with open(sys.argv[2], "a", encoding="utf-8") as record:
            record.write(json.dumps(attributes, sort_keys=True) + "\n")
        self._reply(200)

    def do_POST(self):
        if self.path.endswith("/authentication/auth_requests"):
            self._body()
            self._reply(200, _jwt().encode(), "application/jwt")
        elif "/deployments/device/deployments/next" in self.path:
            self._body()
            self._reply(204)
        else:
            self._body()
            self._reply(404)

    def do_GET(self):
        self._reply(204 if "/deployments/device/deployments/next" in self.path else 404)

    do_PUT = do_PATCH = lambda self: self._inventory() if self.path.endswith("/inventory/device/attributes") else self._reply(404)

    def log_message(self, *_):
        pass


if __name__ == "__main__":
    http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Server).serve_forever()
