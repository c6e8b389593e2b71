#!/usr/bin/python3
"""A Modbus RTU server on a serial line for the live tests: socat makes a pseudo-terminal pair,
pymodbus's serial server answers units 1 and 2 on one end (19200 baud, 8N1: a pty refuses even
parity), and the tests open the other end, STATE/line.

  modbus_serial_server.py start STATE    start both, write their process ids to STATE
  modbus_serial_server.py unplug STATE   stop both: the line vanishes, as an unplugged adapter
  modbus_serial_server.py replug STATE   start both again on the same line name
  modbus_serial_server.py stop STATE     stop both by their process ids and remove STATE

Where socat, pyserial or pymodbus's serial server are missing, start writes STATE/skip with
the reason and succeeds, and the tests report themselves skipped.
"""
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modbus_server  # noqa: E402  the registers, as the TCP server holds them

BAUD = 19200


def serve(device):
    from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                    ModbusSlaveContext)
    from pymodbus.server import StartSerialServer
    from pymodbus.transaction import ModbusRtuFramer

    def unit():
        return ModbusSlaveContext(
            hr=ModbusSequentialDataBlock(0, modbus_server.image(modbus_server.HOLDING)),
            ir=ModbusSequentialDataBlock(0, modbus_server.image(modbus_server.INPUT)),
            zero_mode=True)

    context = ModbusServerContext(slaves={1: unit(), 2: unit()}, single=False)
    StartSerialServer(context=context, framer=ModbusRtuFramer, port=device, baudrate=BAUD,
                      parity="N", bytesize=8, stopbits=1, timeout=0.05)


def missing():
    if shutil.which("socat") is None:
        return "socat is missing (package socat)"
    try:
        import serial  # noqa: F401
        from pymodbus.server import StartSerialServer  # noqa: F401
    except ImportError as error:
        return (f"pymodbus's serial server cannot be loaded by {sys.executable} ({error}): "
                "install python3-pymodbus and python3-serial")
    return None


def answers(line):
    from pymodbus.client import ModbusSerialClient
    client = ModbusSerialClient(port=line, baudrate=BAUD, parity="N", bytesize=8, stopbits=1,
                                timeout=0.3)
    try:
        if not client.connect():
            return False
        reply = client.read_holding_registers(100, 1, slave=1)
        return not reply.isError()
    except Exception:  # the line is not up yet
        return False
    finally:
        client.close()


def launch(state):
    line = os.path.join(state, "line")
    server_end = os.path.join(state, "server-end")
    log = open(os.path.join(state, "server.log"), "a")
    socat = subprocess.Popen(["socat", f"pty,raw,echo=0,link={server_end}",
                              f"pty,raw,echo=0,link={line}"],
                             stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                             start_new_session=True)
    deadline = time.monotonic() + 10
    while not (os.path.exists(line) and os.path.exists(server_end)):
        if socat.poll() is not None or time.monotonic() > deadline:
            return f"socat did not make the line; see {log.name}"
        time.sleep(0.02)
    server = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", server_end],
                              stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                              start_new_session=True)
    with open(os.path.join(state, "pids"), "w") as out:
        out.write(f"{socat.pid} {server.pid}\n")
    deadline = time.monotonic() + 20
    while not answers(line):
        if server.poll() is not None or time.monotonic() > deadline:
            return f"the serial server did not answer; see {log.name}"
        time.sleep(0.1)
    print(f"Modbus RTU server {server.pid} on {line} (socat {socat.pid})")
    return None


def kill(pid):
    try:
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            os.kill(pid, 0)
            time.sleep(0.05)
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def halt(state):
    pids = os.path.join(state, "pids")
    if os.path.exists(pids):
        for pid in map(int, open(pids).read().split()):
            kill(pid)
        os.remove(pids)
    deadline = time.monotonic() + 5
    while os.path.lexists(os.path.join(state, "line")) and time.monotonic() < deadline:
        time.sleep(0.02)


def main(argv):
    if len(argv) == 3 and argv[1] == "serve":
        serve(argv[2])
        return 0
    if len(argv) != 3 or argv[1] not in ("start", "unplug", "replug", "stop"):
        print(__doc__, file=sys.stderr)
        return 2
    state = argv[2]
    if argv[1] == "start":
        os.makedirs(state, exist_ok=True)
        reason = missing()
        if reason is not None:
            with open(os.path.join(state, "skip"), "w") as out:
                out.write(reason + "\n")
            return 0
        failed = launch(state)
        if failed is not None:
            halt(state)
            print(failed, file=sys.stderr)
            return 1
        return 0
    if argv[1] == "unplug":
        halt(state)
        return 0
    if argv[1] == "replug":
        failed = launch(state)
        if failed is not None:
            print(failed, file=sys.stderr)
            return 1
        return 0
    halt(state)
    if os.path.isdir(state):
        shutil.rmtree(state, ignore_errors=True)
    print("Modbus RTU server stopped")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
