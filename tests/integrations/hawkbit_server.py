#!/usr/bin/env python3
"""A stand-in for a hawkBit server, as far as a device's client meets it
(the Direct Device Integration API, v1), for one device:

  GET  /TENANT/controller/v1/ID                 the poll: config.polling.sleep,
                                                and _links configData (while the
                                                server wants the device's
                                                attributes: at first and after
                                                a successful action) and
                                                deploymentBase (while an action
                                                is open)
  PUT  .../configData                           the attributes, merged (or as
                                                its mode says)
  GET  .../deploymentBase/ACTION                the action: one chunk, one
                                                artifact with its hashes and
                                                download links
  GET  .../softwaremodules/1/artifacts/NAME     the artifact
  POST .../deploymentBase/ACTION/feedback       progress; closed ends the action

Like hawkBit it answers 400 to a body that is not JSON (strict UTF-8, no raw
control characters); to configData without data, or with an attribute key
or value longer than 128 characters or
with a character outside hawkBit's set (ASCII letters, digits, blanks and
most punctuation, but neither ~ nor `), or
a value that is neither a text nor a scalar that Jackson takes as one (null
takes the key away), or an unknown mode; to feedback without a valid status
(execution, result.finished, details of texts); 404 to feedback on an action
that is not the target's, 410 to feedback on a closed one; with a target
token set, 401 to a request without "Authorization: TargetToken TOKEN". It
asks for the attributes (configData among the poll's links) while it holds
none, and again after an action closed with success, not after a failure;
attributes sent in the mode remove do not end its asking.
The rules are pinned by raw requests (hawkbit.sh's rule cases), each also
against a copy of this file with that rule taken out.

A request whose body never arrives whole (its client ended before it had
sent it) is neither taken nor recorded, as a real server drops it.
Every request is recorded as one JSON line in RECORD: method, path,
authorization, the status answered, the body (as JSON where it is JSON,
else as text with its invalid bytes escaped), and, after configData, the
attributes the server then holds; after a closed action, the action.

usage: hawkbit_server.py PORT RECORD SCENARIO
SCENARIO is a JSON file: {"tenant": ..., "controller": ..., "token": null
or a text, "attributes": the attributes the server holds already,
"action": null or {"id": N, "artifact": PATH, "name": ..., "version": ...}}.
Serves on 127.0.0.1:PORT until it is ended; PORT.ready appears beside
RECORD once it listens.
"""
import hashlib
import http.server
import json
import os
import re
import sys
import threading

from request_body import Handler, request_body

MAX_ATTRIBUTE = 128  # hawkBit's limit for an attribute key and value
# The characters hawkBit takes in an attribute key and value (Java's \s:
# the ASCII blanks only); any other, a letter beyond ASCII among them,
# has the whole configData refused.
ATTRIBUTE_TEXT = re.compile(r"[a-zA-Z0-9_\-!@#$%^&*()+=\[\]{}|;:'\",.<>/\\?\t\n\x0b\f\r ]*")
EXECUTIONS = {"closed", "proceeding", "canceled", "scheduled", "rejected", "resumed", "downloaded", "download"}
FINISHED = {"success", "failure", "none"}

lock = threading.Lock()
scenario = {}
state = {}


class BadRequest(Exception):
    pass


def _java_length(text):
    """The length hawkBit measures: UTF-16 code units (the characters it
    takes are ASCII alone, where they are the characters)."""
    return len(text.encode("utf-16-le")) // 2


def _strict_json(body):
    try:
        text = body.decode("utf-8")
        return json.loads(text, strict=True, parse_float=str, parse_int=str)
    except (UnicodeDecodeError, ValueError) as error:
        raise BadRequest("not readable: %s" % error)


def _jackson_text(value):
    """A JSON value as Jackson reads it into a String: a text as it is, a
    number or a boolean as its text, null as null; an object or an array
    fails."""
    if value is None or isinstance(value, str):
        return value
    if isinstance(value, bool):
        return "true" if value else "false"
    raise BadRequest("an object or an array where a text belongs")


