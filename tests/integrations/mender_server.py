#!/usr/bin/env python3
"""The smallest stand-in for a Mender server that a client talks to:
it authenticates every device and records, one JSON line each in RECORD,
every inventory it is sent ({"inventory": [...]}) and, with an ARTIFACT, the
one deployment it offers: each status the device reports ({"status": ...})
and the deployment log it uploads ({"log": [messages]}). Without an
ARTIFACT it has no deployment for anyone.

usage: mender_server.py PORT RECORD [NAME.mender]  (the artifact NAME)
Serves on 127.0.0.1:PORT until it is ended.
"""
import base64
import http.server
import json
import os
import sys
import threading

from request_body import Handler, request_body

DEPLOYMENT = "deployment-1"
offered = threading.Event()


def _jwt():
    part = lambda obj: base64.urlsafe_b64encode(json.dumps(obj).encode()).rstrip(b"=").decode()
    return ".".join([part({"alg": "RS256", "typ": "JWT"}), part({"sub": "device", "mender.device": True}), "c2ln"])


def _record(entry):
    with open(sys.argv[2], "a", encoding="utf-8") as record:
        record.write(json.dumps(entry, sort_keys=True) + "\n")


class Server(Handler):
    def _body(self):
        return request_body(self)

    def _reply(self, status, body=b"", kind="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _next(self):
        """The deployment, once, to a device that asks for one: for the
        device type it names, as a server does that has found the artifact
        compatible."""
        body = self._body()
        if len(sys.argv) < 4 or offered.is_set():
            return self._reply(204)
        offered.set()
        host = self.headers.get("Host")
        self._reply(200, json.dumps({
            "id": DEPLOYMENT,
            "artifact": {
                "artifact_name": os.path.basename(sys.argv[3]).removesuffix(".mender"),
                "source": {"uri": f"http://{host}/artifact", "expire": "2099-01-01T00:00:00Z"},
                "device_types_compatible": [json.loads(body or b"{}").get("device_provides", {}).get("device_type", "")],
            },
        }).encode())

    def _put(self):
        body = self._body()
        if self.path.endswith("/inventory/device/attributes"):
            _record({"inventory": json.loads(body)})
            return self._reply(200)
        if self.path.endswith(f"/deployments/{DEPLOYMENT}/status"):
            _record({"status": json.loads(body)["status"]})
        elif self.path.endswith(f"/deployments/{DEPLOYMENT}/log"):
            _record({"log": [m["message"] for m in json.loads(body)["messages"]]})
        else:
            return self._reply(404)
        self._reply(204)

    def do_POST(self):
        if self.path.endswith("/authentication/auth_requests"):
            self._body()
            self._reply(200, _jwt().encode(), "application/jwt")
        elif "/deployments/device/deployments/next" in self.path:
            self._next()
        else:
            self._body()
            self._reply(404)

    def do_GET(self):
        if "/deployments/device/deployments/next" in self.path:
            self._next()
        elif self.path == "/artifact" and len(sys.argv) >= 4:
            with open(sys.argv[3], "rb") as artifact:
                self._reply(200, artifact.read(), "application/vnd.mender-artifact")
        else:
            self._reply(404)

    do_PUT = do_PATCH = _put

    def log_message(self, *_):
        pass


if __name__ == "__main__":
    http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Server).serve_forever()
