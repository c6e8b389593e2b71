#!/usr/bin/python3
"""zelhost's HTML reports in a real browser: Debian's chromium (headless) opens the reports of
the bundled examples (check and run) and, where the fixture's Modbus server runs, of a live
check against it. From the rendered page (--dump-dom) the test reads each gate's and each
scenario line's facts, checks that the page's own script ran (its narrowing buttons stand in
the page) and that the browser logged no script error.

  report_browser.py ZELHOST SOURCE_DIR
Exits 77 (skipped, with the reason) where chromium is missing. Its temporary folder, the
browser's profile included, is removed at the end.
"""
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile


class Text(html.parser.HTMLParser):
    """The rendered page's text, and the class names in it."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.classes = set()
        self._skip = 0

    def handle_starttag(self, tag, attrs):
        if tag in ('script', 'style'):
            self._skip += 1
        for name, value in attrs:
            if name == 'class' and value:
                self.classes.update(value.split())

    def handle_endtag(self, tag):
        if tag in ('script', 'style'):
            self._skip -= 1

    def handle_data(self, data):
        if not self._skip:
            self.parts.append(data)

    def text(self):
        return ''.join(self.parts)


def render(chromium, page, profile):
    """The page's DOM after chromium rendered it, and the browser's log."""
    run = subprocess.run(
        [chromium, '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
         f'--user-data-dir={profile}', '--enable-logging=stderr', '--v=0',
         '--dump-dom', 'file://' + os.path.abspath(page)],
        capture_output=True, text=True, timeout=120, check=False)
    return run.returncode, run.stdout, run.stderr


def check_page(chromium, page, profile, facts):
    status, dom, log = render(chromium, page, profile)
    if status != 0 or '</html>' not in dom:
        return [f'{page}: chromium ended with {status} and no page:\n{log[-2000:]}']
    failures = []
    errors = [line for line in log.splitlines()
              if 'CONSOLE' in line or 'Uncaught' in line or 'SyntaxError' in line]
    if errors:
        failures.append(f'{page}: the browser logged script errors:\n' + '\n'.join(errors))
    parsed = Text()
    parsed.feed(dom)
    if 'narrow' not in parsed.classes:
        failures.append(f'{page}: the page\'s script did not run (no narrowing buttons)')
    text = parsed.text()
    for fact in facts:
        if fact not in text:
            failures.append(f'{page}: the rendered page does not show {fact!r}')
    return failures


def main():
    zelhost, source = sys.argv[1], sys.argv[2]
    chromium = shutil.which('chromium') or shutil.which('chromium-browser')
    if chromium is None:
        print('skipped: chromium is not installed (scripts/setup-platforms.sh installs it)')
        return 77
    examples = os.path.join(source, 'examples')
    work = tempfile.mkdtemp(prefix='zelstr-browser-')
    profile = os.path.join(work, 'profile')
    failures = []
    try:
        gates = [line.rstrip('\n') for line in open(os.path.join(examples, 'gates.txt'))
                 if line.strip() and not line.startswith('#')]
        check_html = os.path.join(work, 'check.html')
        subprocess.run([zelhost, 'check', '--dir', examples, '--gates',
                        os.path.join(examples, 'gates.txt'), '--report', check_html],
                       stdout=subprocess.DEVNULL, check=False)
        facts = ['zelhost check', 'gates' + str(len(gates)), 'exit status1: findings']
        facts += gates
        failures += check_page(chromium, check_html, profile, facts)

        run_html = os.path.join(work, 'run.html')
        subprocess.run([zelhost, 'run', os.path.join(examples, 'plant.zel'), '--report',
                        run_html], stdout=subprocess.DEVNULL, check=False)
        # Every line of the scenario but comments and the contents of its INT files.
        lines = []
        in_int_file = False
        for line in open(os.path.join(examples, 'plant.zel')):
            line = line.strip()
            if in_int_file:
                in_int_file = line != 'end'
            elif line and not line.startswith('#'):
                lines.append(line)
                in_int_file = line.startswith('intfile ')
        facts = ['zelhost run', 'exit status0: clean'] + lines
        failures += check_page(chromium, run_html, profile, facts)

        state = os.environ.get('ZELSTR_MODBUS_STATE', '')
        port_file = os.path.join(state, 'port')
        if state and os.path.exists(port_file):
            port = open(port_file).read().strip()
            with open(os.path.join(work, 'ZELSTR.INT'), 'w') as int_file:
                int_file.write('GASLENGTH=8\n3 = 0\n')
            live_html = os.path.join(work, 'live.html')
            subprocess.run([zelhost, 'check', '--dir', work, '--target',
                            f'3=modbus-tcp://127.0.0.1:{port}/1', '--live', 'HR200   03082',
                            'HR100   03102', '--report', live_html],
                           stdout=subprocess.DEVNULL, check=False)
            facts = ['HR200   03082', 'HR100   03102', '"BATCH-0042"', '"APLLTE21"',
                     '"PALLET12"', 'proven', 'live reads failed0']
            failures += check_page(chromium, live_html, profile, facts)
        else:
            print('no live check: the Modbus test server is not running')
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print(failure)
    if not failures:
        print('every report rendered in chromium with its facts and no script error')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
