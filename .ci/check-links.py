#!/usr/bin/env python3
"""Checks that every relative link of the documents in an unpacked package
resolves: each Markdown link "](TARGET)" in a .md or .md.gz file under DIR
must name a file or folder that exists, counted from the document's folder
(an anchor after # is left aside).

usage: check-links.py DIR...
"""
import gzip
import os
import re
import sys

LINK = re.compile(rb"\]\(([^)\s]*)\)")


def main():
    problems, links, documents = [], 0, 0
    for top in sys.argv[1:]:
        for folder, _, names in os.walk(top):
            for name in sorted(names):
                path = os.path.join(folder, name)
                if name.endswith(".md.gz"):
                    with gzip.open(path) as f:
                        text = f.read()
                elif name.endswith(".md"):
                    with open(path, "rb") as f:
                        text = f.read()
                else:
                    continue
                documents += 1
                for match in LINK.finditer(text):
                    target = match.group(1).decode().split("#")[0]
                    if not target or re.match(r"[a-z]+:", target):
                        continue
                    links += 1
                    if not os.path.exists(os.path.join(folder, target)):
                        problems.append(f"{path}: {target} does not resolve")
    if problems or not documents:
        sys.exit("\n".join(problems) or f"no documents in {sys.argv[1:]}")
    print(f"{' '.join(sys.argv[1:])}: {links} relative links in {documents} "
          "documents, all resolve")


if __name__ == "__main__":
    main()
