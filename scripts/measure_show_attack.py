#!/usr/bin/env python3
"""Measures a show under attack on the loopback.

The game runs in a terminal (a pseudo-terminal of script(1), 120 x 30, the text grid) with
--show on 127.0.0.1; phones are this script's own WebSocket clients from 127.0.0.1. Strangers
that never show the secret (idle, a request a byte a second, half a WebSocket upgrade) come from
127.0.0.2 (or 127.0.0.2 to 127.0.0.17), each reconnecting as soon as the server cuts it, in four
processes of their own; last, holders of the secret that upgrade, say hello and break the seat
requests' rate, reconnecting as soon as they are cut, and holders that begin a message and send
empty frames of it as fast as they can. For each attack it gives:
  - the time for a new phone to join (connect, upgrade, hello, until its status is there) and
    for phone 1 to rejoin its seat after dropping its connection, 20 of each;
  - the time from a key typed on phone 1 to its new picture on that phone, 20 keys;
  - the CPU of the game's thread, of the server's thread ("show") and of the strangers;
  - how many connections the strangers made a second.
Last, the send queue of a phone that stops reading while phone 1 types.

usage: scripts/measure_show_attack.py [BUILD]    BUILD defaults to build
"""

import base64
import json
import os
import re
import selectors
import socket
import statistics
import struct
import subprocess
import sys
import time

unit = 0x200000
hertz = os.sysconf("SC_CLK_TCK")


# ---- The game ---------------------------------------------------------------------------------


