#!/usr/bin/env python3
"""Writes a definition file of N data lines spread over the three sections,
with CR LF line ends, remarks now and then, and names and numbers of the
sizes real files use.

usage: make_defs.py LINES OUTPUT
"""
import random
import sys


def main():
    lines, output = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(7)
    per_section = lines // 3
    with open(output, "wb") as out:
        out.write(b"; generated definition file\r\n")
        for index, section in enumerate((b"SWITCHES", b"FLATS", b"TEXTURES")):
            count = per_section if index < 2 else lines - 2 * per_section
            chunk = [b"[" + section + b"]\r\n"]
            prefix = section[:2]
            for i in range(count):
                if i % 1000 == 999:
                    chunk.append(b"# block %d\r\n" % (i // 1000))
                number = rng.choice((1, 2, 3, 4, 8, 8, 8, 16, 32))
                name = b"%s%05d" % (prefix, i % 100000)
                chunk.append(b"%d %sA %sB\r\n" % (number, name, name))
                if len(chunk) >= 100000:
                    out.write(b"".join(chunk))
                    chunk = []
            out.write(b"".join(chunk))


if __name__ == "__main__":
    main()