def _shown(body):
    try:
        return json.loads(body.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        return body.decode("utf-8", "backslashreplace")


class Server(Handler):
    protocol_version = "HTTP/1.1"

    def _body(self):
        return request_body(self)

    def _record(self, status, body=None, **more):
        entry = {"method": self.command, "path": self.path,
                 "authorization": self.headers.get("Authorization"), "status": status}
        if body is not None:
            entry["body"] = _shown(body)
        entry.update(more)
        if self.path.split("?")[0].endswith("/configData"):
            with lock:
                entry["attributes"] = dict(state["attributes"])
        with open(sys.argv[2], "a", encoding="utf-8") as record:
            record.write(json.dumps(entry, sort_keys=True) + "\n")

    def _reply(self, status, payload=None, kind="application/hal+json"):
        data = b"" if payload is None else payload if isinstance(payload, bytes) else json.dumps(payload).encode()
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def _error(self, status, body, message):
        self._record(status, body, error=message)
        self._reply(status, {"exceptionClass": "BadRequest", "errorCode": "hawkbit.server.error.rest.body.notReadable",
                             "message": message})

    def _base(self):
        return "http://%s/%s/controller/v1/%s" % (self.headers.get("Host"), scenario["tenant"], scenario["controller"])

    def _route(self):
        """The resource the path names below the controller, or None."""
        prefix = "/%s/controller/v1/%s" % (scenario["tenant"], scenario["controller"])
        path = self.path.split("?")[0]
        if path != prefix and not path.startswith(prefix + "/"):
            return None
        return path[len(prefix):]

    def _authorized(self, body):
        token = scenario.get("token")
        if token is None or self.headers.get("Authorization") == "TargetToken " + token:
            return True
        self._record(401, body)
        self._reply(401, {"message": "unauthorized"})
        return False

    def _handle(self):
        body = self._body() if self.command in ("PUT", "POST") else None
        route = self._route()
        if route is None:
            self._record(404, body)
            return self._reply(404, {"message": "no such target"})
        if not self._authorized(body):
            return
        try:
            handler = {
                ("GET", ""): self._poll,
                ("PUT", "/configData"): self._config_data,
            }.get((self.command, route))
            if handler:
                return handler(body)
            match = re.fullmatch(r"/deploymentBase/(\d+)(/feedback)?", route)
            if match and self.command == ("POST" if match.group(2) else "GET"):
                return (self._feedback if match.group(2) else self._deployment)(int(match.group(1)), body)
            match = re.fullmatch(r"/softwaremodules/1/artifacts/([^/]+)", route)
            if match and self.command == "GET":
                return self._download(match.group(1))
            self._record(404, body)
            self._reply(404, {"message": "not found"})
        except BadRequest as error:
            self._error(400, body, str(error))

    do_GET = do_PUT = do_POST = _handle

    def _poll(self, _):
        links = {}
        with lock:
            if state["wants_attributes"]:
                links["configData"] = {"href": self._base() + "/configData"}
            action = state["action"]
            if action and action["open"]:
                links["deploymentBase"] = {"href": "%s/deploymentBase/%d?c=-2129030598" % (self._base(), action["id"])}
        self._record(200)
        self._reply(200, {"config": {"polling": {"sleep": "00:00:01"}}, "_links": links})

    def _config_data(self, body):
        request = _strict_json(body)
        if not isinstance(request, dict) or not isinstance(request.get("data"), dict):
            raise BadRequest("configData without data")
        if not request["data"]:
            raise BadRequest("configData with empty data")
        data = {key: _jackson_text(value) for key, value in request["data"].items()}
        for key, value in data.items():
            if _java_length(key) > MAX_ATTRIBUTE:
                raise BadRequest("attribute key longer than %d characters" % MAX_ATTRIBUTE)
            if value is not None and _java_length(value) > MAX_ATTRIBUTE:
                raise BadRequest("attribute value longer than %d characters" % MAX_ATTRIBUTE)
            if not ATTRIBUTE_TEXT.fullmatch(key) or (value is not None and not ATTRIBUTE_TEXT.fullmatch(value)):
                raise BadRequest("attribute key or value with a character hawkBit does not take")
        mode = request.get("mode", "merge")
        if mode is None:
            mode = "merge"
        if mode not in ("merge", "replace", "remove"):
            raise BadRequest("unknown mode %s" % mode)
        with lock:
            attributes = state["attributes"]
            if mode == "replace":
                attributes.clear()
            for key, value in data.items():
                if mode == "remove" or value is None:
                    attributes.pop(key, None)
                else:
                    attributes[key] = value
            # hawkBit stops asking once it has them, not after a removal
            if mode != "remove":
                state["wants_attributes"] = False
        self._record(200, body)
        self._reply(200)

    def _open_action(self, action_id):
        action = state["action"]
        if not action or action["id"] != action_id:
            return None
        return action

    def _deployment(self, action_id, _):
        action = self._open_action(action_id)
        if action is None:
            self._record(404)
            return self._reply(404, {"message": "no such action"})
        artifact = action["artifact"]
        content = open(artifact, "rb").read()
        name = os.path.basename(artifact)
        href = self._base() + "/softwaremodules/1/artifacts/" + name
        self._record(200)
        self._reply(200, {
            "id": str(action_id),
            "deployment": {"download": "forced", "update": "forced", "chunks": [{
                "part": "os", "version": action["version"], "name": action["name"],
                "artifacts": [{
                    "filename": name,
                    "hashes": {"sha1": hashlib.sha1(content).hexdigest(), "md5": hashlib.md5(content).hexdigest(),
                               "sha256": hashlib.sha256(content).hexdigest()},
                    "size": len(content),
                    "_links": {"download-http": {"href": href}, "md5sum-http": {"href": href + ".MD5SUM"}},
                }],
            }]},
        })

    def _download(self, name):
        action = state["action"]
        if not action or os.path.basename(action["artifact"]) != name:
            self._record(404)
            return self._reply(404, {"message": "no such artifact"})
        content = open(action["artifact"], "rb").read()
        self._record(200)
        self._reply(200, content, "application/octet-stream")

    def _feedback(self, action_id, body):
        feedback = _strict_json(body)
        status = feedback.get("status") if isinstance(feedback, dict) else None
        if (not isinstance(status, dict) or status.get("execution") not in EXECUTIONS or
                not isinstance(status.get("result"), dict) or status["result"].get("finished") not in FINISHED or
                not isinstance(status.get("details", []), list)):
            raise BadRequest("feedback without a valid status")
        status["details"] = [_jackson_text(d) for d in status.get("details") or []]
        with lock:
            action = self._open_action(action_id)
            if action is None:
                self._record(404, body)
                return self._reply(404, {"message": "no such action"})
            if not action["open"]:
                self._record(410, body)
                return self._reply(410, {"message": "action closed"})
            more = {}
            if status["execution"] == "closed":
                action["open"] = False
                action["finished"] = status["result"]["finished"]
                # hawkBit asks for the attributes again after a successful update
                state["wants_attributes"] = action["finished"] == "success"
                more["action"] = {"id": action_id, "finished": action["finished"]}
        self._record(200, body, **more)
        self._reply(200)

    def log_message(self, *_):
        pass


def main():
    global scenario
    scenario = json.load(open(sys.argv[3]))
    state["attributes"] = dict(scenario.get("attributes") or {})
    # hawkBit asks for a target's attributes at first, while it holds none
    state["wants_attributes"] = not state["attributes"]
    action = scenario.get("action")
    state["action"] = dict(action, open=True) if action else None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Server)
    open(os.path.join(os.path.dirname(sys.argv[2]) or ".", sys.argv[1] + ".ready"), "w").close()
    server.serve_forever()


if __name__ == "__main__":
    main()
