#!/usr/bin/python3
"""A Modbus RTU server on a serial line for the live tests: socat makes a pseudo-terminal pair,
pymodbus's serial server answers units 1 and 2 on one end (19200 baud, 8N1: a pty refuses even
parity), and the tests open the other end, STATE/line.

  modbus_serial_server.py start STATE [--wine]
                                         start both, write their process ids to STATE; with
                                         --wine, link COM5 and COM12 of the Wine prefix
                                         that scripts/wine-run.sh uses to the line as well
  modbus_serial_server.py unplug STATE   stop both: the line vanishes, as an unplugged adapter
  modbus_serial_server.py replug STATE   start both again on the same line name
  modbus_serial_server.py stop STATE     stop both by their process ids and remove STATE

Where socat, pyserial or pymodbus's serial server are missing, start writes STATE/skip with
the reason and succeeds, and the tests report themselves skipped.
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modbus_server  # noqa: E402  the registers, as the TCP server holds them

BAUD = 19200
WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "wine-run.sh")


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


def crc16(frame):
    crc = 0xFFFF
    for byte in frame:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return bytes([crc & 0xFF, crc >> 8])


def answers(line):
    """Whether unit 1 answers a read of one holding register on the line (a frame of our own,
    so that no client library's timing stands between)."""
    import serial
    request = bytes([1, 3, 0, 100, 0, 1])
    try:
        with serial.Serial(line, BAUD, bytesize=8, parity="N", stopbits=1, timeout=0.5) as port:
            port.reset_input_buffer()
            port.write(request + crc16(request))
            reply = port.read(7)
            return len(reply) == 7 and reply[:3] == bytes([1, 3, 2])
    except (OSError, serial.SerialException):
        return False


def launch(state):
    line = os.path.join(state, "line")
    server_end = os.path.join(state, "server-end")
    for stale in (line, server_end):  # left by an earlier socat: not this line's ends
        if os.path.lexists(stale):
            os.remove(stale)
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


def halt(state):
    pids = os.path.join(state, "pids")
    if os.path.exists(pids):
        for pid in map(int, open(pids).read().split()):
            modbus_server.stop_process(pid)
        os.remove(pids)
    for end in ("line", "server-end"):  # gone with socat, as the device of an unplugged adapter
        if os.path.lexists(os.path.join(state, end)):
            os.remove(os.path.join(state, end))


def link_com5(state, prefix):
    """COM5 and COM12 of the Wine prefix as the line, for the Windows test program (a port
    above COM9 is opened in another form); the prefix is made first when no Wine program has
    run in it yet."""
    devices = os.path.join(prefix, "dosdevices")
    if not os.path.isdir(devices):
        env = dict(os.environ, ZELSTR_WINEPREFIX=prefix)
        subprocess.run(["bash", WINE_RUN, "cmd", "/c", "exit"], env=env,
                       stdin=subprocess.DEVNULL, capture_output=True)
    links = [os.path.join(devices, name) for name in ("com5", "com12")]
    for link in links:
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.join(os.path.abspath(state), "line"), link)
    with open(os.path.join(state, "com5"), "w") as out:
        out.write("\n".join(links) + "\n")


def main(argv):
    if len(argv) == 3 and argv[1] == "serve":
        serve(argv[2])
        return 0
    if not (len(argv) == 3 or (len(argv) == 4 and argv[1] == "start" and argv[3] == "--wine")) or \
            argv[1] not in ("start", "unplug", "replug", "stop"):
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
        if len(argv) == 4:
            prefix = os.environ.get("ZELSTR_WINEPREFIX") or os.path.join(
                os.environ.get("TMPDIR", "/tmp"), "zelstr-wineprefix")
            link_com5(state, prefix)
        return 0
    # Each of these leaves a mark when done, for a Windows program under Wine, which starts
    # this script but cannot wait for it.
    if argv[1] == "unplug":
        halt(state)
        open(os.path.join(state, "unplugged"), "w").close()
        return 0
    if argv[1] == "replug":
        failed = launch(state)
        if failed is not None:
            print(failed, file=sys.stderr)
            return 1
        open(os.path.join(state, "replugged"), "w").close()
        return 0
    halt(state)
    com5 = os.path.join(state, "com5")
    if os.path.exists(com5):
        for link in open(com5).read().split():
            if os.path.lexists(link):
                os.remove(link)
    if os.path.isdir(state):
        shutil.rmtree(state, ignore_errors=True)
    print("Modbus RTU server stopped")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
