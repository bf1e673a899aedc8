#!/usr/bin/env python3
"""A small HTTP proxy (CONNECT tunnels only) for the refresh tests; listens on 127.0.0.1 only
and tunnels only to 127.0.0.1.

  http_proxy.py [--user U [--password P]] [--max-connections N] [--lifetime SECONDS]

With --user every CONNECT must carry "Proxy-Authorization: Basic" with that user and password
(empty when --password is not given), else it is answered 407 with a Basic challenge.
Prints "port N" once it listens, then one line per request:
  "CONNECT <host:port> auth=<user:password as sent, or -> <status>"
Stops by itself after N connections or after the lifetime.
"""
import argparse
import base64
import select
import socket
import threading
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--user")
    ap.add_argument("--password", default="")
    ap.add_argument("--max-connections", type=int, default=50)
    ap.add_argument("--lifetime", type=float, default=60.0)
    a = ap.parse_args()
    deadline = time.monotonic() + a.lifetime

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    listener.settimeout(0.2)
    print("port %d" % listener.getsockname()[1], flush=True)

    def read_head(conn):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = conn.recv(4096)
            if not chunk:
                return None, b""
            data += chunk
            if len(data) > 65536:
                return None, b""
        head, rest = data.split(b"\r\n\r\n", 1)
        return head.decode("latin-1").split("\r\n"), rest

    def tunnel(a_sock, b_sock):
        socks = [a_sock, b_sock]
        while time.monotonic() < deadline:
            r, _, _ = select.select(socks, [], [], 0.5)
            for s in r:
                data = s.recv(65536)
                if not data:
                    return
                (b_sock if s is a_sock else a_sock).sendall(data)

    def serve(conn):
        conn.settimeout(10)
        try:
            while True:
                lines, rest = read_head(conn)
                if not lines:
                    return
                method, target = (lines[0].split(" ") + ["", ""])[:2]
                auth = "-"
                for line in lines[1:]:
                    name, _, value = line.partition(":")
                    if name.strip().lower() == "proxy-authorization":
                        scheme, _, cred = value.strip().partition(" ")
                        if scheme.lower() == "basic":
                            auth = base64.b64decode(cred).decode("utf-8", "replace")
                        else:
                            auth = scheme
                host, _, port = target.rpartition(":")
                if method != "CONNECT" or host not in ("127.0.0.1", "localhost"):
                    print("%s %s auth=%s 403" % (method, target, auth), flush=True)
                    conn.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
                    return
                if a.user is not None and auth != "%s:%s" % (a.user, a.password):
                    print("CONNECT %s auth=%s 407" % (target, auth), flush=True)
                    conn.sendall(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                                 b"Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n\r\n")
                    continue  # the client may try again on the same connection
                print("CONNECT %s auth=%s 200" % (target, auth), flush=True)
                upstream = socket.create_connection(("127.0.0.1", int(port)), timeout=10)
                conn.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
                if rest:
                    upstream.sendall(rest)
                tunnel(conn, upstream)
                upstream.close()
                return
        except OSError:
            return
        finally:
            conn.close()

    connections = 0
    threads = []
    while time.monotonic() < deadline and connections < a.max_connections:
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        connections += 1
        t = threading.Thread(target=serve, args=(conn,), daemon=True)
        t.start()
        threads.append(t)
    listener.close()
    for t in threads:
        t.join(max(0.0, deadline - time.monotonic()))


if __name__ == "__main__":
    main()
