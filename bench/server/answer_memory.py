#!/usr/bin/env python3
"""Peak memory of tarnwickd for one large answer.

    answer_memory.py TARNWICKD ROWS [PAD]

Makes a demo data folder in /tmp, serves it, signs in as admin and sends one execsql
whose SELECT yields ROWS rows (a counter and PAD characters), then reports the server's
resident memory before and at its peak (VmHWM), the answer's size and what happened.
"""
import os
import signal
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time


def frame(xml: bytes) -> bytes:
    return b"TWK1" + struct.pack(">IQ", len(xml), 0) + xml


def exchange(port: int, xml: str) -> bytes:
    with socket.create_connection(("127.0.0.1", port)) as connection:
        connection.sendall(frame(xml.encode("cp932")))
        header = b""
        while len(header) < 16:
            header += connection.recv(16 - len(header))
        length = struct.unpack(">I", header[4:8])[0]
        body = bytearray()
        while len(body) < length:
            chunk = connection.recv(min(1 << 20, length - len(body)))
            if not chunk:
                break
            body += chunk
        return bytes(body)


def request(service: str, content: str, session: str = "") -> str:
    sid = f' session-id="{session}"' if session else ""
    return (f'<?xml version="1.0" encoding="Shift_JIS"?><wps><request provider="BBS" '
            f'service="{service}"{sid}>{content}</request></wps>')


def memory(pid: int, field: str) -> int:
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def main() -> None:
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, rows = sys.argv[1], int(sys.argv[2])
    pad = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    with tempfile.TemporaryDirectory(prefix="tarnwickd-memory-") as temp:
        data = os.path.join(temp, "data")
        subprocess.run([program, "init", data, "--demo"], check=True, stdout=subprocess.DEVNULL)
        key = sqlite3.connect(os.path.join(data, "tarnwick.db")).execute(
            "select LoginKey from t_user where LoginID='admin'").fetchone()[0]
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        server = subprocess.Popen([program, "serve", data, "--listen", f"127.0.0.1:{port}"],
                                  stderr=subprocess.DEVNULL)
        try:
            for _ in range(200):
                try:
                    answer = exchange(port, request("login", f'<param-list><user id="admin" passwd="{key}"/></param-list>'))
                    break
                except OSError:
                    time.sleep(0.05)
            session = answer.split(b'session-id="')[1].split(b'"')[0].decode()
            before = memory(server.pid, "VmRSS")
            select = (f"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT {rows}) "
                      f"SELECT x, '{'x' * pad}' AS Pad FROM c")
            started = time.monotonic()
            answer = exchange(port, request("execsql", f'<SqlList><Sql value="{select}"/></SqlList>', session))
            seconds = time.monotonic() - started
            success = b'success="true"' in answer[:300]
            print(f"{rows} rows (pad {pad}): success={success} answer {len(answer) / 1e6:.1f} MB in {seconds:.2f} s; "
                  f"server RSS {before / 1024:.0f} MiB before, peak {memory(server.pid, 'VmHWM') / 1024:.0f} MiB")
        finally:
            server.send_signal(signal.SIGTERM)
            server.wait()


if __name__ == "__main__":
    main()
