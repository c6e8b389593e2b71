#!/usr/bin/env python3
"""Derives zelhost's plausibility model from word lists (Debian's wamerican, wngerman, wfrench,
wspanish, witalian) into the model folder, whose MANIFEST names each list with its package,
version and SHA-256, and the SHA-256 of each table derived from them:

  make-plausibility-model.py MODEL_DIR            derive the tables anew into MODEL_DIR
  make-plausibility-model.py --check MODEL_DIR    derive them into a scratch folder and compare
                                                  them byte for byte with MODEL_DIR's

- letter_model.bin: for every three letters (or word boundaries) before a letter (or the end
  of a word), how unlikely that letter is, as -ln P in sixteenths (0 to 255): a character
  4-gram model of the words, Witten-Bell interpolated down to single letters; 27^4 bytes.
- word_filter.bin: a Bloom filter of the words themselves (3 letters or more), FILTER_HASHES
  bits a word, found by FNV-1a 64 with double hashing; 2^23 bits.

Words are folded to a to z: letters with accents lose them, German umlauts count both as
ae, oe, ue and as a, o, u, and a word keeps what stands before an apostrophe; anything else
is left out. The tables depend only on the lists' contents, which the manifest pins.

Exit status: 0 derived (or, with --check, the same bytes); 1 with --check, the tables differ;
2 the lists are not those of the manifest, or missing (with --check: skipped, for CTest's
SKIP_RETURN_CODE 77 instead).
"""

import collections
import hashlib
import math
import os
import sys
import tempfile
import unicodedata

SYMBOLS = 27  # 0 a word boundary, 1 to 26 the letters a to z
ORDER = 4
SCALE = 16  # sixteenths of a nat
FILTER_BITS = 1 << 23
FILTER_HASHES = 5
MASK64 = (1 << 64) - 1
TABLES = ("letter_model.bin", "word_filter.bin")
SKIPPED = 77

UMLAUTS = str.maketrans({"ä": "ae", "ö": "oe", "ü": "ue"})
LIGATURES = str.maketrans({"ß": "ss", "æ": "ae", "œ": "oe"})


def folded(line):
    word = line.strip().split("'")[0].lower()
    if word.isascii():
        return [word] if word.isalpha() else []
    forms = {word, word.translate(UMLAUTS)}
    out = []
    for form in forms:
        form = unicodedata.normalize("NFKD", form.translate(LIGATURES))
        form = "".join(c for c in form if not unicodedata.combining(c))
        if form.isascii() and form.isalpha():
            out.append(form)
    return out


def read_words(paths):
    words = set()
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as lines:
            for line in lines:
                words.update(folded(line))
    return words


def symbol(c):
    return 0 if c in "^$" else ord(c) - ord("a") + 1


def letter_model(words):
    """-ln P(c | three before) in sixteenths for every context and c, as one flat table."""
    counts = [None] + [collections.Counter() for _ in range(ORDER)]
    for word in words:
        s = "^" * (ORDER - 1) + word + "$"
        counts[ORDER].update(s[i:i + ORDER] for i in range(len(s) - ORDER + 1))
    for n in range(ORDER - 1, 0, -1):  # every shorter n-gram ends where a longer one does
        for gram, count in counts[n + 1].items():
            counts[n][gram[1:]] += count
    seen = [None] + [collections.Counter() for _ in range(ORDER)]
    kinds = [None] + [collections.Counter() for _ in range(ORDER)]
    for n in range(2, ORDER + 1):
        for gram, count in counts[n].items():
            seen[n][gram[:-1]] += count
            kinds[n][gram[:-1]] += 1
    total = sum(counts[1].values())
    alphabet = "^abcdefghijklmnopqrstuvwxyz"
    predicted = "$abcdefghijklmnopqrstuvwxyz"
    # Witten-Bell, order by order: p[n][history of n-1][c].
    lower = {"": {c: (counts[1][c] + 1) / (total + SYMBOLS) for c in predicted}}
    for n in range(2, ORDER + 1):
        current = {}
        histories = [""]
        for _ in range(n - 1):
            histories = [h + a for h in histories for a in alphabet]
        for h in histories:
            below = lower[h[1:]]
            c_h, t_h = seen[n][h], kinds[n][h]
            if c_h == 0:
                current[h] = below
                continue
            current[h] = {c: (counts[n][h + c] + t_h * below[c]) / (c_h + t_h) for c in predicted}
        lower = current
    table = bytearray(SYMBOLS ** ORDER)
    for h, probabilities in lower.items():
        base = 0
        for c in h:
            base = base * SYMBOLS + symbol(c)
        for c, p in probabilities.items():
            table[base * SYMBOLS + symbol(c)] = min(255, round(-math.log(p) * SCALE))
    return table


def fnv1a(word):
    h = 0xCBF29CE484222325
    for byte in word.encode("ascii"):
        h = ((h ^ byte) * 0x100000001B3) & MASK64
    return h


def word_filter(words):
    bits = bytearray(FILTER_BITS // 8)
    for word in words:
        if len(word) < 3:
            continue
        h = fnv1a(word)
        step = (h >> 32) | 1
        for i in range(FILTER_HASHES):
            bit = ((h + i * step) & MASK64) % FILTER_BITS
            bits[bit >> 3] |= 1 << (bit & 7)
    return bits


def sha256(path):
    with open(path, "rb") as data:
        return hashlib.sha256(data.read()).hexdigest()


def read_manifest(model_dir):
    """The lists (package, version, path, sum) and the tables' sums that MANIFEST names."""
    lists, tables = [], {}
    with open(os.path.join(model_dir, "MANIFEST"), encoding="ascii") as manifest:
        for line in manifest:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            if fields[0] == "list" and len(fields) == 5:
                lists.append(tuple(fields[1:]))
            elif fields[0] == "table" and len(fields) == 3:
                tables[fields[1]] = fields[2]
            else:
                raise ValueError("MANIFEST: cannot read the line " + repr(line.strip()))
    return lists, tables


def lists_differ(lists):
    """Why the installed lists are not those of the manifest; "" when they are."""
    for package, version, path, expected in lists:
        if not os.path.exists(path):
            return f"{path} missing (Debian package {package} {version})"
        if sha256(path) != expected:
            return f"{path} is not the list of {package} {version} (its SHA-256 differs)"
    return ""


def derive(paths, out_dir):
    words = read_words(paths)
    for name, table in zip(TABLES, (letter_model(words), word_filter(words))):
        with open(os.path.join(out_dir, name), "wb") as out:
            out.write(table)
    return len(words)


def main(argv):
    check = argv[:1] == ["--check"]
    if check:
        argv = argv[1:]
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    model_dir = argv[0]
    lists, tables = read_manifest(model_dir)
    why = lists_differ(lists)
    if why:
        print(("skipped: " if check else "") + why, file=sys.stderr)
        return SKIPPED if check else 2
    paths = [path for _, _, path, _ in lists]
    if not check:
        words = derive(paths, model_dir)
        print(f"derived {', '.join(TABLES)} from {len(paths)} word lists ({words} words)")
        return 0
    with tempfile.TemporaryDirectory(prefix="zelstr-model-") as scratch:
        derive(paths, scratch)
        differing = [name for name in TABLES
                     if sha256(os.path.join(scratch, name)) != sha256(os.path.join(model_dir, name))
                     or tables.get(name) != sha256(os.path.join(model_dir, name))]
    if differing:
        print("the word lists derive other tables than " + ", ".join(differing), file=sys.stderr)
        return 1
    print(f"{', '.join(TABLES)} derived again byte for byte from {len(paths)} word lists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
