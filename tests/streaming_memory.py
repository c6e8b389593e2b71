#!/usr/bin/python3
"""zelhost's memory does not grow with its input: check on a 20 MB INT file, on an INT file of
one 50 MB line (204,800 pieces the driver calls illegal lines) and on a gate list of 200,000
lines, run on a scenario of 200,000 lines, each as text and as --json, must peak below 32 MB
(the resident set of the child, as getrusage reports it).

  streaming_memory.py ZELHOST
"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile

LIMIT_KB = 32 * 1024


def peak_of(command, cwd):
    """Runs command in a fresh child and returns its peak resident set in KB."""
    probe = ("import resource, subprocess, sys\n"
             "with open('/dev/null', 'w') as sink:\n"
             "    code = subprocess.run(sys.argv[1:], stdout=sink, stderr=sink).returncode\n"
             "print(code, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    out = subprocess.run([sys.executable, "-c", probe] + command, cwd=cwd,
                         capture_output=True, text=True, check=True).stdout.split()
    return int(out[0]), int(out[1])


def main(zelhost):
    zelhost = os.path.abspath(zelhost)
    work = tempfile.mkdtemp(prefix="zelstr-streaming-")
    try:
        kinds = ["* target drivers of line 2\r\n", "3 = 1\r\n", "GASLENGTH=8\r\n", "12 = 3\r\n", "\r\n"]
        with open(os.path.join(work, "ZELSTR.INT"), "w", newline="") as out:
            size = 0
            line = 0
            while size < 20 * 1024 * 1024:
                out.write(kinds[line % 5])
                size += len(kinds[line % 5])
                line += 1
        one_line = os.path.join(work, "one-line")
        os.mkdir(one_line)
        with open(os.path.join(one_line, "ZELSTR.INT"), "w") as out:
            out.write("x" * (50 * 1024 * 1024) + "\n")
        with open(os.path.join(work, "gates.txt"), "w") as out:
            for k in range(200000):
                out.write("AB%-6d03%02d2\n" % (k % 1000, (k % 40 + 1) * 2))
                if k % 1000 == 0:
                    out.write("   \n")  # a line of blanks: reported, counted
        with open(os.path.join(work, "big.zel"), "w") as out:
            out.write('target 3 size 1\narea 3 "D1" 80\ncoldstart\ngate g "D1      03101"\n')
            for _ in range(100000):
                out.write('write g text "HELLO-0001"\nexpect result 0\n')
        runs = [
            ("check, 20 MB INT file", ["check", "--dir", work]),
            ("check --json, 20 MB INT file", ["check", "--json", "--dir", work]),
            ("check, one 50 MB line", ["check", "--dir", one_line]),
            ("check --json, one 50 MB line", ["check", "--json", "--dir", one_line]),
            ("check, 200,000 gates", ["check", "--dir", work, "--gates", "gates.txt"]),
            ("check --json, 200,000 gates", ["check", "--json", "--dir", work, "--gates", "gates.txt"]),
            ("run, 200,000 lines", ["run", "big.zel"]),
            ("run --json, 200,000 lines", ["run", "--json", "big.zel"]),
        ]
        failed = 0
        for name, arguments in runs:
            code, peak = peak_of([zelhost] + arguments, work)
            verdict = "ok" if peak <= LIMIT_KB and code in (0, 1) else "FAILED"
            failed += verdict != "ok"
            print(f"{name:32} exit {code}  peak {peak / 1024:6.1f} MB  {verdict}")
        print(f"{len(runs) - failed} passed, {failed} failed")
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
