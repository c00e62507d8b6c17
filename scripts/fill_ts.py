#!/usr/bin/env python3
"""Fill the unfinished entries of the interface catalogues from a translation table.

usage: scripts/fill_ts.py TABLE.json [translations/kvr_postprocess_gui_LANG.ts ...]

TABLE.json maps an English source text to {language: translation}; a key may also be
"Context\u0004Source" to translate one context only. Only entries marked type="unfinished"
with an empty translation are filled; the mark is removed from every filled entry. Prints
how many entries each catalogue still leaves unfinished.
"""
import glob
import html
import json
import os
import re
import sys

MESSAGE = re.compile(r"<message>.*?</message>", re.S)
CONTEXT = re.compile(r"<context>\s*<name>(.*?)</name>(.*?)</context>", re.S)
UNFINISHED = '<translation type="unfinished"></translation>'


def escape(text):
    return html.escape(text, quote=False).replace("'", "&apos;").replace('"', "&quot;")


def fill(path, table):
    lang = re.search(r"_([a-z]{2}(?:_[A-Z]{2})?)\.ts$", path).group(1)
    text = open(path, encoding="utf-8").read()

    def fill_message(context, match):
        message = match.group(0)
        if UNFINISHED not in message:
            return message
        source = html.unescape(re.search(r"<source>(.*?)</source>", message, re.S).group(1))
        entry = table.get(context + "\u0004" + source) or table.get(source) or {}
        if not entry.get(lang):  # absent, or still empty in a table to be filled in
            return message
        return message.replace(UNFINISHED, "<translation>" + escape(entry[lang]) + "</translation>")

    def fill_context(match):
        context = html.unescape(match.group(1))
        body = MESSAGE.sub(lambda m: fill_message(context, m), match.group(2))
        return match.group(0)[: match.start(2) - match.start(0)] + body + "</context>"

    text = CONTEXT.sub(fill_context, text)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    return text.count('type="unfinished"')


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    table = json.load(open(sys.argv[1], encoding="utf-8"))
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "translations")
    paths = sys.argv[2:] or sorted(glob.glob(os.path.join(root, "kvr_postprocess_gui_*.ts")))
    for path in paths:
        print(f"{os.path.basename(path)}: {fill(path, table)} unfinished")


if __name__ == "__main__":
    main()
