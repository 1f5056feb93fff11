"""Web servers on loopback addresses for the remote check's tests, started and stopped by them.

Each server listens on a 127.x address of its own on a free port and answers by the path asked:

    /status/N            status N (HEAD and GET alike)
    /head-refused/N      HEAD: status N (405, 501); GET: 200
    /head-refused-get/N  HEAD: 405; GET: status N
    /slow/MS             200 after MS milliseconds
    /reset               the connection reset without an answer, every time
    /reset-once          reset the first time, 200 after that
    /chain/N             a redirect to /chain/N-1; /chain/0 answers 200
    /slow-chain/N/MS     after MS milliseconds, a redirect to /slow-chain/N-1/MS; N = 0: 200
    /loop/a, /loop/b     redirects to each other
    /to/HOST:PORT/PATH   a redirect to http://HOST:PORT/PATH
    /moved/CODE/PATH     a redirect with status CODE to /PATH
    /robots.txt          the server's robots: (status, body), 404 when it has none
    /relative            a redirect with a relative Location ("chain/0")
    /retry/CODE/SECONDS  CODE with Retry-After SECONDS the first time, 200 after that
    /busy/CODE/SECONDS   CODE with Retry-After SECONDS every time
    /busy/CODE           CODE without Retry-After
    /fail-once/CODE      CODE the first time, 200 after that
    /huge-headers        an answer whose header lines come to 1 MiB
    /endless-header      an answer whose last header line never ends (2 MiB, then closed)
    /cut-body            an HTML page of 1,000 bytes said, 3 sent, then closed
    /page.html           an HTML page with ids "here", "caf%C3%A9"... (see PAGE)
    /data.json           a JSON document (no HTML)
    anything else        200

A server made with both=True speaks TLS and plain HTTP on its one port, by the first byte a
client sends, so that an http URL's https form reaches it too.

Every request is recorded (method, path, headers, time, scheme), and so is the largest number of
connections open at once, to the server and over all servers of a ServerSet, and of requests
being answered at once over all servers.
"""

import http.server
import os
import socket
import ssl
import struct
import subprocess
import threading
import time

PAGE = (
    b"<!DOCTYPE html><html><head><title>t</title>"
    b"<script>var s = '<p id=\"in-script\">';</script></head><body>"
    b"<h1 id=here>Here</h1><a name='there'></a><p id=\"caf\xc3\xa9\">x</p>"
    b"<!-- <p id=\"in-comment\"> --></body></html>"
)


