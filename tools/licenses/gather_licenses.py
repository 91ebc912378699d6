#!/usr/bin/env python3
"""Gathers the licences of the libraries and fonts the program contains from their Debian
copyright files into one JSON list [{"name", "package", "text"}] for the about page.

Machine-readable copyright files (DEP-5) keep their header, the stanza of the package's own
files ("Files: *") and every stand-alone licence text; the per-file stanzas of bundled parts
are left out, so that a file listing thousands of sources shrinks to the licences themselves.
Other copyright files are taken whole. A package without a copyright file is reported and
skipped.

usage: gather_licenses.py <components.txt> <output.json> [<doc folder>]
components.txt: "<shown name>|<Debian package>" per line, # starts a comment.
"""
import json
import os
import sys

DEP5 = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def stanzas(text):
    blocks, current = [], []
    for line in text.splitlines():
        if line.strip() == "":
            if current:
                blocks.append(current)
                current = []
        else:
            current.append(line)
    if current:
        blocks.append(current)
    return blocks


def without_field(block, name):
    kept, skipping = [], False
    for line in block:
        if line[:1] not in (" ", "\t"):
            skipping = line.lower().startswith(name.lower() + ":")
        if not skipping:
            kept.append(line)
    return kept


def condensed(text):
    if not text.startswith(DEP5):
        return text.strip() + "\n"
    kept = []
    for index, block in enumerate(stanzas(text)):
        first = block[0]
        if index == 0:
            kept.append(without_field(block, "Files-Excluded"))
        elif first.startswith("Files:") and first.split(":", 1)[1].split() == ["*"]:
            kept.append(block)
        elif first.startswith("License:"):
            kept.append(block)
    return "\n\n".join("\n".join(block) for block in kept) + "\n"


def main():
    components, output = sys.argv[1], sys.argv[2]
    docs = sys.argv[3] if len(sys.argv) > 3 else "/usr/share/doc"
    entries = []
    with open(components, encoding="utf-8") as listing:
        for raw in listing:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            name, package = (part.strip() for part in line.split("|", 1))
            path = os.path.join(docs, package, "copyright")
            try:
                with open(path, encoding="utf-8", errors="replace") as source:
                    text = source.read()
            except OSError as error:
                print(f"gather_licenses: {name}: no copyright file ({error.strerror}: {path})", file=sys.stderr)
                continue
            entries.append({"name": name, "package": package, "text": condensed(text)})
    with open(output, "w", encoding="utf-8") as out:
        json.dump(entries, out, ensure_ascii=False, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
