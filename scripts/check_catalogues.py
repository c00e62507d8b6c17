#!/usr/bin/env python3
"""Check that the interface catalogues translate every text the GUI sources mark for translation.

usage: scripts/check_catalogues.py --lupdate LUPDATE --include SRC_DIR [--table MISSING.json]
                                   --ts TS_FILE ... --folders GUI_FOLDER ...
       scripts/check_catalogues.py --mnemonics TS_FILE ...

Runs lupdate over the GUI folders exactly as the kvr_lupdate target does, but into copies of the
catalogues in a temporary folder, so the tracked .ts files are never rewritten. Then lists, for each
language:
  - every text the sources mark that the catalogue lacks or leaves unfinished (context and text);
  - every text the catalogue translates that lupdate no longer finds in the sources: kvr_lupdate
    would drop that translation (a text moved to another class, or translated through a helper
    lupdate cannot see);
  - every literal text passed to a translating helper of the GUI sources (a function of one
    const char* argument whose body returns a translation): lupdate cannot follow it, so the text
    is in no catalogue, or only under the calling class's context, which the helper never asks. Mark it
    (QT_TRANSLATE_NOOP) or call tr() of a class that declares the context (Q_DECLARE_TR_FUNCTIONS);
  - every string literal with words in it that reaches setText, showMessage, setToolTip, setWindowTitle or a
    message box outside a translate call (tr, QCoreApplication::translate): lupdate never sees it, so it shows
    in English in every language. Placeholder names ({"name", value}), markup and escapes are no words;
    ALLOWED_LITERALS lists the few texts shown as they are.
With --mnemonics, checks only the mnemonics of the given catalogues (ours and the toolkit's we ship): an "&"
whose letter a combining mark follows (a vowel sign, a virama, a nukta) makes Qt underline the letter alone and
draw its mark on a dotted circle. Such a catalogue puts the mnemonic as the source's Latin letter in
parentheses at the end of the text ("फ़ाइल (&F)"), as the CJK catalogues do.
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
import unicodedata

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


# The calls whose text argument a user reads: a label's or button's text, the status bar, a tooltip, a title,
# and the message boxes (the static functions and a box built with its texts).
SHOWN_CALL = re.compile(r"(?<![\w:.])(?:(?:\w+(?:\.|->))*(setText|showMessage|setToolTip|setWindowTitle)"
                        r"|QMessageBox::(information|warning|critical|question|about)"
                        r"|QMessageBox\s+\w+)\s*\(")
TRANSLATE_CALL = re.compile(r"(?<![\w.])(?:\w+::)?(?:tr|translate|QT_TR_NOOP|QT_TRANSLATE_NOOP)\s*\(")
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
PLACEHOLDER_KEY = re.compile(r'\{\s*"(?:[^"\\]|\\.)*"\s*,')
NO_WORDS = re.compile(r"<[^>]*>?|&\w+;|\\u[0-9a-fA-F]{4}|\\.")
WORD = re.compile(r"[A-Za-z]{2,}")

# (file name, literal) shown as it is in every language: names a kit or the system gives, file names, units.
ALLOWED_LITERALS = set()


def closing(code, start):
    """The index of the parenthesis closing the one at `start`, skipping string and character literals."""
    depth = 0
    i = start
    while i < len(code):
        ch = code[i]
        if ch in "\"'":
            i += 1
            while i < len(code) and code[i] != ch:
                i += 2 if code[i] == "\\" else 1
        elif ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return len(code)


def untranslated(arguments):
    """The literals of a call's arguments outside translate calls and placeholder names that hold words."""
    kept = []
    at = 0
    for call in TRANSLATE_CALL.finditer(arguments):
        if call.start() < at:
            continue
        kept.append(arguments[at:call.start()])
        at = closing(arguments, call.end() - 1) + 1
    kept.append(arguments[at:])
    outside = PLACEHOLDER_KEY.sub("{", "".join(kept))
    return [text for text in LITERAL.findall(outside) if WORD.search(NO_WORDS.sub(" ", text))]


