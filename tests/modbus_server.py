#!/usr/bin/python3
"""A Modbus TCP server for the live-target tests: pymodbus's own server on a loopback port,
its registers preloaded with strings the way PLCs keep them.

  modbus_server.py start STATE_DIR [PORT] [survey]
                                     starts a server in the background on PORT (default: a
                                     free one) and writes STATE_DIR/port and STATE_DIR/pid once
                                     it answers; without pymodbus it writes STATE_DIR/skip
                                     with the reason. With survey it serves the device that a
                                     survey is tried on instead (SURVEY_HOLDING below), writes
                                     the texts it holds to STATE_DIR/texts, and each write
                                     request it is sent to STATE_DIR/writes
  modbus_server.py stop STATE_DIR    stops that server by its process id, removes STATE_DIR
  modbus_server.py serve PORT [survey STATE_DIR]
                                     serves in the foreground (what start runs)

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


def halves_reversed(text):
    """32-bit values with all four bytes reversed (as groups_reversed), NUL-padded."""
    return groups_reversed(text)


def padded(text, width):
    """A text padded with blanks to width characters, as a CHAR array is."""
    return text + " " * (width - len(text))


def floats(*values):
    """32-bit floats, high word first, as most controllers keep them."""
    import struct
    words = []
    for value in values:
        high, low = struct.unpack(">HH", struct.pack(">f", value))
        words += [high, low]
    return words


def long_words(*values):
    """32-bit whole numbers, high word first."""
    words = []
    for value in values:
        words += [(value >> 16) & 0xFFFF, value & 0xFFFF]
    return words


# The device a survey is tried on: holding registers 0 to 1999 and 2100 to 3999 (2000 to 2099
# and 4000 on are refused, exception 2), input registers 0 to 499; texts of every layout among
# counts, floats, dates held as numbers and zeros. The tests do not pass these places to the
# survey: they compare what it finds with SURVEY_TEXTS.
LONG_TEXT = ("Cleaning: rinse the mixer with warm water, drain it, then dry the blades well "
             "before the next batch")
SURVEY_HOLDING = {
    0: [0, 1, 17, 250, 999, 1000, 3, 0, 42, 7],              # counts
    20: floats(21.5, 1013.25, -3.75, 0.001, 12.34, 3.3, 100.0, 65.5),
    40: words_high_first("FILLER LINE 2"),                 # 13 characters, NUL after
    60: words_high_first(padded("PUMP 7", 12)),            # blank padded
    100: long_words(20270630, 1796000000) + [0x2027, 0x0630],  # dates held as numbers, BCD
    512: words_low_first("Pallet 0815"),                   # needs another swap code
    777: halves_swapped("Recipe: Wheat bread 750g"),
    900: floats(-1.5, 2.25, 7.0, 0.5),
    1234: groups_reversed("Operator: M. Keller"),         # needs another swap code
    1500: one_per_register("ALARM DOOR OPEN", high=True),
    1600: one_per_register("Tank 3 level low", high=False),
    2150: words_high_first(LONG_TEXT),                     # longer than a gate
    3990: words_high_first("END LOT 99"),                  # ends where the table ends
}
SURVEY_INPUT = {
    0: [215, 216, 214, 0, 0, 12],
    100: words_high_first("Sensor A12 OK"),
    200: floats(0.25, 18.75),
}
# Each text as a gate reads it: where its first character lies, and the text.
SURVEY_TEXTS = [
    ("HR40", "FILLER LINE 2"), ("HR60", "PUMP 7"), ("HR512", "Pallet 0815"),
    ("HR777", "Recipe: Wheat bread 750g"), ("HR1234", "Operator: M. Keller"),
    ("HR1500", "ALARM DOOR OPEN"), ("HR1600", "Tank 3 level low"),
    ("HR2150", LONG_TEXT[:80]), ("HR3990", "END LOT 99"), ("IR100", "Sensor A12 OK"),
]


def sparse(preload, ranges):
    """The registers of ranges ((first, end) pairs), zero but for preload."""
    values = {}
    for first, end in ranges:
        for address in range(first, end):
            values[address] = 0
    for address, words in preload.items():
        for i, word in enumerate(words):
            values[address + i] = word
    return values


def image(preload):
    values = [0] * REGISTERS
    for address, words in preload.items():
        values[address:address + len(words)] = words
    return values


def survey_slave(state):
    """The survey's device: sparse registers; every write request it is sent is noted."""
    from pymodbus.datastore import ModbusSlaveContext, ModbusSparseDataBlock

    class Noted(ModbusSparseDataBlock):
        def setValues(self, address, values, use_as_default=False):
            with open(os.path.join(state, "writes"), "a") as out:
                out.write(f"write of {values} at {address}\n")
            super().setValues(address, values, use_as_default)

    return ModbusSlaveContext(
        hr=Noted(sparse(SURVEY_HOLDING, [(0, 2000), (2100, 4000)])),
        ir=Noted(sparse(SURVEY_INPUT, [(0, 500)])),
        co=Noted({0: 0}), di=Noted({0: 0}),
        zero_mode=True)


def serve(port, state=None):
    from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                    ModbusSlaveContext)
    from pymodbus.server import StartTcpServer

    slave = survey_slave(state) if state else ModbusSlaveContext(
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


def start(state, port=None, survey=False):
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
    if survey:
        with open(os.path.join(state, "texts"), "w") as out:
            for address, text in SURVEY_TEXTS:
                out.write(f"{address}\t{text}\n")
    serving = ["survey", os.path.abspath(state)] if survey else []
    server = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", str(port)]
                              + serving,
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
    for name in ("pid", "port", "skip", "server.log", "expected-registers", "texts", "writes"):
        path = os.path.join(state, name)
        if os.path.exists(path):
            os.remove(path)
    if os.path.isdir(state):
        os.rmdir(state)
    return 0


def main(argv):
    if 3 <= len(argv) <= 5 and argv[1] == "start":
        survey = argv[-1] == "survey"
        rest = argv[3:-1] if survey else argv[3:]
        return start(argv[2], int(rest[0]) if rest else None, survey)
    if len(argv) == 3 and argv[1] == "stop":
        return stop(argv[2])
    if len(argv) in (3, 5) and argv[1] == "serve":
        serve(int(argv[2]), argv[4] if len(argv) == 5 and argv[3] == "survey" else None)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
