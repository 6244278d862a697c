#!/usr/bin/env python3
"""Device servers that misbehave, for the network-port tests.

    misbehaving_server.py MODE       serves one client on a free loopback
                                     port and prints the port first
    misbehaving_server.py silent-dns COMMAND...
                                     runs COMMAND with a name server that
                                     never answers (inside `unshare -rnm`)

MODE is one of:
    flood-data     agrees to Telnet, then sends data without end
    flood-options  sends Telnet option requests without end
    hang-up        closes the connection at once
    say-and-hang-up  says a line, then closes the connection
    hang-up-later  accepts, waits a moment, then closes the connection
    cut PORT LINES BYTES
                   passes the connection on to 127.0.0.1:PORT (a tovik-sim
                   serving tcp or rfc2217) until the client has sent LINES
                   lines (each ends with ";"), then passes BYTES more of
                   the answer and closes the connection: a device server
                   that drops mid-reply (BYTES > 0) or after a line
"""
import fcntl
import os
import select
import socket
import struct
import subprocess
import sys
import tempfile
import time

IAC, WILL, DO, SB, SE = 255, 251, 253, 250, 240
COM_PORT = 44


def cut(client, port, lines, budget):
    server = socket.create_connection(("127.0.0.1", port))
    seen = 0
    while True:
        ready, _, _ = select.select([client, server], [], [])
        if client in ready:
            data = client.recv(4096)
            if not data:
                break
            seen += data.count(b";")
            server.sendall(data)
        if server in ready:
            data = server.recv(4096)
            if not data:
                break
            if seen >= lines:
                client.sendall(data[:budget])
                budget -= min(budget, len(data))
            else:
                client.sendall(data)
        if seen >= lines and budget == 0:
            # The line's answer, if any, is given no further: the end of the
            # connection follows its last byte at once, as when a device
            # server's link drops.
            client.shutdown(socket.SHUT_WR)
            break
    server.close()


def serve(mode, arguments):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    print(listener.getsockname()[1], flush=True)
    client, _ = listener.accept()
    try:
        if mode == "flood-data":
            client.sendall(bytes([IAC, WILL, 0, IAC, DO, 0]))
            chunk = b"x" * 65536
            while True:
                client.sendall(chunk)
        elif mode == "flood-options":
            chunk = bytes([IAC, DO, 1, IAC, WILL, 1]) * 10000
            while True:
                client.sendall(chunk)
        elif mode == "say-and-hang-up":
            client.sendall(b"No panel here\x1b[2J\r\nsecond line\r\n")
        elif mode == "hang-up-later":
            time.sleep(0.5)
        elif mode == "cut":
            cut(client, int(arguments[0]), int(arguments[1]), int(arguments[2]))
    except OSError:
        pass
    client.close()


def bring_loopback_up():
    siocsifflags, iff_up = 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as control:
        fcntl.ioctl(control, siocsifflags, struct.pack("16sH14x", b"lo", iff_up))


def silent_dns(command):
    bring_loopback_up()
    sink = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sink.bind(("127.0.0.1", 53))
    with tempfile.NamedTemporaryFile("w", suffix=".conf", delete=False) as conf:
        conf.write("nameserver 127.0.0.1\noptions timeout:10 attempts:2\n")
    subprocess.run(["mount", "--bind", conf.name, "/etc/resolv.conf"], check=True)
    os.unlink(conf.name)
    done = subprocess.run(command)
    sys.exit(done.returncode)


if __name__ == "__main__":
    if sys.argv[1] == "silent-dns":
        silent_dns(sys.argv[2:])
    else:
        serve(sys.argv[1], sys.argv[2:])
