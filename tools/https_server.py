#!/usr/bin/env python3
"""A small HTTPS file server for the refresh tests; listens on 127.0.0.1 only.

  https_server.py --root DIR --cert PEM --key KEY [--prefix /Downloads/UpdateObresti/Data/]
                  [--max-requests N] [--lifetime SECONDS] [--stall NAME] [--no-length]

Prints "port N" once it listens, then one line per request:
  "GET <path> <status> ua=<User-Agent> accept=<Accept> length=<Content-Length or ->"
  "POST <path> <status> type=<Content-Type> body=<the request's body on one line>"
Files are served from DIR under the prefix (a query after the name is ignored); everything else is 404.
A POST to a name is answered with the file of that name and ".post" after it (a PxWeb table
answers its metadata to GET and its data to a POSTed query). A file named by --stall
is answered with its headers and a few bytes, then nothing (for the read timeout). With
--no-length a file is sent without Content-Length, its end marked by closing the connection
(as some servers and proxies do). The server stops by itself after N requests or after the
lifetime, whichever comes first.
"""
import argparse
import http.server
import os
import socket
import ssl
import sys
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--prefix", default="/Downloads/UpdateObresti/Data/")
    ap.add_argument("--max-requests", type=int, default=50)
    ap.add_argument("--lifetime", type=float, default=60.0)
    ap.add_argument("--stall", default="")
    ap.add_argument("--no-length", action="store_true")
    a = ap.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(a.cert, a.key)
    state = {"requests": 0}
    deadline = time.monotonic() + a.lifetime

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        timeout = 10

        def log_message(self, *args):
            pass

        def do_GET(self):
            state["requests"] += 1
            status = 404
            body = b"Not found\n"
            stall = False
            if self.path.startswith(a.prefix):
                name = self.path[len(a.prefix):].split("?", 1)[0]  # a query selects nothing here
                path = os.path.join(a.root, name)
                if "/" not in name and name and os.path.isfile(path):
                    with open(path, "rb") as f:
                        body = f.read()
                    status = 200
                    stall = name == a.stall
            no_length = a.no_length and status == 200 and not stall
            length = "-" if no_length else str(len(body) + (100 if stall else 0))
            print("GET %s %d ua=%s accept=%s length=%s" % (self.path, status, self.headers.get("User-Agent", "-"),
                                                           self.headers.get("Accept", "-"), length), flush=True)
            self.send_response(status)
            self.send_header("Content-Type", "application/octet-stream")
            if no_length:
                self.send_header("Connection", "close")
                self.close_connection = True
            else:
                self.send_header("Content-Length", length)
            self.end_headers()
            if stall:
                self.wfile.write(body[:10] if body else b"x")
                self.wfile.flush()
                time.sleep(min(30.0, max(0.0, deadline - time.monotonic())))
                self.close_connection = True
                return
            self.wfile.write(body)

        def do_POST(self):
            state["requests"] += 1
            length = int(self.headers.get("Content-Length", "0") or "0")
            posted = self.rfile.read(min(length, 1 << 20)) if length > 0 else b""
            status = 404
            body = b"Not found\n"
            if self.path.startswith(a.prefix):
                name = self.path[len(a.prefix):].split("?", 1)[0]
                path = os.path.join(a.root, name + ".post")
                if "/" not in name and name and os.path.isfile(path):
                    with open(path, "rb") as f:
                        body = f.read()
                    status = 200
            print("POST %s %d type=%s body=%s" % (self.path, status, self.headers.get("Content-Type", "-"),
                                                  posted.decode("utf-8", "replace").replace("\n", " ")), flush=True)
            self.send_response(status)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    class Server(http.server.HTTPServer):
        def get_request(self):
            conn, addr = self.socket.accept()
            conn.settimeout(10)
            return context.wrap_socket(conn, server_side=True), addr

        def handle_error(self, request, client_address):
            print("error %s" % (sys.exc_info()[1],), flush=True)

    server = Server(("127.0.0.1", 0), Handler)
    server.timeout = 0.2
    print("port %d" % server.server_address[1], flush=True)
    while time.monotonic() < deadline and state["requests"] < a.max_requests:
        server.handle_request()
    server.server_close()


if __name__ == "__main__":
    main()
