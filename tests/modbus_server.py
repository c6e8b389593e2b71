#!/usr/bin/python3
"""A Modbus TCP server for the live-target tests: pymodbus's own server on a loopback port,
its registers preloaded with strings the way PLCs keep them.

  modbus_server.py start STATE_DIR [PORT]
                                     starts a server in the background on PORT (default: a
                                     free one) and writes STATE_DIR/port and STATE_DIR/pid once
                                     it answers; without pymodbus it writes STATE_DIR/skip
                                     with the reason
  modbus_server.py stop STATE_DIR    stops that server by its process id, removes STATE_DIR
  modbus_server.py serve PORT        serves in the foreground (what start runs)

Run it with /usr/bin/python3: Debian's python3-pymodbus is seen by that interpreter only.
"""
import os
import signal
import socket
import subprocess
import sys
import time

REGISTERS = 1200  # holding and input registers 0 to 1199; beyond is an exception 2


def words_high_first(text):
    """Two characters per register, the first in the high byte."""
    data = text.encode("ascii")
    if len(data) % 2:
        data += b"\0"
    return [data[i] << 8 | data[i + 1] for i in range(0, len(data), 2)]


def words_low_first(text):
    """Two characters per register, the first in the low byte."""
    return [((w & 0xFF) << 8) | (w >> 8) for w in words_high_first(text)]


def halves_swapped(text):
    """32-bit values with their 16-bit halves swapped: the second register of each pair first."""
    words = words_high_first(text)
    if len(words) % 2:
        words.append(0)
    out = []
    for i in range(0, len(words), 2):
        out += [words[i + 1], words[i]]
    return out


def groups_reversed(text):
    """32-bit values kept with all four bytes reversed: "CHAR" as the registers "RA" "HC"."""
    data = text.encode("ascii")
    data += b"\0" * (-len(data) % 4)
    data = b"".join(data[i:i + 4][::-1] for i in range(0, len(data), 4))
    return [data[i] << 8 | data[i + 1] for i in range(0, len(data), 2)]


def one_per_register(text, high):
    return [(b << 8) if high else b for b in text.encode("ascii")]


# Where each kind of string lives; the tests name the same addresses and texts.
HOLDING = {
    100: words_high_first("BATCH-0042"),
    200: words_low_first("PALLET12"),
    300: halves_swapped("LOT-2027-06-30AB"),
    400: one_per_register("SERIAL-7781", high=True),
    500: one_per_register("LABEL#17", high=False),
    # 600 to 699, 700 to 739, 800 to 879 and 900 to 903: zero, for writes
    940: groups_reversed("CHARGE 4711"),
    950: words_high_first("ROOD"),  # DOOR, ORDO and ROOD are all words: a near-tie
    960: words_high_first("END-OF-TABLE-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-9876543210"),
    # Texts that gates miss: longer than a 10-character gate, 22 characters with halves
    # swapped, one register after a gate's start, after leading zeros, and floats (no text).
    1000: words_high_first("Best before 2027-06-30"),
    1020: halves_swapped("Mixer 4 speed low 22ch"),
    1040: words_high_first("LOT 2027-06-30 A1"),
    1060: words_high_first("PUMP STATION 7"),
    1100: [0x4048, 0xF5C3, 0x42C8, 0x0000, 0x41A0, 0x0000, 0x3F80, 0x0000],
}
INPUT = {
    0: words_high_first("INPUT-REG1"),
}


def image(preload):
    values = [0] * REGISTERS
    for address, words in preload.items():
        values[address:address + len(words)] = words
    return values


def serve(port):
    from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                    ModbusSlaveContext)
    from pymodbus.server import StartTcpServer

    slave = ModbusSlaveContext(
        hr=ModbusSequentialDataBlock(0, image(HOLDING)),
        ir=ModbusSequentialDataBlock(0, image(INPUT)),
        zero_mode=True)
    context = ModbusServerContext(slaves=slave, single=True)
    StartTcpServer(context=context, address=("127.0.0.1", port))


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


def start(state, port=None):
    os.makedirs(state, exist_ok=True)
    try:
        import pymodbus.server  # noqa: F401
    except ImportError as missing:
        with open(os.path.join(state, "skip"), "w") as out:
            out.write(f"pymodbus's server cannot be loaded by {sys.executable} ({missing}): "
                      "install python3-pymodbus and python3-serial-asyncio\n")
        return 0
    port = port or free_port()
    log = open(os.path.join(state, "server.log"), "w")
    server = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", str(port)],
                              stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                              start_new_session=True)
    deadline = time.monotonic() + 20
    while not answers(port):
        if server.poll() is not None or time.monotonic() > deadline:
            server.kill()
            server.wait()
            sys.stderr.write("the Modbus server did not start; its log:\n")
            sys.stderr.write(open(os.path.join(state, "server.log")).read())
            return 1
        time.sleep(0.05)
    with open(os.path.join(state, "pid"), "w") as out:
        out.write(f"{server.pid}\n")
    with open(os.path.join(state, "port"), "w") as out:
        out.write(f"{port}\n")
    print(f"Modbus server {server.pid} on 127.0.0.1:{port}")
    return 0


def stop_process(pid):
    """Asks process pid to end, and ends it after 5 s when it has not."""
    try:
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            os.kill(pid, 0)
            time.sleep(0.05)
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def stop(state):
    pid_file = os.path.join(state, "pid")
    if os.path.exists(pid_file):
        pid = int(open(pid_file).read())
        stop_process(pid)
        print(f"Modbus server {pid} stopped")
    for name in ("pid", "port", "skip", "server.log", "expected-registers"):
        path = os.path.join(state, name)
        if os.path.exists(path):
            os.remove(path)
    if os.path.isdir(state):
        os.rmdir(state)
    return 0


def main(argv):
    if len(argv) in (3, 4) and argv[1] == "start":
        return start(argv[2], int(argv[3]) if len(argv) == 4 else None)
    if len(argv) == 3 and argv[1] == "stop":
        return stop(argv[2])
    if len(argv) == 3 and argv[1] == "serve":
        serve(int(argv[2]))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
