#!/usr/bin/env python3
"""Writes the benchmark tree: nested folders with 200 000 files, hidden
entries, mixed-case extensions, a few large files and the word
"Zitronenfalter" in some files (in several spellings). The same arguments
always give the same tree."""

import os
import random
import sys

FILES = 200_000
FOLDERS = 9_000
LARGE_FILES = 4
LARGE_SIZE = 24 * 1024 * 1024
SEED = 20031224

# Extension, weight. ".c" and ".C" make about 11 % of the files.
EXTENSIONS = [
    (".c", 8), (".C", 3), (".h", 9), (".cc", 4), (".txt", 14), (".TXT", 3),
    (".md", 6), (".py", 8), (".json", 6), (".html", 6), (".cpp", 6),
    (".ini", 4), (".log", 5), (".xml", 5), ("", 5), (".c.bak", 2), (".Cs", 2),
    (".nls", 4),
]
WORDS = ("der die das und oder nicht datei ordner suche liste fenster eintrag "
         "größe änderung müller straße über alpha beta gamma delta lorem ipsum "
         "dolor sit amet void int char return static const struct include "
         "define while for if else").split()
NEEDLES = ["Zitronenfalter", "ZITRONENFALTER", "zitronenfalter", "ZitronenFalter"]


def text_pool(rng, size):
    out = []
    n = 0
    while n < size:
        w = rng.choice(WORDS)
        out.append(w)
        n += len(w.encode()) + 1
        if rng.random() < 0.08:
            out.append("\n")
    return " ".join(out).encode()


def make_folders(rng, root):
    folders = [root]
    frontier = [(root, 0)]
    serial = 0
    while len(folders) < FOLDERS and frontier:
        parent, depth = frontier.pop(0)
        for _ in range(rng.randint(1, 6) if depth < 7 else 0):
            serial += 1
            kind = rng.random()
            if kind < 0.05:
                name = ".cache%d" % serial
            elif kind < 0.10:
                name = "Projekt %d" % serial
            elif kind < 0.12:
                name = "Übersicht%d" % serial
            else:
                name = "dir%05d" % serial
            path = os.path.join(parent, name)
            folders.append(path)
            frontier.append((path, depth + 1))
            if len(folders) >= FOLDERS:
                break
    return folders


def file_size(rng):
    r = rng.random()
    if r < 0.70:
        return rng.randint(40, 2500)
    if r < 0.95:
        return rng.randint(2500, 12000)
    return rng.randint(12000, 120000)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_tree.py TREE")
    root = sys.argv[1]
    rng = random.Random(SEED)
    pool = text_pool(rng, 4 * 1024 * 1024)
    folders = make_folders(rng, root)
    for f in folders:
        os.makedirs(f, exist_ok=True)
    exts = [e for e, w in EXTENSIONS for _ in range(w)]
    now = 1_700_000_000
    for i in range(FILES):
        folder = folders[min(int(rng.paretovariate(0.9)) - 1, len(folders) - 1)] if rng.random() < 0.1 \
            else rng.choice(folders)
        ext = rng.choice(exts)
        stem = ("." if rng.random() < 0.04 else "") + ("Datei_%06d" % i if i % 3 else "file%06d" % i)
        size = file_size(rng)
        start = rng.randint(0, len(pool) - size - 1)
        data = bytearray(pool[start:start + size])
        if rng.random() < 0.02:
            needle = rng.choice(NEEDLES).encode()
            at = rng.randint(0, max(0, len(data) - len(needle)))
            data[at:at + len(needle)] = needle
        path = os.path.join(folder, stem + ext)
        with open(path, "wb") as out:
            out.write(data)
        t = now - rng.randint(0, 12 * 365 * 86400)
        os.utime(path, (t + rng.randint(0, 86400 * 30), t))
    for i in range(LARGE_FILES):
        path = os.path.join(folders[1 + i], "gross%d.log" % i)
        with open(path, "wb") as out:
            block = pool[: 1024 * 1024]
            for _ in range(LARGE_SIZE // len(block)):
                out.write(block)
            if i % 2:
                out.write(b" Zitronenfalter\n")
    with open(os.path.join(root, ".complete"), "w") as done:
        done.write("%d\n" % FILES)


if __name__ == "__main__":
    main()
