#!/usr/bin/env python3
"""A stand-in for the maker's servers, for the end-to-end runs: one process that
listens on 127.0.0.1 with TLS on one port and plain HTTP on others, serves the
files under <documents>/<host>/<path> by the request's host name and path, and
records every request.

  maker_servers.py --documents DIR --record DIR --cert FILE --key FILE
                   --tls-port 443 --http-port 80 --http-port 8018

The record folder gets requests.jsonl (one JSON object a line: scheme, host,
port, method, path, query, headers, status and, for a request with a body,
the file that holds it under bodies/) and, once every port listens, "ready".
A GET of a file that exists answers 200 with it (a Range request is answered
with its part); any other GET is 404; every POST is recorded and answered 200.
"""

import argparse
import http.server
import json
import mimetypes
import os
import ssl
import sys
import threading
import urllib.parse

record_lock = threading.Lock()
request_number = 0


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "MakerServers/1"
    # The server's own lines go nowhere: the record file is the account.
    def log_message(self, *args):
        pass

    def _host(self):
        host = self.headers.get("Host", "")
        if host.startswith("["):
            return host.split("]")[0] + "]"
        return host.split(":")[0].lower()

    def _record(self, status, body=None):
        global request_number
        with record_lock:
            request_number += 1
            entry = {
                "number": request_number,
                "scheme": self.server.scheme,
                "host": self._host(),
                "port": self.server.server_address[1],
                "method": self.command,
                "path": urllib.parse.urlsplit(self.path).path,
                "query": urllib.parse.urlsplit(self.path).query,
                "headers": {k: v for k, v in self.headers.items()},
                "status": status,
            }
            if body is not None:
                name = os.path.join(self.server.record, "bodies", "%d.body" % request_number)
                with open(name, "wb") as out:
                    out.write(body)
                entry["body"] = name
            with open(os.path.join(self.server.record, "requests.jsonl"), "a") as out:
                out.write(json.dumps(entry) + "\n")

    def _send(self, status, content, content_type="application/octet-stream", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(content)))
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(content)

    def _file(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        root = os.path.realpath(self.server.documents)
        name = os.path.realpath(os.path.join(root, self._host(), path.lstrip("/")))
        if not name.startswith(root + os.sep) or not os.path.isfile(name):
            return None
        return name

    def do_GET(self):
        name = self._file()
        if name is None:
            self._record(404)
            self._send(404, b"not found\n", "text/plain")
            return
        with open(name, "rb") as source:
            content = source.read()
        content_type = mimetypes.guess_type(name)[0] or "application/octet-stream"
        ranged = self.headers.get("Range", "")
        if ranged.startswith("bytes=") and "," not in ranged:
            first, _, last = ranged[len("bytes="):].partition("-")
            start = int(first) if first else max(0, len(content) - int(last))
            end = int(last) if first and last else len(content) - 1
            end = min(end, len(content) - 1)
            if start <= end:
                self._record(206)
                self._send(206, content[start:end + 1], content_type,
                           [("Content-Range", "bytes %d-%d/%d" % (start, end, len(content)))])
                return
        self._record(200)
        self._send(200, content, content_type)

    do_HEAD = do_GET

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        self._record(200, body)
        self._send(200, b"{}", "application/json")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, scheme, context, options):
        super().__init__(("127.0.0.1", port), Handler)
        self.scheme = scheme
        self.context = context
        self.documents = options.documents
        self.record = options.record

    def finish_request(self, request, client_address):
        # The handshake runs on the request's own thread: a client that stalls
        # in it holds up nobody else.
        if self.context is not None:
            try:
                request = self.context.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                return
        super().finish_request(request, client_address)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--documents", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--tls-port", type=int, action="append", default=[])
    parser.add_argument("--http-port", type=int, action="append", default=[])
    options = parser.parse_args()
    os.makedirs(os.path.join(options.record, "bodies"), exist_ok=True)

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(options.cert, options.key)
    servers = [Server(port, "https", context, options) for port in options.tls_port]
    servers += [Server(port, "http", None, options) for port in options.http_port]
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    open(os.path.join(options.record, "ready"), "w").close()
    threading.Event().wait()


if __name__ == "__main__":
    sys.exit(main())
