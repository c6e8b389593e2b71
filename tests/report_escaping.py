#!/usr/bin/python3
"""zelhost's HTML report shows hostile text as text: a gate list, an INT file, a scenario and a
target's memory holding <script>, </table>, quotes, an event attribute and bytes that are not
valid UTF-8 are checked and run with --report, and each page must be valid UTF-8, hold only the
report's own elements (the tags of a fixed list, one script: the report's own, no attribute
but the report's own), and show every hostile text among its characters.

  report_escaping.py ZELHOST
"""
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile

HOSTILE = '<script>alert(1)</script></table>"\'<img src=x onerror=alert(2)>'
ALLOWED_TAGS = {
    'html', 'head', 'meta', 'title', 'style', 'body', 'h1', 'h2', 'dl', 'dt', 'dd', 'table',
    'thead', 'tbody', 'tr', 'th', 'td', 'p', 'b', 'br', 'ul', 'li', 'code', 'span', 'script',
    'svg',
    'g', 'rect', 'text', 'line', 'polygon',
}
ALLOWED_ATTRIBUTES = {
    'lang', 'charset', 'name', 'content', 'class', 'title', 'id', 'colspan', 'data-narrow',
    'xmlns', 'width', 'height', 'viewbox', 'role', 'x', 'y', 'x1', 'y1', 'x2', 'y2', 'points',
    'text-anchor',
}


class Elements(html.parser.HTMLParser):
    """The page's elements, attributes and text."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []
        self.attributes = set()
        self.text = []
        self.scripts = []
        self._in_script = False

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        self.attributes.update(name for name, _ in attrs)
        self._in_script = tag == 'script'

    def handle_endtag(self, tag):
        self._in_script = False

    def handle_data(self, data):
        if self._in_script:
            self.scripts.append(data)
        else:
            self.text.append(data)


def check_page(path, expected_texts):
    raw = open(path, 'rb').read()
    try:
        page = raw.decode('utf-8')
    except UnicodeDecodeError as error:
        return f'{path} is not valid UTF-8: {error}'
    parser = Elements()
    parser.feed(page)
    strange = set(parser.tags) - ALLOWED_TAGS
    if strange:
        return f'{path} holds elements that are not the report\'s own: {sorted(strange)}'
    if parser.tags.count('script') != 1 or 'alert' in ''.join(parser.scripts):
        return f'{path} holds a script that is not the report\'s own'
    unknown = parser.attributes - ALLOWED_ATTRIBUTES
    if unknown:
        return f'{path} holds attributes that are not the report\'s own: {sorted(unknown)}'
    text = ''.join(parser.text)
    for expected in expected_texts:
        if expected not in text:
            return f'{path} does not show {expected!r} as text'
    return None


def main():
    zelhost = sys.argv[1]
    work = tempfile.mkdtemp(prefix='zelstr-report-')
    try:
        os.chdir(work)
        with open('ZELSTR.INT', 'wb') as int_file:
            int_file.write(b'GASLENGTH=8\n3 = 1\n' + HOSTILE.encode() + b'\n\xff\xfe bad bytes\n')
        with open('gates.txt', 'wb') as gates:
            gates.write(b'AB12    03202\n' + HOSTILE.encode() + b'\n\xc3\x28\xa0 x 03202\n')
        failures = []
        run = subprocess.run([zelhost, 'check', '--gates', 'gates.txt', '--report', 'check.html'],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if run.returncode != 1:
            failures.append(f'check exited {run.returncode}, not 1 (a refused gate)')
        failures.append(check_page('check.html', [HOSTILE, '\\xFF', '\\xC3']))
        with open('hostile.zel', 'wb') as scenario:
            scenario.write(b'# ' + HOSTILE.encode() + b'\n'
                           b'target 3 size 2\n'
                           b'area 3 AB12 16\n'
                           b'memory 3 AB12 text "<b>x</b>\\"\'&"\n'
                           b'echo "' + HOSTILE.replace('"', '').encode() + b'"\n'
                           b'coldstart\n'
                           b'gate g "AB12    03162"\n'
                           b'read g\n'
                           b'expect text "</table>"\n')
        run = subprocess.run([zelhost, 'run', 'hostile.zel', '--report', 'run.html'],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if run.returncode != 1:
            failures.append(f'run exited {run.returncode}, not 1 (a failed expectation)')
        failures.append(check_page('run.html', [HOSTILE.replace('"', ''), '<b>x</b>"\'&',
                                                '</table>']))
        failures = [failure for failure in failures if failure]
        for failure in failures:
            print(failure)
        if not failures:
            print('both pages hold only their own elements and show every hostile text')
        return 1 if failures else 0
    finally:
        os.chdir('/')
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
