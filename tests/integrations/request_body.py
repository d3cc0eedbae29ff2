"""What the stand-in servers share: a request's body, whether the client
sends its length or sends it chunked, and what becomes of a request whose
body never arrives whole."""
import http.server


class ClientGone(Exception):
    """The client went away before its request's body was whole: like a
    real server, the stand-in neither takes nor records such a request."""


def request_body(handler):
    """The body of the request that HANDLER (a BaseHTTPRequestHandler) serves."""
    if handler.headers.get("Transfer-Encoding", "").lower() != "chunked":
        length = int(handler.headers.get("Content-Length", 0))
        body = handler.rfile.read(length)
        if len(body) < length:
            raise ClientGone()
        return body
    body = b""
    while True:
        line = handler.rfile.readline()
        if not line.endswith(b"\n"):
            raise ClientGone()
        size = int(line.split(b";")[0], 16)
        chunk = handler.rfile.read(size + 2)[:size]  # and its CRLF
        if len(chunk) < size:
            raise ClientGone()
        if size == 0:
            return body
        body += chunk


class Handler(http.server.BaseHTTPRequestHandler):
    """A request handler that drops a request whose client went away."""

    def handle_one_request(self):
        try:
            super().handle_one_request()
        except (ClientGone, ConnectionError):
            self.close_connection = True
