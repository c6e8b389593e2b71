"""Finds definitions in C++ source by name, for scripts/mutate.py: a function's definition from
its line to its closing brace, a constant defined with '=' at namespace scope to its ';', a
struct to its closing brace. Comments and literals are skipped when brackets are matched."""

import re


def _skip(text, i):
    """The index after the comment or literal that starts at i, or i when none does."""
    if text.startswith('//', i):
        j = text.find('\n', i)
        return len(text) if j < 0 else j
    if text.startswith('/*', i):
        return text.find('*/', i) + 2
    if text[i] in '"\'':
        if text[i] == "'" and i > 0 and text[i - 1].isalnum():
            return i + 1  # a digit separator
        j = i + 1
        while j < len(text) and text[j] != text[i]:
            j += 2 if text[j] == '\\' else 1
        return j + 1
    return i


def _match(text, i, open_, close):
    """The index of the bracket that closes the one at i."""
    depth = 0
    while i < len(text):
        j = _skip(text, i)
        if j != i:
            i = j
            continue
        if text[i] == open_:
            depth += 1
        elif text[i] == close:
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return -1


def _statement_end(text, i):
    """The index of the ';' that ends the statement running from i, outside brackets."""
    depth = 0
    while i < len(text):
        j = _skip(text, i)
        if j != i:
            i = j
            continue
        if text[i] in '{([':
            depth += 1
        elif text[i] in '})]':
            depth -= 1
        elif text[i] == ';' and depth == 0:
            return i
        i += 1
    return -1


KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'alignof', 'static_cast',
            'reinterpret_cast', 'const_cast', 'decltype', 'catch', 'defined'}


def scopes(text, name=None):
    """(name, start, end) of each function definition and each constant defined with '=' in text,
    or of those called name."""
    found = []
    ident = re.escape(name) if name else r'[A-Za-z_]\w*'
    for m in re.finditer(r'\b(' + ident + r')\s*\(', text):
        if m.group(1) in KEYWORDS:
            continue
        line_start = text.rfind('\n', 0, m.start()) + 1
        if text[line_start:m.start()].lstrip().startswith(('//', '*', '#')):
            continue
        close = _match(text, m.end() - 1, '(', ')')
        if close < 0:
            continue
        k = close + 1
        rest = re.match(r'(\s|const\b|noexcept\b)*', text[k:])
        k += rest.end()
        if k < len(text) and text[k] == '{':
            found.append((m.group(1), line_start, _match(text, k, '{', '}') + 1))
    functions = list(found)
    for m in re.finditer(r'^[ \t]*(?:static\s+|inline\s+)*(?:constexpr|const)\b[^;=(]*?\b(' + ident +
                         r')\s*(?:\[[^\]]*\])?\s*=', text, re.M):
        if not any(start <= m.start() < end for _, start, end in functions):
            found.append((m.group(1), m.start(), _statement_end(text, m.end()) + 1))
    for m in re.finditer(r'^[ \t]*(?:typedef\s+)?struct\s+(' + ident + r')\s*\{', text, re.M):
        found.append((m.group(1), m.start(), _match(text, m.end() - 1, '{', '}') + 1))
    return found
