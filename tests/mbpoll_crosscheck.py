#!/usr/bin/python3
"""Reads back with mbpoll what the live-target tests wrote to the Modbus server, after they ran.

  mbpoll_crosscheck.py STATE_DIR

STATE_DIR is the server's state folder: for Modbus TCP (modbus_server.py) its port file names
the server's port, for Modbus RTU (modbus_serial_server.py) its line is the serial line (unit
1, 19200 baud, 8N1). The tests wrote their expectations to expected-registers, one line each,
"FIRST HHHH HHHH ..." (holding registers, protocol addresses). Exits 0 when mbpoll reads every
register as expected, 1 when not, 77 (skipped, with the reason) when the tests did not run or
mbpoll is missing.
"""
import os
import re
import shutil
import subprocess
import sys


def mbpoll_registers(state, first, count):
    where = (["-m", "rtu", "-b", "19200", "-P", "none", os.path.join(state, "line")]
             if os.path.lexists(os.path.join(state, "line")) else
             ["-m", "tcp", "-p", open(os.path.join(state, "port")).read().strip(), "127.0.0.1"])
    run = subprocess.run(
        ["mbpoll", "-a", "1", "-0", "-1", "-t", "4:hex", "-r", str(first), "-c", str(count)] +
        where,
        stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
    if run.returncode != 0:
        raise RuntimeError(f"mbpoll failed ({run.returncode}):\n{run.stdout}{run.stderr}")
    # Its rows read "[600]: \t0x4845".
    return [int(value, 16) for value in re.findall(r"^\[\d+\]:\s*0x([0-9A-Fa-f]{4})",
                                                    run.stdout, re.MULTILINE)]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    state = argv[1]
    expected = os.path.join(state, "expected-registers")
    if os.path.exists(os.path.join(state, "skip")) or not os.path.exists(expected):
        print("skipped: the live-target tests wrote nothing to check (they were skipped)")
        return 77
    if shutil.which("mbpoll") is None:
        print("skipped: mbpoll is not installed (package mbpoll)")
        return 77
    passed = failed = 0
    for line in open(expected):
        fields = line.split()
        first, words = int(fields[0]), [int(word, 16) for word in fields[1:]]
        read = mbpoll_registers(state, first, len(words))
        if read == words:
            passed += 1
            continue
        failed += 1
        print(f"registers {first} to {first + len(words) - 1}: mbpoll reads "
              f"{' '.join(f'{w:04X}' for w in read)}, expected {' '.join(fields[1:])}")
    print(f"mbpoll read {passed} blocks of registers as written, {failed} otherwise")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
