#!/usr/bin/env python3
"""Check that the interface catalogues translate every text the GUI sources mark for translation.

usage: scripts/check_catalogues.py --lupdate LUPDATE --include SRC_DIR [--table MISSING.json]
                                   --ts TS_FILE ... --folders GUI_FOLDER ...

Runs lupdate over the GUI folders exactly as the kvr_lupdate target does, but into copies of the
catalogues in a temporary folder, so the tracked .ts files are never rewritten. Then lists, for each
language:
  - every text the sources mark that the catalogue lacks or leaves unfinished (context and text);
  - every text the catalogue translates that lupdate no longer finds in the sources: kvr_lupdate
    would drop that translation (a text moved to another class, or translated through a helper
    lupdate cannot see);
  - every literal text passed to a translating helper of the GUI sources (a function of one
    const char* argument whose body returns a translation): lupdate cannot follow it, so the text
    is in no catalogue, or only under the calling class's context, which the helper never asks. Mark it (QT_TRANSLATE_NOOP) or call tr() of a class that declares the
    context (Q_DECLARE_TR_FUNCTIONS).
Exits 1 when anything is listed. With --table, also writes the missing texts as a translation table
for scripts/fill_ts.py ("Context\\u0004Source" keys, one empty entry per language to fill in).
"""
import argparse
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

CONTEXT = re.compile(r"<context>\s*<name>(.*?)</name>(.*?)</context>", re.S)
MESSAGE = re.compile(r"<message(\s[^>]*)?>(.*?)</message>", re.S)
SOURCE = re.compile(r"<source>(.*?)</source>", re.S)
TRANSLATION = re.compile(r"<translation(\s[^>]*)?>(.*?)</translation>", re.S)
NUMERUS_FORM = re.compile(r"<numerusform[^>]*>(.*?)</numerusform>", re.S)
LANGUAGE = re.compile(r'<TS[^>]*\slanguage="([^"]+)"')


def read_catalogue(path):
    """Returns (language, {(context, source): finished}) for one .ts file."""
    text = open(path, encoding="utf-8").read()
    found = LANGUAGE.search(text)
    language = found.group(1) if found else os.path.basename(path)
    entries = {}
    for context in CONTEXT.finditer(text):
        name = html.unescape(context.group(1))
        for message in MESSAGE.finditer(context.group(2)):
            body = message.group(2)
            source = SOURCE.search(body)
            if not source:
                continue
            translation = TRANSLATION.search(body)
            finished = False
            if translation:
                attributes = translation.group(1) or ""
                content = translation.group(2)
                forms = NUMERUS_FORM.findall(content)
                filled = all(f.strip() for f in forms) if forms else bool(content.strip())
                finished = filled and "type=" not in attributes
            entries[(name, html.unescape(source.group(1)))] = finished
    return language, entries


HELPER = re.compile(r"QString\s+(\w+)\s*\(\s*const\s+char\s*\*\s*\w*\s*\)\s*\{\s*return\s+"
                    r"(?:QCoreApplication::translate|\w+::tr)\s*\(")


def hidden_texts(folders):
    """(file, helper, text) for each literal passed to a translating helper lupdate cannot follow."""
    found = []
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, name)
                code = open(path, encoding="utf-8").read()
                for helper in HELPER.findall(code):
                    for text in re.findall(r"(?<![\w:.>])" + helper + r"\(\s*\"((?:[^\"\\]|\\.)*)\"", code):
                        found.append((path, helper, text))
    return found


def shown(text):
    return json.dumps(text, ensure_ascii=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--include", required=True, help="the include root lupdate reads headers through")
    parser.add_argument("--table", help="write the missing texts as a fill_ts.py table here")
    parser.add_argument("--ts", nargs="+", required=True, dest="paths", help="the catalogues")
    parser.add_argument("--folders", nargs="+", required=True, help="the GUI folders lupdate reads")
    args = parser.parse_args()
    paths, folders = args.paths, args.folders

    missing = {}  # (context, source) -> [languages]
    dropped = {}
    with tempfile.TemporaryDirectory(prefix="kvr_catalogues_") as work:
        copies = []
        for path in paths:
            copy = os.path.join(work, os.path.basename(path))
            shutil.copyfile(path, copy)
            copies.append(copy)
        command = [args.lupdate, "-silent", "-locations", "none", "-no-obsolete", "-I", args.include,
                   *folders, "-ts", *copies]
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0:
            sys.stderr.write(run.stdout + run.stderr)
            sys.exit(f"check_catalogues: lupdate failed ({run.returncode})")
        for path, copy in zip(paths, copies):
            language, tracked = read_catalogue(path)
            _, refreshed = read_catalogue(copy)
            for key, finished in refreshed.items():
                if not finished:
                    missing.setdefault(key, []).append(language)
            for key, finished in tracked.items():
                if finished and key not in refreshed:
                    dropped.setdefault(key, []).append(language)

    hidden = hidden_texts(folders)
    for path, helper, text in hidden:
        print(f"not seen by lupdate: {path}: {helper}(\"{text}\")")
    for (context, source), languages in sorted(missing.items()):
        print(f"missing: context {context}: {shown(source)} in {', '.join(languages)}")
    for (context, source), languages in sorted(dropped.items()):
        print(f"not in the sources (kvr_lupdate would drop it): context {context}: {shown(source)} "
              f"in {', '.join(languages)}")
    if args.table:
        table = {f"{c}\u0004{s}": {lang: "" for lang in langs} for (c, s), langs in sorted(missing.items())}
        with open(args.table, "w", encoding="utf-8") as out:
            json.dump(table, out, ensure_ascii=False, indent=1)
    if missing or dropped or hidden:
        print(f"{len(missing)} text(s) missing or unfinished, {len(dropped)} translated text(s) not found by lupdate,"
              f" {len(hidden)} text(s) hidden from lupdate by a helper."
              " Fix: cmake --build build --target kvr_lupdate, then fill the unfinished entries"
              " (scripts/fill_ts.py with a table, see --table).")
        return 1
    print(f"every text of {len(folders)} GUI folder(s) is translated in {len(paths)} catalogue(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
