#!/usr/bin/env python3
"""A server that accepts connections on a Unix socket and never answers, as a display or
sound server that has hung would. Usage: silent_server.py SOCKET MARK. MARK is written
(one line per connection) when a client has connected; the server ends when its parent
test does (it is killed) or after ten minutes."""
import os
import socket
import sys
import time

path, mark = sys.argv[1], sys.argv[2]
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(8)
server.settimeout(1.0)
held = []
deadline = time.monotonic() + 600
try:
    while time.monotonic() < deadline:
        try:
            client, _ = server.accept()
        except socket.timeout:
            continue
        held.append(client)  # kept open, never read nor written
        with open(mark, "a") as out:
            out.write("connected\n")
finally:
    os.unlink(path)
