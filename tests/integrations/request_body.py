"""What the stand-in servers share: a request's body, whether the client
sends its length or sends it chunked."""


def request_body(handler):
    """The body of the request that HANDLER (a BaseHTTPRequestHandler) serves."""
    if handler.headers.get("Transfer-Encoding", "").lower() != "chunked":
        return handler.rfile.read(int(handler.headers.get("Content-Length", 0)))
    body = b""
    while True:
        size = int(handler.rfile.readline().split(b";")[0], 16)
        chunk = handler.rfile.read(size + 2)[:size]  # and its CRLF
        if size == 0:
            return body
        body += chunk