def untranslated_literals(folders):
    """(file, line, call, literal) for each text with words that reaches a shown call untranslated."""
    found = []
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(".cpp"):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8") as source:
                    code = re.sub(r"//[^\n]*", "", source.read())
                for call in SHOWN_CALL.finditer(code):
                    arguments = code[call.end() - 1:closing(code, call.end() - 1) + 1]
                    for text in untranslated(arguments):
                        if (name, text) in ALLOWED_LITERALS:
                            continue
                        line = code.count("\n", 0, call.start()) + 1
                        found.append((path, line, call.group(1) or call.group(2) or "QMessageBox", text))
    return found


def mnemonic_faults(path):
    """(source, translation) for each translation whose "&" letter a combining mark follows."""
    with open(path, encoding="utf-8") as catalogue:
        text = catalogue.read()
    faults = []
    for context in CONTEXT.finditer(text):
        for message in MESSAGE.finditer(context.group(2)):
            source = SOURCE.search(message.group(2))
            for translation in TRANSLATION.finditer(message.group(2)):
                shown_text = html.unescape(translation.group(2))
                for form in NUMERUS_FORM.findall(translation.group(2)) or [shown_text]:
                    form = html.unescape(form)
                    plain = form.replace("&&", "")
                    for at in range(len(plain) - 2):
                        if plain[at] == "&" and unicodedata.category(plain[at + 2]).startswith("M"):
                            faults.append((html.unescape(source.group(1)) if source else "", form))
                            break
    return faults


def check_mnemonics(paths):
    count = 0
    for path in paths:
        for source, form in mnemonic_faults(path):
            print(f"mnemonic splits a letter from its mark: {os.path.basename(path)}: {shown(source)} -> {shown(form)}")
            count += 1
    if count:
        print(f"{count} mnemonic(s) split a letter from its marks. Fix: put the source's letter in parentheses at"
              " the end of the translation (\"फ़ाइल (&F)\").")
        return 1
    print(f"no mnemonic splits a letter from its marks in {len(paths)} catalogue(s)")
    return 0


def shown(text):
    return json.dumps(text, ensure_ascii=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mnemonics", nargs="+", help="only check the mnemonics of these catalogues")
    parser.add_argument("--lupdate")
    parser.add_argument("--include", help="the include root lupdate reads headers through")
    parser.add_argument("--table", help="write the missing texts as a fill_ts.py table here")
    parser.add_argument("--ts", nargs="+", dest="paths", help="the catalogues")
    parser.add_argument("--folders", nargs="+", help="the GUI folders lupdate reads")
    args = parser.parse_args()
    if args.mnemonics:
        return check_mnemonics(args.mnemonics)
    if not (args.lupdate and args.include and args.paths and args.folders):
        parser.error("--lupdate, --include, --ts and --folders are required without --mnemonics")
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
    literals = untranslated_literals(folders)
    for path, line, call, text in literals:
        print(f"shown untranslated: {path}:{line}: {call}(\"{text}\")")
    for (context, source), languages in sorted(missing.items()):
        print(f"missing: context {context}: {shown(source)} in {', '.join(languages)}")
    for (context, source), languages in sorted(dropped.items()):
        print(f"not in the sources (kvr_lupdate would drop it): context {context}: {shown(source)} "
              f"in {', '.join(languages)}")
    if args.table:
        table = {f"{c}\u0004{s}": {lang: "" for lang in langs} for (c, s), langs in sorted(missing.items())}
        with open(args.table, "w", encoding="utf-8") as out:
            json.dump(table, out, ensure_ascii=False, indent=1)
    if missing or dropped or hidden or literals:
        print(f"{len(missing)} text(s) missing or unfinished, {len(dropped)} translated text(s) not found by lupdate,"
              f" {len(hidden)} text(s) hidden from lupdate by a helper, {len(literals)} literal(s) shown untranslated"
              " (wrap them in tr())."
              " Fix: cmake --build build --target kvr_lupdate, then fill the unfinished entries"
              " (scripts/fill_ts.py with a table, see --table).")
        return 1
    print(f"every text of {len(folders)} GUI folder(s) is translated in {len(paths)} catalogue(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
