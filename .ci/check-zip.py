#!/usr/bin/env python3
"""Checks the Windows zip: the programs, the licence and the manual pages
under its one top folder.

usage: check-zip.py ZIP
"""
import os
import sys
import zipfile


def main():
    path = sys.argv[1]
    names = set(zipfile.ZipFile(path).namelist())
    top = os.path.basename(path)[:-len(".zip")]
    missing = [want for want in ("bin/brixnel.exe", "bin/brixdump.exe",
                                 "share/doc/brixnel/LICENSE",
                                 "share/man/man1/brixnel.1",
                                 "share/man/man1/brixdump.1")
               if f"{top}/{want}" not in names]
    if missing:
        sys.exit(f"{path} lacks " + ", ".join(f"{top}/{m}" for m in missing))
    print(f"{path}: {len(names)} entries, all expected ones present")


if __name__ == "__main__":
    main()
