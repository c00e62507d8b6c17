#!/usr/bin/env python3
"""Rewrites Qt's lower-case keywords into their macro forms, which the build requires (it defines QT_NO_KEYWORDS).

    signals:                          -> Q_SIGNALS:
    public slots: (protected, private) -> public Q_SLOTS:
    emit x(...)                       -> Q_EMIT x(...)
    foreach (a, b)                    -> Q_FOREACH (a, b)

Only code is rewritten: comments, string and character literals and preprocessor lines stay as they are, and so do
member names (`framer.emit(...)`, `x->foreach(...)`) and a function named `emit` called without a space. Running
it again changes nothing.

    python3 scripts/qt_keywords.py                 # rewrites src/, tests/ and bench/ in place
    python3 scripts/qt_keywords.py --check         # lists what it would change; exit status 1 if anything
    python3 scripts/qt_keywords.py PATH...         # files or folders of your choosing
"""
import argparse
import pathlib
import re
import sys

SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".cxx"}
DEFAULT_ROOTS = ("src", "tests", "bench")

# Each rule applies to one stretch of code (no comment, literal or preprocessor line inside).
RULES = [
    (re.compile(r"(?m)^([ \t]*)signals([ \t]*):(?!:)"), r"\1Q_SIGNALS\2:"),
    (re.compile(r"(?<![\w.>:])(public|protected|private)([ \t]+)slots([ \t]*):(?!:)"), r"\1\2Q_SLOTS\3:"),
    (re.compile(r"(?<![\w.>:])emit(\s+)(?=[A-Za-z_(*])"), r"Q_EMIT\1"),
    (re.compile(r"(?<![\w.>:])foreach(\s*)\("), r"Q_FOREACH\1("),
]

CHAR_PREFIXES = {"u8", "u", "U", "L"}


def _split(text):
    """Yields (is_code, piece) pieces whose concatenation is `text`."""
    i, n, start = 0, len(text), 0
    at_line_start = True  # only blanks since the last newline
    while i < n:
        c = text[i]
        end = None
        if c == "/" and text.startswith("//", i):
            end = _line_end(text, i)
        elif c == "/" and text.startswith("/*", i):
            close = text.find("*/", i + 2)
            end = n if close < 0 else close + 2
        elif c == "#" and at_line_start:
            end = _line_end(text, i)
        elif c == '"':
            raw = re.search(r"(?:u8|u|U|L)?R$", text[max(0, i - 3):i])
            if raw and not (i - len(raw.group(0)) > 0 and re.match(r"\w", text[i - len(raw.group(0)) - 1])):
                m = re.compile(r'"([^()\\ \t\n]{0,16})\(').match(text, i)
                if m:
                    close = text.find(")" + m.group(1) + '"', m.end())
                    end = n if close < 0 else close + len(m.group(1)) + 2
            if end is None:
                end = _quoted_end(text, i, '"')
        elif c == "'":
            word = re.search(r"\w*$", text[max(0, i - 64):i]).group(0)
            if not word or word in CHAR_PREFIXES or not word[0].isdigit():
                end = _quoted_end(text, i, "'")
        if end is not None:
            if start < i:
                yield True, text[start:i]
            yield False, text[i:end]
            start = i = end
            at_line_start = text[end - 1] == "\n" if end > 0 else True
            continue
        if c == "\n":
            at_line_start = True
        elif c not in " \t":
            at_line_start = False
        i += 1
    if start < n:
        yield True, text[start:]


def _line_end(text, i):
    """The end of the (backslash-continued) line at i, its newline excluded."""
    while True:
        nl = text.find("\n", i)
        if nl < 0:
            return len(text)
        if nl > 0 and text[nl - 1] == "\\":
            i = nl + 1
            continue
        return nl


def _quoted_end(text, i, quote):
    j = i + 1
    while j < len(text):
        if text[j] == "\\":
            j += 2
            continue
        if text[j] == quote or text[j] == "\n":
            return j + 1
        j += 1
    return len(text)


def rewrite(text):
    out = []
    for is_code, piece in _split(text):
        if is_code:
            for pattern, replacement in RULES:
                piece = pattern.sub(replacement, piece)
        out.append(piece)
    return "".join(out)


def _files(paths):
    for path in paths:
        p = pathlib.Path(path)
        if p.is_dir():
            yield from sorted(f for f in p.rglob("*") if f.suffix in SUFFIXES and f.is_file())
        elif p.is_file():
            yield p


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("paths", nargs="*", help="files or folders (default: src tests bench of the source tree)")
    parser.add_argument("--check", action="store_true", help="change nothing; exit status 1 if a file would change")
    args = parser.parse_args()
    root = pathlib.Path(__file__).resolve().parent.parent
    paths = args.paths or [root / r for r in DEFAULT_ROOTS]
    changed = []
    for f in _files(paths):
        text = f.read_text(encoding="utf-8")
        new = rewrite(text)
        if new != text:
            changed.append(f)
            if not args.check:
                f.write_text(new, encoding="utf-8")
    for f in changed:
        print(("would rewrite " if args.check else "rewrote ") + str(f))
    return 1 if args.check and changed else 0


if __name__ == "__main__":
    sys.exit(main())
