#!/usr/bin/env python3
"""Checks the Windows zip and unpacks it: one top folder named as the zip,
the programs in bin/, README.txt, LICENSE.txt and CHANGELOG.txt at the top,
the documents in doc/, every text file with CR LF line ends, and the manual
pages as HTML.

usage: check-zip.py ZIP DIR   (DIR receives the unpacked zip)
"""
import os
import sys
import zipfile

TEXT = ("README.txt", "LICENSE.txt", "CHANGELOG.txt", "doc/format.md",
        "doc/messages.md", "doc/guarantees.md", "doc/brixdump.md",
        "doc/check.md", "doc/integration.md", "doc/example.DAT")
OTHER = ("bin/brixnel.exe", "bin/brixdump.exe", "doc/brixnel.html",
         "doc/brixdump.html")


def main():
    path, out = sys.argv[1], sys.argv[2]
    archive = zipfile.ZipFile(path)
    top = os.path.basename(path)[:-len(".zip")]
    names = set(archive.namelist())
    problems = [f"{name} is outside {top}/" for name in sorted(names)
                if not name.startswith(top + "/")]
    for want in TEXT + OTHER:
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
    if problems:
        sys.exit(f"{path}:\n  " + "\n  ".join(problems))
    archive.extractall(out)
    print(f"{path}: {len(names)} entries as expected, unpacked into {out}")


if __name__ == "__main__":
    main()
