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
  - every string literal with words in it that reaches the screen outside a translate call (tr,
    QCoreApplication::translate): a Qt text setter (setText, setToolTip, setStatusTip, setPlaceholderText, ...),
    addItem and addAction, a constructor that takes a text (new QLabel(...), the project's CornerText, a base's
    constructor in an initialiser list), a file dialog's caption or filter, a message box; straight, through a
    local name it was given in the same function (assigned, built with QString::asprintf, grown with .append() or
    <<), through a constant of the file's namespace scope, through a function of the file that returns it, or
    through a project function, named lambda or constructor that passes its parameter on to one of those (the
    save-dialog and warning helpers, the status line's callbacks, a widget forwarding its text to its base).
    lupdate never sees such a literal, so it shows in English in every language. Placeholder names ({"name",
    value}), markup, escapes, file patterns, units, keys looked up and compared literals are no words;
    ALLOWED_LITERALS and ALLOWED_FILES list the few texts shown as they are;
  - every place where an exception's or a library's own text reaches the screen: what() handed to a shown call or
    a wrapper (straight or through a local name), or made into a QString (QString::fromUtf8(e.what()),
    q(e.what()), `QString text = e.what()`); the system's or a library's words made into one (strerror,
    PortAudio's Pa_GetErrorText, libsndfile's sf_strerror, an error code's message()); and a name that holds a
    failure's words made into one (qstr(m.msg), QString::fromStdString(refusal.reason), a worker's message or a
    lower layer's reason carried to the window). The lower layers write those texts in English for the log; the
    window shows the sentence of the failure's kind instead (a function that chooses a sentence from the text
    may take it).
With --mnemonics, checks only the mnemonics of the given catalogues (ours and the toolkit's we ship): an "&"
that splits a grapheme cluster (on a letter a combining mark follows, before the mark itself, after a virama
that binds the next letter) makes Qt underline a part of the cluster and draw a mark on a dotted circle. Such a
catalogue puts the mnemonic as the source's Latin letter in parentheses at the end of the text ("फ़ाइल (&F)"),
as the CJK catalogues do.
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


# What a user reads: the calls that show a text (name -> the indices of the arguments that are texts; None: all),
# reached as a method (label->setText(...), menu.addAction(...)) or a function (setWindowTitle(...)).
SHOWN_SETTERS = {name: None for name in (
    "setText", "showMessage", "setToolTip", "setStatusTip", "setWhatsThis", "setPlaceholderText", "setWindowTitle",
    "setTitle", "setLabelText", "setInformativeText", "setDetailedText", "setPrefix", "setSuffix",
    "setSpecialValueText", "setTabText", "setTabToolTip", "setItemText", "setItemToolTip", "setButtonText",
    "setCancelButtonText", "setOkButtonText", "setNameFilter", "setNameFilters", "setHeaderLabels",
    "setHorizontalHeaderLabels", "setVerticalHeaderLabels", "setPlainText", "setHtml", "addItems", "addAction",
    "addMenu", "addSection", "insertSection", "addTab", "insertTab", "addRow", "insertRow", "addButton", "drawText")}
# addItem(text, data) and addItem(icon, text, data); insertItem(index, [icon,] text, data): the data is no text.
ITEM_CALLS = {"addItem": 0, "insertItem": 1}
# Qualified functions: the message boxes, the file dialogs (caption and filter; the start folder is no text), the
# input dialogs (title and label, and a list's items).
SHOWN_FUNCTIONS = {
    **{f"QMessageBox::{name}": None for name in ("information", "warning", "critical", "question", "about")},
    **{f"QFileDialog::{name}": (1, 3) for name in (
        "getSaveFileName", "getOpenFileName", "getOpenFileNames", "getSaveFileUrl", "getOpenFileUrl",
        "getOpenFileUrls")},
    "QFileDialog::getExistingDirectory": (1,), "QFileDialog::getExistingDirectoryUrl": (1,),
    **{f"QInputDialog::{name}": (1, 2, 3) for name in ("getText", "getMultiLineText", "getItem", "getInt",
                                                         "getDouble")},
}
# Classes whose constructor takes a shown text: `new QLabel(...)`, `QMessageBox box(...)`, `QAction{...}`. The
# project's own (CornerText draws the text it is made with) are named here too.
SHOWN_CLASSES = {
    **{name: None for name in (
        "QLabel", "QPushButton", "QCheckBox", "QRadioButton", "QGroupBox", "QAction", "QMenu", "QCommandLinkButton",
        "QMessageBox", "QProgressDialog", "QTableWidgetItem", "QListWidgetItem", "QTreeWidgetItem", "QStandardItem",
        "QWidgetAction", "QDockWidget", "QToolBar")},
    "QFileDialog": (1, 3),
    "CornerText": (2,),
}
SETTER_CALL = re.compile(r"(?<![\w:])(" + "|".join(sorted({*SHOWN_SETTERS, *ITEM_CALLS})) + r")\s*\(")
FUNCTION_CALL = re.compile(r"(?<![\w:])(" + "|".join(re.escape(name) for name in SHOWN_FUNCTIONS) + r")\s*\(")
CLASS_CALL = re.compile(r"(?<![\w:])(" + "|".join(SHOWN_CLASSES) + r")(?:\s+\w+)?\s*[({]")
TRANSLATE_CALL = re.compile(r"(?<![\w.])(?:\w+::)?(?:tr|translate|QT_TR_NOOP|QT_TRANSLATE_NOOP)\s*\("
                            # a key, a name looked up or compared, an object's name: never shown
                            r"|(?:\.|->)(?:value|contains|startsWith|endsWith|indexOf|compare|property|setProperty"
                            r"|find|findChild|findChildren|objectName|setObjectName|remove|count)\s*\(")
# A literal compared (stage == "analyze"): no text shown.
COMPARED = re.compile(r'(?:[=!]=\s*(?:QStringLiteral|QLatin1String|QString)?\s*\(?\s*"(?:[^"\\]|\\.)*"\s*\)?)'
                      r'|(?:"(?:[^"\\]|\\.)*"\s*\)?\s*[=!]=)')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
PLACEHOLDER_KEY = re.compile(r'\{\s*"(?:[^"\\]|\\.)*"\s*,')
# No words: markup, entities and escapes, a qualified C++ name (a translation context), a file pattern or
# extension ("*.wav", ".ziz") and the units every language writes so.
NO_WORDS = re.compile(r"<[^>]*>?|&\w+;|\\u[0-9a-fA-F]{4}|\\.|^\w+(?:::\w+)+$|\*?\.[A-Za-z0-9]{1,5}\b"
                      r"|\b(?:[kMG]?Hz|dB(?:FS|A)?|[KMG]i?B|ms|\u00b5s)\b"
                      r"|^(?:yyyy|yy|MM|dd|HH|hh|mm|ss|zzz|[-_:. T])+$")  # a date format
WORD = re.compile(r"[A-Za-z]{2,}")
IDENTIFIER = re.compile(r"(?<![\w.:>\"])([A-Za-z_]\w*)\b(?!\s*\()")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof", "static_assert",
            "noexcept", "requires", "operator", "throw", "new", "delete", "case", "do", "else", "co_return"}
# The calls whose result holds the texts of their arguments.
TEXT_BUILDERS = {"QString", "QStringLiteral", "QLatin1String", "QLatin1StringView", "QStringView", "QStringList",
                 "fromLatin1", "fromUtf8", "fromStdString", "fromLocal8Bit", "fromUcs4", "qstr", "q", "qtext", "arg",
                 "fill", "join", "toHtmlEscaped", "html_escape", "trimmed", "simplified", "toUpper", "toLower",
                 "string", "append", "prepend", "insert", "replace", "pair", "make_pair", "tuple", "optional", "move",
                 "elidedText", "asprintf", "vasprintf"}
CALL = re.compile(r"\b(\w+)\s*\(")
# What follows a definition's parameters up to its body: qualifiers, a return type, a constructor's initialisers.
DEFINITION_TAIL = re.compile(r"(?:\s*(?:const|noexcept|override|final|mutable|->\s*[\w:<>*&\s]+?))*\s*"
                             r"(?::[^;{]*?(?:\{[^{}]*\}[^;{]*?)*)?\{")
# A definition's head: a function, member, constructor or a lambda given a name (`name = [...](...)`).
FUNCTION_HEAD = re.compile(r"(?:(?<![\w.>])~?(\w+)|(?<!\w)(\w+)\s*=\s*\[[^\]\n]*\])\s*\(")
# A local text: `QString name = ...`, `name = ...`, `name += ...`, `char name[] = ...`, `QString name(...)`.
ASSIGNMENT = re.compile(r"(?<![\w.:>])([A-Za-z_]\w*)\s*(?:\[\s*\]\s*)?\+?=(?!=)")
CONSTRUCTED = re.compile(r"\b(?:QString|QLatin1String|QStringView|QStringList|std::string|std::string_view)"
                         r"\s+([A-Za-z_]\w*)\s*[({]")
RANGE_FOR = re.compile(r"\bfor\s*\(")
# A local text grown in place: `name.append(...)`, `name.prepend(...)`, `name.insert(i, ...)`, `name << ...`.
GROWN = r"(?:\.|->)\s*(?:append|prepend|insert|push_back|push_front|replace)\s*\(|\s*<<"
# A base class in a class head (`class X : public QLabel {`, `struct Y : QLabel {`): no constructor call.
CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+[\w:]+(?:\s+final)?\s*:[^;{}()]*$")
# An exception's own text (`e.what()`): English words of a lower layer, written for the log. It stands in the
# findings as this marker; the window turns the failure's kind into a translated sentence instead.
EXCEPTION_TEXT = "what()"
WHAT_CALL = re.compile(r"(?:\.|->)\s*what\s*\(\s*\)")
# A text made from an exception's words (QString::fromUtf8(e.what()), q(e.what()), QString(e.what())): a QString
# exists to be shown, so making one of them is showing them.
QSTRING_MAKERS = ("QString", "QStringLiteral", "QLatin1String", "QLatin1StringView", "QStringView", "fromUtf8",
                  "fromStdString", "fromLocal8Bit", "fromLatin1", "qstr", "q", "qtext", "tr", "translate")
QSTRING_DECLARED = re.compile(r"\bQString\s+\w+\s*(?:=|\(|\{)|\bQString\s*\(")
# A library's or the system's own words: strerror's, PortAudio's, libsndfile's, the loader's, an error code's
# message(), and the project's own renderings of a failure for the log (failure_text: its type and what()). Made
# into a QString, they reach the screen in English as what() does.
LIBRARY_TEXT = re.compile(r"(?<![\w.>])(?:std::)?(?:strerror|strerror_r|strsignal|gai_strerror|dlerror|sf_strerror|"
                          r"sf_error_number|Pa_GetErrorText|failure_text|exception_text|error_text|"
                          r"exception_type_name)\s*\(|(?:\.|->)\s*message\s*\(\s*\)")
# The makers of a QString from a std::string or a char text, and a name holding a failure's words (a message, a
# reason, an error; `m.msg`, `refusal.reason`, `open_fault->detail`): made into a QString, a failure's English is
# passed through to the screen from wherever it was written (a worker's message, a lower layer's reason).
TEXT_CONVERTERS = ("fromStdString", "fromUtf8", "fromLocal8Bit", "fromLatin1", "qstr", "q", "qtext")
CONVERTER_CALL = re.compile(r"(?<![\w])(" + "|".join(TEXT_CONVERTERS) + r")\s*\(")
FAILURE_NAME = re.compile(r"(?:^|_)(?:msg|message|reason|error|err|failure|detail|what)s?(?:_text)?$", re.I)
PASSED_NAME = re.compile(r"^\*?(?:[A-Za-z_]\w*(?:\(\))?\s*(?:\.|->|::)\s*)*([A-Za-z_]\w*)"
                         r"(?:\s*(?:\.|->)\s*(?:data|c_str|value|front|back)\s*\(\s*\))?$")

# (file name, literal) shown as it is in every language: names a kit or the system gives, file names, units.
ALLOWED_LITERALS = {
    ("make_manual.cpp", "Kelvarinth Vantrel Interface"),  # the product's name, in the manual's PDF properties
    ("ziz_calibration_dialog.cpp", "calibration"),  # the file name a new calibration is proposed under
    ("polar_pattern_window.cpp", " \\u00B7 ID "),  # before a measurement's number, as its figures write it
}
# (file name, name) whose text a QString is made of that is a sentence already (in the interface language), not a
# failure's English. None now: the live take's failures are worded by their kind (TakeFault) too.
ALLOWED_PASSED = set()
# Files whose drawn texts are fixed English in every language: the directivity figures (PNG images whose titles,
# axes and notes read as the measurement reports do).
ALLOWED_FILES = {"figure_frame.cpp", "figure_frequency.cpp", "figure_polar.cpp", "polar_figures.cpp"}
# A base class named with its access (class X : public QLabel {): no constructor call. A constructor's initialiser
# list (`: QLabel(tr("Gain"), parent)`) is one.
BASE_CLASS = re.compile(r"(?:\bpublic|\bprotected|\bprivate|\bvirtual)\s*$")


def literal_end(text, start, within_line=False):
    """The index of the quote closing the string or character literal that opens at `start` (the text's end, or with
    `within_line` the line's end, where it is left open)."""
    quote, i = text[start], start + 1
    while i < len(text) and text[i] != quote and not (within_line and text[i] == "\n"):
        i += 2 if text[i] == "\\" else 1
    return i


def without_comments(code):
    """`code` with its comments blanked (line breaks kept), string and character literals left whole."""
    out = []
    i = 0
    while i < len(code):
        ch = code[i]
        if ch in "\"'":
            j = literal_end(code, i, within_line=True)
            out.append(code[i:j + 1])
            i = j + 1
        elif code.startswith("//", i):
            j = code.find("\n", i)
            i = len(code) if j < 0 else j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            j = len(code) if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", code[i:j]))
            i = j
        else:
            out.append(ch)
            i += 1
    return "".join(out)


def closing(code, start):
    """The index of the bracket closing the one at `start` ("(" or "{"), skipping string and character literals."""
    depth = 0
    i = start
    while i < len(code):
        ch = code[i]
        if ch in "\"'":
            i = literal_end(code, i)
        elif ch in "({[":
            depth += 1
        elif ch in ")}]":
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return len(code)


def split_arguments(inside):
    """The top-level comma-separated arguments of a call's text between its brackets."""
    arguments, depth, at, i = [], 0, 0, 0
    while i < len(inside):
        ch = inside[i]
        if ch in "\"'":
            i = literal_end(inside, i)
        elif ch in "({[":
            depth += 1
        elif ch in ")}]":
            depth -= 1
        elif ch == "<" and re.match(r"\w", inside[i - 1:i] or " ") and re.match(r"[\w:]+\s*[*&]*\s*>", inside[i + 1:]):
            i = inside.index(">", i)  # a template argument list (std::pair<int, int>)
        elif ch == "," and depth == 0:
            arguments.append(inside[at:i])
            at = i + 1
        i += 1
    arguments.append(inside[at:])
    return [] if len(arguments) == 1 and not arguments[0].strip() else arguments


def outside_translation(text):
    """`text` without its translate calls and placeholder names: what reaches the screen untranslated."""
    kept = []
    at = 0
    for call in TRANSLATE_CALL.finditer(text):
        if call.start() < at:
            continue
        kept.append(text[at:call.start()])
        at = closing(text, call.end() - 1) + 1
    kept.append(text[at:])
    return COMPARED.sub(" ", PLACEHOLDER_KEY.sub("{", "".join(kept)))


def untranslated(arguments):
    """The literals of a call's arguments outside translate calls and placeholder names that hold words, and
    EXCEPTION_TEXT for an exception's own text among them."""
    outside = outside_translation(arguments)
    found = [text for text in LITERAL.findall(outside) if WORD.search(NO_WORDS.sub(" ", text))]
    return found + [EXCEPTION_TEXT] if WHAT_CALL.search(without_call_arguments(outside)) else found


def without_call_arguments(text):
    """`text` with its literals emptied and the arguments of each call that builds no text from them removed:
    a function handed an exception's words (a sentence chooser, a log line) shows them no more than it chooses."""
    text = LITERAL.sub('""', text)
    at = 0
    while True:
        call = CALL.search(text, at)
        if not call:
            return text
        if call.group(1) in TEXT_BUILDERS or call.group(1) in KEYWORDS:
            at = call.end()
        else:
            text = text[:call.end()] + text[closing(text, call.end() - 1):]
            at = call.end() + 1


class Source:
    """One source file read for the check: its code without comments and its brace blocks."""

    def __init__(self, path, code):
        self.path = path
        self.patterns = []
        self._definitions = None
        self.code = without_comments(code)
        self.blocks = []  # (open, close) of each {...}
        stack = []
        i = 0
        code = self.code
        while i < len(code):
            ch = code[i]
            if ch in "\"'":
                i = literal_end(code, i, within_line=True)
            elif ch == "{":
                stack.append(i)
            elif ch == "}" and stack:
                self.blocks.append((stack.pop(), i))
            i += 1
        self.blocks.sort()

    def line(self, at):
        return self.code.count("\n", 0, at) + 1

    def body_around(self, at):
        """The function body holding `at`: the outermost block around it that is no namespace, class or enum."""
        for start, end in self.blocks:
            if start < at < end:
                head = self.code[max(self.code.rfind(";", 0, start), self.code.rfind("}", 0, start),
                                     self.code.rfind("{", 0, start)) + 1:start]
                if not re.search(r"\b(namespace|class|struct|union|enum)\b|extern\s*\"C\"", head):
                    return start, end
        return None

    def statement_start(self, at):
        """The index after the last ";", "{" or "}" before `at`."""
        return max(self.code.rfind(";", 0, at), self.code.rfind("{", 0, at), self.code.rfind("}", 0, at)) + 1

    def is_base_class(self, at):
        """Whether the class name at `at` is a base in a class head rather than a constructor called."""
        return bool(BASE_CLASS.search(self.code[max(0, at - 40):at])
                    or CLASS_HEAD.search(self.code[self.statement_start(at):at]))

    def calls(self, pattern, table):
        """(position, name, [(argument, position)]) for each call `pattern` finds, with the text arguments."""
        for call in pattern.finditer(self.code):
            name = call.group(1)
            if pattern is CLASS_CALL and self.is_base_class(call.start()):
                continue
            bracket = call.end() - 1
            inside = self.code[bracket + 1:closing(self.code, bracket)]
            arguments = split_arguments(inside)
            positions = table(name, arguments) if callable(table) else table.get(name)
            chosen = arguments if positions is None else [arguments[i] for i in positions if i < len(arguments)]
            yield call.start(), name, chosen

    def local_texts(self, name, before, seen):
        """The untranslated literals that `name`, a local text of the function around `before`, was given there, or
        a constant of the file's namespace scope (`constexpr const char* TITLE = "..."`) was defined with."""
        body = self.body_around(before)
        if name in seen:
            return []
        if not body or not re.search(r"(?<![\w.:>])" + re.escape(name) + r"\b", self.code[body[0]:before]):
            return self.constant_texts(name, seen | {name})
        seen = seen | {name}
        start = body[0]
        region = self.code[start:before]
        found = []
        values = []
        # A name declared with a type that holds no text (QHBoxLayout* row = ...) carries none.
        declared = re.search(r"([\w:]+(?:<[^;{}()]*>)?)\s*[*&]*\s*\b" + re.escape(name) + r"\s*(?:\[\s*\]\s*)?[=({;]",
                             region)
        if declared and not re.search(r"QString|char|string|QLatin1|auto|QByteArray|QStringList|QVariant",
                                      declared.group(1)) and declared.group(1) not in ("const", "return"):
            return []
        for grown in re.finditer(r"(?<![\w.:>])" + re.escape(name) + r"\s*(?:" + GROWN + r")", region):
            if grown.group(0).rstrip().endswith("<<"):
                end = region.find(";", grown.end())
                values.append(region[grown.end():end if end >= 0 else len(region)])
            else:
                values.append(region[grown.end() - 1:closing(region, grown.end() - 1) + 1])
        for pattern in (ASSIGNMENT, CONSTRUCTED):
            for assigned in pattern.finditer(region):
                if assigned.group(1) != name:
                    continue
                end = assigned.end()
                if pattern is CONSTRUCTED:
                    values.append(region[end - 1:closing(region, end - 1) + 1])
                    continue
                depth, i = 0, end
                while i < len(region):
                    ch = region[i]
                    if ch in "\"'":
                        i = literal_end(region, i)
                    elif ch in "({[":
                        depth += 1
                    elif ch in ")}]":
                        depth -= 1
                        if depth < 0:
                            break
                    elif ch in ";," and depth == 0:
                        break
                    i += 1
                values.append(region[end:i])
        # for (auto [lane, text] : {...}), for (const char* text : {...}): each name takes the range's values.
        for loop in RANGE_FOR.finditer(region):
            inside = region[loop.end():closing(region, loop.end() - 1)]
            head, colon, range_text = inside.partition(" : ")
            if colon and re.search(r"\b" + re.escape(name) + r"\b", head):
                values.append(range_text)
        for value in values:
            value = self.without_shown_calls(value)
            found += untranslated(value)
            found += self.texts_through(value, before, seen)
        return found

    def constant_texts(self, name, seen):
        """The untranslated literals of a constant `name` defined at namespace scope in this file (outside every
        function body): `const char* const NAME = "..."`, `constexpr auto NAME{"..."}`, `const QString NAME(...)`."""
        found = []
        definition = re.compile(r"\b(?:const|constexpr|constinit|static|inline)\b[^;{}()=]*?(?<![\w.:>])"
                                + re.escape(name) + r"\s*(?:\[\s*\w*\s*\])?\s*(=|\{|\()")
        for defined in definition.finditer(self.code):
            if self.body_around(defined.start()):
                continue
            opening = defined.end() - 1
            if defined.group(1) == "=":
                end = self.code.find(";", defined.end())
                value = self.code[defined.end():end if end >= 0 else len(self.code)]
            else:
                value = self.code[opening:closing(self.code, opening) + 1]
            found += untranslated(value)
            found += self.texts_through(value, defined.start(), seen)
        return found

    def returned_texts(self, text, seen=frozenset()):
        """The untranslated literals that the functions of this file called in `text` (outside translate calls)
        return: `QString title() { return QStringLiteral("..."); }`, then `setWindowTitle(title())`."""
        found = []
        for call in CALL.finditer(LITERAL.sub('""', outside_translation(text))):
            name = call.group(1)
            if name in TEXT_BUILDERS or name in KEYWORDS or name in seen:
                continue
            definition = re.compile(r"(?<![\w.>])(?:\w+::)*" + re.escape(name) + r"\s*\(")
            for head in definition.finditer(self.code):
                close = closing(self.code, head.end() - 1)
                after = DEFINITION_TAIL.match(self.code, close + 1)
                if not after or self.is_call_site(head.start()):
                    continue
                body_end = closing(self.code, after.end() - 1)
                for returned in re.finditer(r"\breturn\b", self.code[after.end():body_end]):
                    start = after.end() + returned.end()
                    end = self.code.find(";", start)
                    value = self.code[start:end if 0 <= end < body_end else body_end]
                    found += untranslated(value)
                    found += self.texts_through(value, start, seen | {name})
                    found += self.returned_texts(value, seen | {name})
        return [text for text in found if text != EXCEPTION_TEXT]

    def is_call_site(self, at):
        """Whether the name at `at` is called there (inside an expression) rather than defined."""
        before = self.code[self.statement_start(at):at]
        return bool(re.search(r"[=(,!?:&|+\-*/<>\[]\s*$|\breturn\s*$|(?:\.|->)\s*$", before))

    def without_shown_calls(self, text):
        """`text` without the shown and wrapper calls in it (their texts are checked where they are called, and what
        they return, a chosen file name or an answer, is none of them) and without the arguments of the other calls
        that build no text from theirs (a key looked up, a path handed to a reader)."""
        for pattern in self.patterns:
            while True:
                call = pattern.search(text)
                if not call:
                    break
                text = text[:call.start()] + " " + text[closing(text, call.end() - 1) + 1:]
        literals = LITERAL.findall(text)  # kept aside while the calls are read: "files (*.wav)" is no call
        numbers = iter(range(len(literals)))
        text = LITERAL.sub(lambda found: f'"{next(numbers)}"', text)
        at = 0
        while True:
            call = CALL.search(text, at)
            if not call:
                break
            if call.group(1) in TEXT_BUILDERS or call.group(1) in KEYWORDS:
                at = call.end()
            else:
                text = text[:call.end()] + text[closing(text, call.end() - 1):]
                at = call.end() + 1
        return re.sub(r'"(\d+)"', lambda kept: '"' + literals[int(kept.group(1))] + '"', text)

    def texts_through(self, text, at, seen=frozenset()):
        """The untranslated literals that the local names in `text` (outside translate calls) carry at `at`."""
        found = []
        for identifier in IDENTIFIER.findall(LITERAL.sub('""', outside_translation(text))):
            if identifier not in KEYWORDS:
                found += self.local_texts(identifier, at, seen)
        return found

    def shown_arguments(self, wrappers):
        """(position, call, [argument]) for each shown call and each call of a wrapper, with its text arguments."""
        def items(name, arguments):
            if name not in ITEM_CALLS:
                return SHOWN_SETTERS[name]
            first = ITEM_CALLS[name]
            if len(arguments) > first and re.search(r"[Ii]con|QPixmap", arguments[first]):
                first += 1
            return (first,)
        searches = [(SETTER_CALL, items), (FUNCTION_CALL, SHOWN_FUNCTIONS), (CLASS_CALL, SHOWN_CLASSES)]
        if wrappers:
            wrapper_call = re.compile(r"(?<![\w:])(" + "|".join(sorted(wrappers)) + r")\s*\(")
            searches.append((wrapper_call, {name: sorted(indices) for name, indices in wrappers.items()}))
        self.patterns = [pattern for pattern, _ in searches]
        for pattern, table in searches:
            yield from self.calls(pattern, table)

    def shown_texts(self, wrappers):
        """(position, call, literal) for each untranslated literal that reaches a shown call or a wrapper."""
        found = []
        for at, name, arguments in list(self.shown_arguments(wrappers)):
            for argument in arguments:
                for text in untranslated(argument) + self.texts_through(argument, at) + self.returned_texts(argument):
                    if (at, name, text) not in found:
                        found.append((at, name, text))
        return found

    def file_local(self, at):
        """Whether `at` lies in an unnamed namespace: what is defined there is seen in this file only."""
        return any(start < at < end and re.search(r"\bnamespace\s*$", self.code[max(0, start - 30):start])
                   for start, end in self.blocks)

    def definitions(self):
        """(name, file-local, [(index, parameter)], body) of each function, constructor and named lambda here."""
        if self._definitions is None:
            self._definitions = []
            for head in FUNCTION_HEAD.finditer(self.code):
                name = head.group(1) or head.group(2)
                if name in KEYWORDS:
                    continue
                bracket = head.end() - 1
                close = closing(self.code, bracket)
                after = DEFINITION_TAIL.match(self.code, close + 1)
                if not after:
                    continue
                # The body with the constructor's initialiser list, which may hand a parameter to a shown base.
                body = self.code[close + 1:after.end() - 1] + " { " + \
                    self.code[after.end():closing(self.code, after.end() - 1)]
                parameters = []
                for index, parameter in enumerate(split_arguments(self.code[bracket + 1:close])):
                    names = re.findall(r"([A-Za-z_]\w*)\s*(?:=.*)?$", parameter.strip())
                    if names and names[0] not in ("const", "void"):
                        parameters.append((index, names[0]))
                if parameters:
                    self._definitions.append((name, self.file_local(head.start()), parameters, Source("", body)))
        return self._definitions

    def wrapper_parameters(self, wrappers, local):
        """{name: {index}}: the definitions here that pass their parameter `index` on to a shown call or one of
        `wrappers`; `local` chooses those of an unnamed namespace (seen in this file only) or the others."""
        found = {}
        for name, file_local, parameters, body in self.definitions():
            if file_local != local:
                continue
            shown = outside_translation(" ".join(" ".join(arguments)
                                                 for _, _, arguments in body.shown_arguments(wrappers)))
            for index, parameter in parameters:
                if re.search(r"(?<![\w.:>])" + parameter + r"\b", shown):
                    found.setdefault(name, set()).add(index)
        return found


def read_sources(folders):
    sources = []
    seen = set()
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                path = os.path.join(root, name)
                if name.endswith((".cpp", ".h")) and os.path.realpath(path) not in seen:
                    seen.add(os.path.realpath(path))
                    with open(path, encoding="utf-8") as source:
                        sources.append(Source(path, source.read()))
    return sources


def merged(wrappers, found):
    out = {name: set(indices) for name, indices in wrappers.items()}
    for name, indices in found.items():
        out.setdefault(name, set()).update(indices)
    return out


def project_wrappers(sources):
    """{name: {index}} of the project's functions and named lambdas that show a text parameter: the save-dialog and
    warning helpers, the status line's callbacks. Followed through wrappers of wrappers."""
    wrappers = {}
    while True:
        found = {}
        for source in sources:
            found = merged(found, source.wrapper_parameters(wrappers, local=False))
        grown = merged(wrappers, found)
        if grown == wrappers:
            return wrappers
        wrappers = grown


def file_wrappers(source, wrappers):
    """The project's wrappers and those of `source`'s unnamed namespace, followed as project_wrappers does."""
    while True:
        grown = merged(wrappers, source.wrapper_parameters(wrappers, local=True))
        if grown == wrappers:
            return wrappers
        wrappers = grown


def shown_findings(folders):
    """(file, line, call, literal) for each text with words that reaches a shown call untranslated, and for each
    exception's text (EXCEPTION_TEXT) that reaches one: straight, through a local name, or through a project
    function that shows its parameter."""
    sources = read_sources(folders)
    wrappers = project_wrappers(sources)
    found = []
    for source in sources:
        if os.path.basename(source.path) in ALLOWED_FILES:
            continue
        for at, call, text in source.shown_texts(file_wrappers(source, wrappers)):
            if (os.path.basename(source.path), text) in ALLOWED_LITERALS:
                continue
            found.append((source.path, source.line(at), call, text))
    return found


def untranslated_literals(folders):
    """(file, line, call, literal) for each text with words that reaches a shown call untranslated."""
    return [finding for finding in shown_findings(folders) if finding[3] != EXCEPTION_TEXT]


def enclosing_call(code, at):
    """The name of the innermost call whose brackets hold `at`, or None."""
    depth = 0
    i = at - 1
    while i >= 0:
        ch = code[i]
        if ch == ")":
            depth += 1
        elif ch == "(":
            if depth == 0:
                name = re.search(r"(\w+)\s*$", code[:i])
                return name.group(1) if name else None
            depth -= 1
        elif ch in ";{}" and depth == 0:
            return None
        i -= 1
    return None


def exception_texts(folders):
    """(file, line, call) for each place where an exception's own text (what()) reaches the screen: a shown call or
    a wrapper given it (straight or through a local name), or a QString made from it (QString::fromUtf8(e.what()),
    q(e.what()), `QString text = e.what()`), which a window holds only to show."""
    found = {(path, line): call for path, line, call, text in shown_findings(folders) if text == EXCEPTION_TEXT}
    for source in read_sources(folders):
        if os.path.basename(source.path) in ALLOWED_FILES:
            continue
        code = LITERAL.sub(lambda text: '"' + " " * (len(text.group(0)) - 2) + '"', source.code)  # lines hold
        for what in WHAT_CALL.finditer(code):
            call = enclosing_call(code, what.start())
            statement = code[max(code.rfind(";", 0, what.start()), code.rfind("{", 0, what.start()),
                                 code.rfind("}", 0, what.start())) + 1:what.start()]
            if call in QSTRING_MAKERS or (call is None and QSTRING_DECLARED.search(statement)):
                found.setdefault((source.path, source.line(what.start())), call or "QString")
        for library in LIBRARY_TEXT.finditer(code):
            call = enclosing_call(code, library.start())
            statement = code[max(code.rfind(";", 0, library.start()), code.rfind("{", 0, library.start()),
                                 code.rfind("}", 0, library.start())) + 1:library.start()]
            if call in QSTRING_MAKERS or (call is None and QSTRING_DECLARED.search(statement)):
                found.setdefault((source.path, source.line(library.start())), call or "QString")
        for converter in CONVERTER_CALL.finditer(code):
            opening = converter.end() - 1
            arguments = split_arguments(code[opening + 1:closing(code, opening)])
            passed = PASSED_NAME.match(arguments[0].strip()) if arguments else None
            if (passed and FAILURE_NAME.search(passed.group(1))
                    and (os.path.basename(source.path), passed.group(1)) not in ALLOWED_PASSED):
                found.setdefault((source.path, source.line(converter.start())), converter.group(1))
    return [(path, line, call) for (path, line), call in sorted(found.items())]


def joins_previous(ch):
    """Whether `ch` belongs to the grapheme cluster of the character before it: a combining mark (a vowel sign, a
    virama, a nukta), a zero-width joiner, a Hangul vowel or final jamo, an emoji modifier."""
    code = ord(ch)
    return (unicodedata.category(ch).startswith("M") or ch in "\u200c\u200d" or 0x1160 <= code <= 0x11FF
            or 0xD7B0 <= code <= 0xD7FF or 0x1F3FB <= code <= 0x1F3FF)


def splits_cluster(plain, at):
    """Whether the mnemonic "&" at `at` of `plain` splits a grapheme cluster: it stands before a mark (taking the
    mark off its letter), on a letter a mark follows, or after a virama or joiner that binds the next letter."""
    if at + 1 >= len(plain):
        return False
    if joins_previous(plain[at + 1]) or (at + 2 < len(plain) and joins_previous(plain[at + 2])):
        return True
    before = plain[at - 1] if at else ""
    return bool(before) and (unicodedata.combining(before) == 9 or before == "\u200d") and plain[at + 1].isalpha()


def mnemonic_faults(path):
    """(source, translation) for each translation whose "&" splits a grapheme cluster."""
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
                    plain = form.replace("&&", "\u0000")
                    if any(ch == "&" and splits_cluster(plain, at) for at, ch in enumerate(plain)):
                        faults.append((html.unescape(source.group(1)) if source else "", form))
    return faults


def check_mnemonics(paths):
    count = 0
    for path in paths:
        for source, form in mnemonic_faults(path):
            print(f"mnemonic splits a grapheme cluster: {os.path.basename(path)}: {shown(source)} -> {shown(form)}")
            count += 1
    if count:
        print(f"{count} mnemonic(s) split a grapheme cluster. Fix: put the source's letter in parentheses at"
              " the end of the translation (\"फ़ाइल (&F)\").")
        return 1
    print(f"no mnemonic splits a grapheme cluster in {len(paths)} catalogue(s)")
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
    exceptions = exception_texts(folders)
    for path, line, call in exceptions:
        print(f"an exception's or a library's text on screen: {path}:{line}: {call}(...)")
    for (context, source), languages in sorted(missing.items()):
        print(f"missing: context {context}: {shown(source)} in {', '.join(languages)}")
    for (context, source), languages in sorted(dropped.items()):
        print(f"not in the sources (kvr_lupdate would drop it): context {context}: {shown(source)} "
              f"in {', '.join(languages)}")
    if args.table:
        table = {f"{c}\u0004{s}": {lang: "" for lang in langs} for (c, s), langs in sorted(missing.items())}
        with open(args.table, "w", encoding="utf-8") as out:
            json.dump(table, out, ensure_ascii=False, indent=1)
    if missing or dropped or hidden or literals or exceptions:
        print(f"{len(missing)} text(s) missing or unfinished, {len(dropped)} translated text(s) not found by lupdate,"
              f" {len(hidden)} text(s) hidden from lupdate by a helper, {len(literals)} literal(s) shown untranslated"
              " (wrap them in tr()),"
              f" {len(exceptions)} exception text(s) shown (show the sentence of the failure's kind, log what())."
              " Fix: cmake --build build --target kvr_lupdate, then fill the unfinished entries"
              " (scripts/fill_ts.py with a table, see --table).")
        return 1
    print(f"every text of {len(folders)} GUI folder(s) is translated in {len(paths)} catalogue(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
