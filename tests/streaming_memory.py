#!/usr/bin/python3
"""zelhost's memory does not grow with its input: check on a 20 MB INT file, on an INT file of
one 50 MB line (204,800 pieces the driver calls illegal lines), on a gate list of 200,000
lines and on a gate list of one 50 MB line, run on a scenario of 200,000 lines and on one of a
50 MB line, and swaps on 50 MB of standard input, each as text and as --json, must peak below
32 MB (the resident set of the child, as getrusage reports it). A long line is shown once and
cut: no run may print more than 1 MB.

  streaming_memory.py ZELHOST
"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile

LIMIT_KB = 32 * 1024


LIMIT_OUTPUT = 1024 * 1024


def peak_of(command, cwd, stdin_path=None):
    """Runs command in a fresh child and returns its exit status, its peak resident set in KB
    and how many bytes it printed."""
    probe = ("import os, resource, subprocess, sys\n"
             "source = open(os.environ['ZELSTR_STDIN'], 'rb') if os.environ.get('ZELSTR_STDIN') "
             "else subprocess.DEVNULL\n"
             "with open('output', 'wb') as sink:\n"
             "    code = subprocess.run(sys.argv[1:], stdin=source, stdout=sink,\n"
             "                          stderr=sink).returncode\n"
             "print(code, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss,\n"
             "      os.path.getsize('output'))\n")
    environment = dict(os.environ, ZELSTR_STDIN=stdin_path or "")
    out = subprocess.run([sys.executable, "-c", probe] + command, cwd=cwd, env=environment,
                         capture_output=True, text=True, check=True).stdout.split()
    os.remove(os.path.join(cwd, "output"))
    return int(out[0]), int(out[1]), int(out[2])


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
        with open(os.path.join(work, "long-gate.txt"), "w") as out:
            out.write("DB10    03202\n" + "A" * (50 * 1024 * 1024) + "03202\nDB10    03202\n")
        with open(os.path.join(work, "long.zel"), "w") as out:
            out.write("target 3 size 1\ncoldstart\necho " + "x" * (50 * 1024 * 1024) + "\n")
        with open(os.path.join(work, "long-dump"), "w") as out:
            out.write("41 " * (50 * 1024 * 1024 // 3))
        with open(os.path.join(work, "big.zel"), "w") as out:
            out.write('target 3 size 1\narea 3 "D1" 80\ncoldstart\ngate g "D1      03101"\n')
            for _ in range(100000):
                out.write('write g text "HELLO-0001"\nexpect result 0\n')
        # name, arguments, the exit statuses allowed, standard input, whether the output must
        # stay short (a long line is shown once, and cut)
        runs = [
            ("check, 20 MB INT file", ["check", "--dir", work], (0, 1), None, False),
            ("check --json, 20 MB INT file", ["check", "--json", "--dir", work], (0, 1), None,
             False),
            ("check, one 50 MB line", ["check", "--dir", one_line], (0, 1), None, False),
            ("check --json, one 50 MB line", ["check", "--json", "--dir", one_line], (0, 1), None,
             False),
            ("check, 200,000 gates", ["check", "--dir", work, "--gates", "gates.txt"], (0, 1),
             None, False),
            ("check --json, 200,000 gates",
             ["check", "--json", "--dir", work, "--gates", "gates.txt"], (0, 1), None, False),
            ("check, a 50 MB gate line", ["check", "--dir", work, "--gates", "long-gate.txt"],
             (0, 1), None, True),
            ("check --json, a 50 MB gate line",
             ["check", "--json", "--dir", work, "--gates", "long-gate.txt"], (0, 1), None, True),
            ("run, 200,000 lines", ["run", "big.zel"], (0, 1), None, False),
            ("run --json, 200,000 lines", ["run", "--json", "big.zel"], (0, 1), None, False),
            ("run, a 50 MB line", ["run", "long.zel"], (2,), None, True),
            ("run --json, a 50 MB line", ["run", "--json", "long.zel"], (2,), None, True),
            ("swaps -, 50 MB of input", ["swaps", "-"], (2,), "long-dump", True),
        ]
        failed = 0
        for name, arguments, codes, stdin_name, short in runs:
            stdin_path = os.path.join(work, stdin_name) if stdin_name else None
            code, peak, printed = peak_of([zelhost] + arguments, work, stdin_path)
            good = peak <= LIMIT_KB and code in codes and (not short or printed <= LIMIT_OUTPUT)
            verdict = "ok" if good else "FAILED"
            failed += verdict != "ok"
            print(f"{name:34} exit {code}  peak {peak / 1024:6.1f} MB  printed "
                  f"{printed / 1024:8.1f} KB  {verdict}")
        print(f"{len(runs) - failed} passed, {failed} failed")
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
