#!/usr/bin/env python3
"""Checks the Windows zip and unpacks it: one top folder named as the zip,
the programs in bin/, README.txt, LICENSE.txt, CHANGELOG.txt and
CONTRIBUTING.md at the top, the documents, the example and the manual pages
as HTML in doc/, every text file with CR LF line ends, every file that
README.txt names present, and a LICENSE.txt that names the libraries the
programs bundle.

usage: check-zip.py ZIP DIR   (DIR receives the unpacked zip)
"""
import os
import re
import sys
import zipfile

TEXT = ("README.txt", "LICENSE.txt", "CHANGELOG.txt", "CONTRIBUTING.md",
        "doc/format.md", "doc/messages.md", "doc/guarantees.md",
        "doc/brixdump.md", "doc/check.md", "doc/integration.md",
        "doc/example.DAT", "doc/brixnel.html", "doc/brixdump.html")
PROGRAMS = ("bin/brixnel.exe", "bin/brixdump.exe")
BUNDLED = ("MinGW-w64 runtime", "winpthreads", "libstdc++", "libgcc",
           "GCC Runtime Library Exception")
# What the page bundles, where the zip holds it.
BUNDLED_IN_PAGE = ("musl", "libc++", "compiler-rt", "Emscripten")
# A file that README.txt names: bin\NAME or doc\NAME, or NAME.txt or NAME.md
# at the top.
NAMED = re.compile(rb"\b((?:bin|doc)\\[A-Za-z0-9_.-]+\.[A-Za-z]+|[A-Z]+\.(?:txt|md))\b")


def main():
    path, out = sys.argv[1], sys.argv[2]
    archive = zipfile.ZipFile(path)
    top = os.path.basename(path)[:-len(".zip")]
    names = set(archive.namelist())
    problems = [f"{name} is outside {top}/" for name in sorted(names)
                if not name.startswith(top + "/")]
    for want in TEXT + PROGRAMS:
        if f"{top}/{want}" not in names:
            problems.append(f"lacks {top}/{want}")
    for want in TEXT:
        if f"{top}/{want}" in names:
            data = archive.read(f"{top}/{want}")
            if b"\n" not in data or data.replace(b"\r\n", b"").count(b"\n"):
                problems.append(f"{top}/{want} has lines that do not end with CR LF")
    for page in ("brixnel", "brixdump"):
        name = f"{top}/doc/{page}.html"
        if name in names and b"<html" not in archive.read(name).lower():
            problems.append(f"{name} is no HTML")
    if f"{top}/README.txt" in names:
        named = NAMED.findall(archive.read(f"{top}/README.txt"))
        if not named:
            problems.append("README.txt names no file")
        for name in sorted(set(named)):
            wanted = f"{top}/" + name.decode().replace("\\", "/")
            if wanted not in names:
                problems.append(f"README.txt names {name.decode()}, which the zip lacks")
    if f"{top}/LICENSE.txt" in names:
        licence = archive.read(f"{top}/LICENSE.txt").decode()
        page = f"{top}/bin/brixnel.html" in names
        for library in BUNDLED + (BUNDLED_IN_PAGE if page else ()):
            if library not in licence:
                problems.append(f"LICENSE.txt does not name {library}")
    if problems:
        sys.exit(f"{path}:\n  " + "\n  ".join(problems))
    archive.extractall(out)
    print(f"{path}: {len(names)} entries as expected, unpacked into {out}")


if __name__ == "__main__":
    main()
