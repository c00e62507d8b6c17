#!/usr/bin/env python3
"""Check that no source fills a named placeholder by replacing it in place.

usage: scripts/check_placeholder_fill.py SRC_DIR

A translated text's placeholders ("{name}") are filled by placeholders::fill (src/common/qt_text), in one pass
that never searches a value for placeholders. A `.replace("{name}", value)` on the text instead (QString's
replace, with the key written as a literal "{...}", QStringLiteral("{...}") or QLatin1String("{...}")) fills
again whatever an earlier value brought in when it is chained, so a file named "{reason}.wav" would show the
next value. Lists each such call (file:line and the call) and exits 1 when there is any.
"""
import os
import re
import sys

REPLACE = re.compile(r"\.replace\(\s*(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString|u8?)\s*\(\s*)?"
                     r"u?\"\{[^\"]*\}?\"")


def strip_comments(code):
    """The code with // and /* */ comments blanked (line breaks kept), string literals left as they are."""
    out = []
    i = 0
    while i < len(code):
        if code.startswith("//", i):
            j = code.find("\n", i)
            j = len(code) if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            j = len(code) if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", code[i:j]))
            i = j
        elif code[i] == '"':
            j = i + 1
            while j < len(code) and code[j] != '"':
                j += 2 if code[j] == "\\" else 1
            out.append(code[i:j + 1])
            i = j + 1
        else:
            out.append(code[i])
            i += 1
    return "".join(out)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = sys.argv[1]
    found = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            code = strip_comments(open(path, encoding="utf-8").read())
            for match in REPLACE.finditer(code):
                line = code.count("\n", 0, match.start()) + 1
                found.append(f"{os.path.relpath(path, root)}:{line}: {' '.join(match.group(0).split())}")
    for entry in found:
        print(entry)
    if found:
        print(f"{len(found)} placeholder(s) replaced in place: fill them with placeholders::fill "
              "(common/qt_text/placeholders.h), which never searches a value for placeholders.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