def start_game(build):
    game = os.path.join(build, "app", "warenwette")
    command = (f"stty cols 120 rows 30; exec {game} --terminal --terminal-graphics text "
               "--show --show-address 127.0.0.1 --show-port 0")
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
    child = subprocess.Popen(["script", "-qfec", command, "/dev/null"], env=env,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    output = b""
    deadline = time.monotonic() + 30
    while True:
        output += os.read(child.stdout.fileno(), 65536)
        found = re.search(rb"http://127\.0\.0\.1:(\d+)/([0-9a-f]{32})/", output)
        if found:
            break
        if time.monotonic() > deadline:
            raise SystemExit("the game printed no join address")
    # The terminal's output is read on and thrown away, so that the game never blocks on it.
    pid = game_pid(child.pid)
    drain = subprocess.Popen(["cat"], stdin=child.stdout, stdout=subprocess.DEVNULL)
    return child, drain, pid, int(found.group(1)), found.group(2).decode()


def game_pid(script_pid):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        with open(f"/proc/{script_pid}/task/{script_pid}/children") as children:
            found = children.read().split()
        if found:
            return int(found[0])
        time.sleep(0.01)
    raise SystemExit("script(1) started no game")


def thread_ticks(pid):
    """CPU clock ticks of each of the game's threads, by name ("game" for the main one)."""
    ticks = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        name = "game" if int(tid) == pid else open(f"/proc/{pid}/task/{tid}/comm").read().strip()
        ticks[name] = ticks.get(name, 0) + int(fields[11]) + int(fields[12])
    return ticks


def process_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


# ---- A phone ----------------------------------------------------------------------------------


def upgrade_request(port, secret):
    host = f"127.0.0.1:{port}"
    key = base64.b64encode(os.urandom(16)).decode()
    return (f"GET /{secret}/ws HTTP/1.1\r\nHost: {host}\r\nOrigin: http://{host}\r\n"
            "Connection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
            f"Sec-WebSocket-Key: {key}\r\n\r\n").encode()


def text_frame(text):
    """A text message as a phone sends it, masked."""
    payload = text.encode()
    mask = os.urandom(4)
    length = len(payload)
    head = bytes([0x81]) + (bytes([0x80 | length]) if length < 126 else
                            bytes([0x80 | 126]) + struct.pack(">H", length))
    return head + mask + bytes(byte ^ mask[i % 4] for i, byte in enumerate(payload))


class Phone:
    """A WebSocket to the show, as the phone's page opens it."""

    def __init__(self, port, secret, receive_buffer=None):
        self.socket = socket.socket()
        if receive_buffer:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        self.socket.settimeout(10)
        self.socket.connect(("127.0.0.1", port))
        self.socket.sendall(upgrade_request(port, secret))
        self.pending = b""
        while b"\r\n\r\n" not in self.pending:
            self.pending += self.receive_some()
        head, self.pending = self.pending.split(b"\r\n\r\n", 1)
        if not head.startswith(b"HTTP/1.1 101"):
            raise ConnectionError(head.split(b"\r\n")[0].decode(errors="replace"))

    def receive_some(self):
        data = self.socket.recv(65536)
        if not data:
            raise ConnectionError("closed")
        return data

    def exactly(self, count):
        while len(self.pending) < count:
            self.pending += self.receive_some()
        data, self.pending = self.pending[:count], self.pending[count:]
        return data

    def say(self, text):
        self.socket.sendall(text_frame(text))

    def message(self):
        """The next message: (True, text) or (False, picture bytes)."""
        first, second = self.exactly(2)
        length = second & 0x7F
        if length == 126:
            length = struct.unpack(">H", self.exactly(2))[0]
        elif length == 127:
            length = struct.unpack(">Q", self.exactly(8))[0]
        payload = self.exactly(length)
        if first & 0x0F == 8:
            raise ConnectionError("closed by the server")
        return first & 0x0F == 1, payload

    def status(self):
        while True:
            text, payload = self.message()
            if text and payload.startswith(b'{"seat"'):
                return json.loads(payload)

    def picture(self):
        while self.message()[0]:
            pass

    def settle(self):
        """Reads what the server has to say until it is quiet for 0.2 s; the line in the field."""
        line = ""
        self.socket.settimeout(0.2)
        try:
            while True:
                text, payload = self.message()
                if text and payload.startswith(b'{"keep"'):
                    change = json.loads(payload)
                    line = line[:change["keep"]] + change["end"]
        except (TimeoutError, socket.timeout):
            pass
        finally:
            self.socket.settimeout(10)
        return line

    def close(self):
        self.socket.close()


def join(port, secret, token=None):
    """A phone that joined (or rejoined): the time it took, its status, tries, the phone."""
    start = time.monotonic()
    tries = 0
    while True:
        tries += 1
        try:
            phone = Phone(port, secret)
            phone.say("hello" if token is None else "hello " + token)
            status = phone.status()
            return time.monotonic() - start, status, tries, phone
        except (ConnectionError, OSError):
            if time.monotonic() - start > 30:
                raise
            time.sleep(0.02)


def key_number(line):
    """A digit where the line is empty, else a Backspace: the line never grows."""
    return unit + ord("1") if line == "" else 2 * unit + 8


# ---- The strangers ----------------------------------------------------------------------------

half_upgrade = (b"GET /0123456789abcdef0123456789abcdef/ws HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                b"Connection: Upgrade\r\nUpgrade: websocket\r\n")
slow_request = b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-a: " + b"a" * 10000


def strangers(port, secret, count, behaviour, addresses, seconds):
    """Runs in a process of its own: count connections that reconnect as soon as they are cut;
    prints how many connections were made. A holder of the secret upgrades, says hello and
    breaks the seat requests' rate."""
    selector = selectors.DefaultSelector()
    made = 0
    sent = {}
    answer = {}
    breaking = text_frame("hello") + text_frame("seat 0") * 6
    # A message begun and never ended: empty continuation frames, as many as go.
    begun = text_frame("hello") + bytes([0x01, 0x80, 0, 0, 0, 0])
    empty_frames = bytes([0x00, 0x80, 0, 0, 0, 0]) * 10000
    skip = {}

    def connect(index):
        nonlocal made
        s = socket.socket()
        s.setblocking(False)
        s.bind((f"127.0.0.{2 + index % addresses}", 0))
        s.connect_ex(("127.0.0.1", port))
        made += 1
        sent[s] = 0
        answer[s] = b""
        skip[s] = 0
        selector.register(s, selectors.EVENT_READ | selectors.EVENT_WRITE, index)

    for index in range(count):
        connect(index)
    end = time.monotonic() + seconds
    next_drip = time.monotonic() + 1
    while time.monotonic() < end:
        for key, events in selector.select(timeout=0.1):
            s, index = key.fileobj, key.data
            try:
                upgraded = b"\r\n\r\n" in answer[s]
                if events & selectors.EVENT_WRITE and upgraded:
                    skip[s] = (skip[s] + s.send(empty_frames[skip[s]:])) % 6
                    continue
                if events & selectors.EVENT_WRITE:
                    selector.modify(s, selectors.EVENT_READ, index)
                    if behaviour == "half upgrade":
                        s.send(half_upgrade)
                    elif behaviour in ("holder", "empty frames"):
                        s.send(upgrade_request(port, secret))
                    continue
                data = s.recv(4096)
                if data and behaviour in ("holder", "empty frames") and not upgraded:
                    answer[s] += data
                    if b"\r\n\r\n" in answer[s] and behaviour == "holder":
                        s.send(breaking)
                    elif b"\r\n\r\n" in answer[s]:
                        s.send(begun)
                        selector.modify(s, selectors.EVENT_READ | selectors.EVENT_WRITE, index)
                if data:
                    continue
            except OSError:
                pass
            selector.unregister(s)
            del sent[s], answer[s], skip[s]
            s.close()
            connect(index)
        if behaviour == "slowloris" and time.monotonic() >= next_drip:
            next_drip += 1
            for s in list(sent):
                try:
                    s.send(slow_request[sent[s]:sent[s] + 1])
                    sent[s] += 1
                except OSError:
                    pass
    print(made, flush=True)


# ---- The measurement --------------------------------------------------------------------------


def milliseconds(values):
    values = sorted(1000 * value for value in values)
    return f"median {statistics.median(values):.1f} ms, worst {values[-1]:.1f} ms"


def measure(attack, port, secret, pid, first, token):
    """One attack (None: none) while phone 1 plays; returns phone 1, which rejoins."""
    name, count, behaviour, addresses = attack or ("no attack", 0, "", 1)
    window = 10.0
    # Four processes, so that the strangers are not slowed down by one.
    attackers = [subprocess.Popen(
        [sys.executable, __file__, "--strangers", str(port), secret, str(count // 4), behaviour,
         str(addresses), str(window + 2)], stdout=subprocess.PIPE, text=True)
        for _ in range(4 if attack else 0)]
    time.sleep(1 if attack else 0)
    before = thread_ticks(pid)
    started = time.monotonic()
    attackers_before = sum(process_ticks(attacker.pid) for attacker in attackers)

    joins, rejoins, keys, tries = [], [], [], 0
    for i in range(20):
        took, status, tried, phone = join(port, secret)
        joins.append(took)
        tries += tried - 1
        phone.close()
        first.close()
        took, status, tried, first = join(port, secret, token)
        if status["seat"] != 1:
            raise SystemExit(f"phone 1 came back to seat {status['seat']}")
        rejoins.append(took)
        tries += tried - 1
        line = first.settle()
        typed = time.monotonic()
        first.say(f"keys {key_number(line)}")
        first.picture()
        keys.append(time.monotonic() - typed)
    time.sleep(max(0.0, window - (time.monotonic() - started)))
    elapsed = time.monotonic() - started
    after = thread_ticks(pid)
    attackers_ticks = sum(process_ticks(attacker.pid) for attacker in attackers)
    attackers_ticks -= attackers_before
    cpu = {thread: 100 * (after[thread] - before.get(thread, 0)) / hertz / elapsed
           for thread in after}
    print(f"\n{name}")
    if attackers:
        made = sum(int(attacker.communicate()[0] or 0) for attacker in attackers)
        print(f"  strangers' connections: {made / (window + 2):,.0f} a second "
              f"(their four processes: {100 * attackers_ticks / hertz / elapsed:.0f} % CPU)")
    print(f"  a new phone joins: {milliseconds(joins)}")
    print(f"  phone 1 rejoins seat 1: {milliseconds(rejoins)}")
    print(f"  connections made again on the way: {tries}")
    print(f"  a key on phone 1 to its new picture: {milliseconds(keys)}")
    print(f"  CPU over {elapsed:.0f} s: game thread {cpu.get('game', 0):.1f} %, "
          f"server thread {cpu.get('show', 0):.1f} %, all threads "
          f"{sum(cpu.values()):.1f} %")
    return first


def send_queue(port, peer_port):
    """Bytes waiting in the server's send queue towards this client port."""
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as lines:
            for line in list(lines)[1:]:
                fields = line.split()
                local, remote = fields[1], fields[2]
                if (int(local.split(":")[1], 16) == port and
                        int(remote.split(":")[1], 16) == peer_port):
                    return int(fields[4].split(":")[0], 16)
    return 0


def measure_send_queue(port, secret, first):
    """A phone stops reading (with a receive buffer of 4 KiB) while phone 1 types."""
    stalled = Phone(port, secret, receive_buffer=4096)
    stalled.say("hello")
    peer = stalled.socket.getsockname()[1]
    most = 0
    first.socket.setblocking(False)
    for i in range(1600):
        first.socket.setblocking(True)
        first.say(f"keys {unit + ord('1') if i % 2 == 0 else 2 * unit + 8}")
        first.socket.setblocking(False)
        try:
            while first.socket.recv(65536):
                pass
        except OSError:
            pass
        time.sleep(0.0105)  # below the seat's 100 keys a second
        if i % 10 == 0:
            most = max(most, send_queue(port, peer))
    print("\na phone that stops reading (its receive buffer 4 KiB) while phone 1 types 1,600 "
          f"keys: at most {most:,} bytes in the server's send queue for it")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--strangers":
        port, secret, count, behaviour, addresses, seconds = sys.argv[2:8]
        return strangers(int(port), secret, int(count), behaviour, int(addresses),
                         float(seconds))
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    child, drain, pid, port, secret = start_game(build)
    try:
        _, status, _, first = join(port, secret)
        token = status["token"]
        while status["input"] != "line":
            status = first.status()
        print(f"the game (pid {pid}) serves the show on port {port}")
        for attack in (None, ("1,000 idle, reconnecting, from 127.0.0.2", 1000, "idle", 1),
                       ("1,000 idle, reconnecting, from 127.0.0.2 to 127.0.0.17", 1000, "idle",
                        16),
                       ("100 at a byte a second, reconnecting", 100, "slowloris", 1),
                       ("100 half upgrades, reconnecting", 100, "half upgrade", 1),
                       ("8 holders of the secret breaking a rate, reconnecting", 8, "holder",
                        1),
                       ("8 holders of the secret sending empty frames", 8, "empty frames", 1)):
            first = measure(attack, port, secret, pid, first, token)
        measure_send_queue(port, secret, first)
    finally:
        child.terminate()
        child.wait()
        drain.wait()


if __name__ == "__main__":
    main()