class Counter:
    """Connections open now, the most ever open at once, and how many there were in all."""

    def __init__(self):
        self.lock = threading.Lock()
        self.now = 0
        self.most = 0
        self.opened = 0

    def enter(self):
        with self.lock:
            self.now += 1
            self.opened += 1
            self.most = max(self.most, self.now)

    def leave(self):
        with self.lock:
            self.now -= 1


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        self.server.connections.enter()
        self.server.all_connections.enter()

    def finish(self):
        try:
            super().finish()
        except OSError:
            pass
        self.server.connections.leave()
        self.server.all_connections.leave()

    def do_HEAD(self):
        self.counted_answer()

    def do_GET(self):
        self.counted_answer()

    def counted_answer(self):
        # Counted until the answer is sent: once the client has it, it may ask the next
        # question before this thread runs again.
        self.server.all_active.enter()
        self.counted = True
        try:
            self.answer()
        finally:
            self.uncount()

    def uncount(self):
        if self.counted:
            self.counted = False
            self.server.all_active.leave()

    def reply(self, code, body=b"", headers=()):
        self.uncount()
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def raw(self, kind):
        # Answers that HTTP does not allow, written by hand, then the connection closed.
        self.uncount()
        if kind == "huge-headers":
            lines = b"".join(b"X-Filler-%d: %s\r\n" % (i, b"f" * 100) for i in range(10000))
            data = b"HTTP/1.1 200 OK\r\n" + lines + b"Content-Length: 0\r\n\r\n"
        elif kind == "endless-header":
            data = b"HTTP/1.1 200 OK\r\nX-Endless: " + b"e" * (2 << 20)
        else:
            data = (b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1000\r\n"
                    b"\r\n" + (b"" if self.command == "HEAD" else b"<p>"))
        try:
            self.wfile.write(data)
            self.wfile.flush()
        except OSError:
            pass
        self.close_connection = True

    def reset(self):
        self.uncount()
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.connection.close()
        self.close_connection = True

    def first_time(self):
        with self.server.lock:
            seen = self.path in self.server.seen
            self.server.seen.add(self.path)
        return not seen

    def answer(self):
        scheme = "https" if isinstance(self.connection, ssl.SSLSocket) else "http"
        with self.server.lock:
            self.server.requests.append(
                (self.command, self.path, dict(self.headers.items()), time.monotonic(), scheme)
            )
        parts = self.path.split("?")[0].split("/")[1:]
        head = self.command == "HEAD"
        kind = parts[0]
        if kind == "status":
            self.reply(int(parts[1]))
        elif kind == "head-refused":
            self.reply(int(parts[1]) if head else 200)
        elif kind == "head-refused-get":
            self.reply(405 if head else int(parts[1]))
        elif kind == "slow":
            time.sleep(int(parts[1]) / 1000)
            self.reply(200)
        elif kind == "reset":
            self.reset()
        elif kind == "reset-once":
            if self.first_time():
                self.reset()
            else:
                self.reply(200)
        elif kind == "slow-chain":
            time.sleep(int(parts[2]) / 1000)
            n = int(parts[1])
            if n == 0:
                self.reply(200)
            else:
                self.reply(301, headers=[("Location", "/slow-chain/%d/%s" % (n - 1, parts[2]))])
        elif kind == "fail-once":
            self.reply(int(parts[1]) if self.first_time() else 200)
        elif kind in ("huge-headers", "endless-header", "cut-body"):
            self.raw(kind)
        elif kind == "chain":
            n = int(parts[1])
            if n == 0:
                self.reply(200)
            else:
                self.reply(301, headers=[("Location", "/chain/%d" % (n - 1))])
        elif kind == "loop":
            self.reply(302, headers=[("Location", "/loop/" + ("b" if parts[1] == "a" else "a"))])
        elif kind == "moved":
            self.reply(int(parts[1]), headers=[("Location", "/" + "/".join(parts[2:]))])
        elif kind == "robots.txt":
            if self.server.robots is None:
                self.reply(404)
            else:
                status, body = self.server.robots
                self.reply(status, body.encode(), [("Content-Type", "text/plain")])
        elif kind == "to":
            self.reply(302, headers=[("Location", "http://" + "/".join(parts[1:]))])
        elif kind == "relative":
            self.reply(302, headers=[("Location", "chain/0")])
        elif kind == "retry":
            if self.first_time():
                self.reply(int(parts[1]), headers=[("Retry-After", parts[2])])
            else:
                self.reply(200)
        elif kind == "busy":
            headers = [("Retry-After", parts[2])] if len(parts) > 2 else []
            self.reply(int(parts[1]), headers=headers)
        elif kind == "page.html":
            self.reply(200, PAGE, [("Content-Type", "text/html; charset=UTF-8")])
        elif kind == "data.json":
            self.reply(200, b"{}", [("Content-Type", "application/json")])
        else:
            self.reply(200)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, all_connections, all_active, tls=None, both=False):
        super().__init__((address, 0), Handler)
        self.robots = None
        self.both = tls if both else None
        self.lock = threading.Lock()
        self.requests = []
        self.seen = set()
        self.connections = Counter()
        self.all_connections = all_connections
        self.all_active = all_active
        if tls and not both:
            self.socket = tls.wrap_socket(self.socket, server_side=True)
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)
        self.thread.start()
        scheme = "https" if tls and not both else "http"
        self.base = "%s://%s:%d" % (scheme, address, self.server_address[1])

    def url(self, path):
        return self.base + path

    def finish_request(self, request, client_address):
        # In the connection's own thread: a client that begins with a TLS handshake gets TLS.
        wrapped = None
        if self.both:
            try:
                request.settimeout(10)
                if request.recv(1, socket.MSG_PEEK) == b"\x16":
                    wrapped = request = self.both.wrap_socket(request, server_side=True)
                request.settimeout(None)
            except (OSError, ssl.SSLError):
                return
        try:
            super().finish_request(request, client_address)
        finally:
            if wrapped:
                wrapped.close()

    def stop(self):
        self.shutdown()
        self.server_close()


class ServerSet:
    """Servers on 127.0.0.1, 127.0.0.2... stopped together."""

    def __init__(self):
        self.servers = []
        self.connections = Counter()
        self.active = Counter()  # requests being answered

    def add(self, tls=None, both=False):
        server = Server("127.0.0.%d" % (len(self.servers) + 1), self.connections, self.active, tls,
                        both)
        self.servers.append(server)
        return server

    def requests(self):
        return [r for s in self.servers for r in s.requests]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for s in self.servers:
            s.stop()


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1 and its key; returns (certificate, key) paths."""
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
         "-keyout", key, "-out", cert],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def tls_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context
