#!/usr/bin/env python3
"""Check the rule for names that CONTRIBUTING's "Names" states, over C and C++ files.

usage: scripts/check_names.py [--root DIR] [PATH ...]      (default: src tests bench fuzz, from the root)

Fails, naming the file, the line and the name, on:
  - a public or protected method of a class or struct (signals and slots included) whose name begins with an
    underscore: a leading underscore marks a private member and nothing else;
  - a data member, of any access, spelled with a leading underscore (`_x`): a class's members are `x_`, a
    plain struct's fields carry no mark;
  - a free function with a leading underscore declared in a public header (a `.h` or `.hpp` whose name does not
    end in `_internal.h`): private names stay in the source file or the folder's internal header.
The files are read as text (comments, literals and preprocessor lines set aside), class and namespace bodies
followed by their braces; function bodies are not read, so a class local to a function goes unchecked.
kits/ is C behind a fixed binary interface and is not read. On a tree that keeps the rule it prints how many
files it read; CI runs it (.ci/check_changes names), and the suite as layering.names_keep_the_rule.
"""

import argparse
import os
import re
import sys

EXTENSIONS = (".c", ".cc", ".cpp", ".h", ".hpp")
TOKEN = re.compile(
    r"""(?P<id>[A-Za-z_][A-Za-z0-9_]*)|(?P<num>\.?[0-9](?:[eEpP][+-]|[A-Za-z0-9_.'])*)|(?P<p>::|->|\.\.\.|\S)"""
)
# Keywords before a parenthesis that belongs to the declaration's type or specifiers, not to a parameter list.
SPECIFIER_CALLS = {"alignas", "__attribute__", "decltype", "explicit", "noexcept", "__declspec", "alignof"}
ACCESS = {"public", "protected", "private"}


def strip(text):
    """The text with comments, string and character literals blanked and preprocessor lines removed, line
    breaks kept so that positions keep their line numbers."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
            continue
        if c in " \t\r\f\v":
            out.append(c)
            i += 1
            continue
        line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end) + " ")
            i = end
            continue
        raw = re.match(r'(?:u8|[uUL])?R"([^()\\\s]{0,16})\(', text[i:])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = text.find(")" + raw.group(1) + '"', i + raw.end())
            end = n if close < 0 else close + len(raw.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append('""' if c == '"' else "0")
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def tokens(text):
    line = 1
    pos = 0
    for m in TOKEN.finditer(text):
        line += text.count("\n", pos, m.start())
        pos = m.start()
        yield m.group(0), line, m.lastgroup


class Scope:
    def __init__(self, kind, access=None, function=False, name=None):
        self.kind = kind  # "namespace", "class" or "block"
        self.access = access
        self.name = name  # a class's own name: its constructors are named so
        self.function = function  # a block that is a function body: the statement ends with it
        self.statement = []  # (token, line, kind) since the last statement's end, at this scope's own depth
        self.done = False  # the statement was judged already (an initializer's braces, a class's declarators)


def skip_group(words, i, open_, close):
    """Index past the group that opens at words[i]."""
    depth = 0
    while i < len(words):
        if words[i][0] == open_:
            depth += 1
        elif words[i][0] == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def declared(words):
    """What a statement at class or namespace scope declares: ("function", name, line, qualified),
    ("data", name, line, False) or None (a type, an alias, a friend, an operator, ...)."""
    # Attributes and specifiers with parentheses go; macros of the Qt meta-object system go with their group.
    cleaned = []
    i = 0
    while i < len(words):
        word = words[i][0]
        if word == "[" and i + 1 < len(words) and words[i + 1][0] == "[":
            i = skip_group(words, i, "[", "]")
            continue
        if word in SPECIFIER_CALLS and i + 1 < len(words) and words[i + 1][0] == "(":
            i = skip_group(words, i + 1, "(", ")")
            continue
        if re.fullmatch(r"Q_[A-Z0-9_]+", word):
            i += 1
            if i < len(words) and words[i][0] == "(":
                i = skip_group(words, i, "(", ")")
            continue
        cleaned.append(words[i])
        i += 1
    words = cleaned
    words = without_template_head(words)
    if not words:
        return None
    first = words[0][0]
    if first in {"friend", "using", "typedef", "static_assert", "namespace", "enum", "extern", "concept"}:
        return None
    if first in {"class", "struct", "union"}:
        return None  # a declaration of a type (a class body is a scope of its own)
    if any(w[0] == "operator" for w in words):
        return None
    angle = 0
    for k, (word, line, kind) in enumerate(words):
        if word == "<" and k > 0 and words[k - 1][2] == "id":
            angle += 1
            continue
        if word == ">" and angle > 0:
            angle -= 1
            continue
        if angle > 0:
            continue
        if word == "(":
            if k + 1 < len(words) and words[k + 1][0] in {"*", "&", "^"}:
                # A declarator in parentheses: a pointer to a function or an array, a data member.
                names = [w for w in words[k + 1 : skip_group(words, k, "(", ")")] if w[2] == "id"]
                return ("data", names[-1][0], names[-1][1], False) if names else None
            if k == 0 or words[k - 1][2] != "id":
                return None
            name, at = words[k - 1][0], words[k - 1][1]
            qualified = k >= 2 and words[k - 2][0] in {"::", "~"}
            return ("function", name, at, qualified)
        if word in {"=", "[", ";", "{", ":", ","}:
            if k == 0 or words[k - 1][2] != "id":
                return None
            return ("data", words[k - 1][0], words[k - 1][1], k >= 2 and words[k - 2][0] == "::")
    if words[-1][2] == "id" and len(words) >= 2:
        return ("data", words[-1][0], words[-1][1], len(words) >= 2 and words[-2][0] == "::")
    return None


def without_template_head(words):
    """The words past a leading `template <...>`."""
    if not words or words[0][0] != "template":
        return words
    i, depth = 1, 0
    while i < len(words):
        if words[i][0] == "<":
            depth += 1
        elif words[i][0] == ">":
            depth -= 1
            if depth == 0:
                return words[i + 1 :]
        elif words[i][0] == "(":
            i = skip_group(words, i, "(", ")") - 1
        i += 1
    return []


def opens_class(words):
    """The default access and the name of the class whose body a `{` after these words opens, else None."""
    words = without_template_head(words)
    for k, (word, _, _) in enumerate(words):
        if word == "(" and not (k > 0 and words[k - 1][0] in SPECIFIER_CALLS):
            return None
        if word in {"class", "struct", "union"} and not (k > 0 and words[k - 1][0] == "enum"):
            name = None
            j = k + 1
            while j < len(words) and words[j][0] not in {":", "<", "{"}:
                if words[j][0] in SPECIFIER_CALLS and j + 1 < len(words) and words[j + 1][0] == "(":
                    j = skip_group(words, j + 1, "(", ")")
                    continue
                if words[j][2] == "id" and words[j][0] != "final" and not re.fullmatch(r"[A-Z0-9_]+", words[j][0]):
                    name = words[j][0]
                j += 1
            return ("private" if word == "class" else "public", name)
    return None


def access_label(words):
    """The access a label (`public:`, `private Q_SLOTS:`, `Q_SIGNALS:`) sets, once the meta-object macros
    written without a semicolon before it (Q_OBJECT, Q_DISABLE_COPY(X)) are set aside; else None."""
    names = []
    i = 0
    while i < len(words):
        word = words[i][0]
        if re.fullmatch(r"Q_[A-Z0-9_]+", word) and word not in {"Q_SIGNALS", "Q_SLOTS"}:
            i += 1
            if i < len(words) and words[i][0] == "(":
                i = skip_group(words, i, "(", ")")
            continue
        names.append(word)
        i += 1
    if names and names[0] in ACCESS and all(n in {"Q_SLOTS", "slots"} for n in names[1:]):
        return names[0]
    if names in (["Q_SIGNALS"], ["signals"]):
        return "signals"
    return None


def check_file(path, shown, public_header):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip(f.read())
    problems = []
    scopes = [Scope("namespace")]

    def judge(scope):
        if scope.done or scope.kind == "block":
            return
        found = declared(scope.statement)
        if not found:
            return
        what, name, line, qualified = found
        if not name.startswith("_") or qualified or (what == "function" and name == scope.name):
            return
        if scope.kind == "class":
            if what == "data":
                problems.append(f"{shown}:{line}: the data member {name} begins with an underscore "
                                "(a class's members are spelled x_, a struct's fields carry no mark)")
            elif scope.access in {"public", "protected", "signals"}:
                where = "signal" if scope.access == "signals" else f"{scope.access} method"
                problems.append(f"{shown}:{line}: the {where} {name} begins with an underscore "
                                "(a leading underscore marks a private member only)")
        elif what == "function" and public_header:
            problems.append(f"{shown}:{line}: the free function {name} begins with an underscore in a public "
                            "header (declare it in the folder's _internal.h, or name it without the underscore)")

    stream = list(tokens(text))
    i = 0
    while i < len(stream):
        word, line, kind = stream[i]
        scope = scopes[-1]
        if scope.kind == "block":
            if word == "{":
                scopes.append(Scope("block"))
            elif word == "}":
                scopes.pop()
                outer = scopes[-1]
                if scope.function and outer.kind != "block":
                    outer.statement = []
                    outer.done = False
            i += 1
            continue
        st = scope.statement
        if scope.kind == "class" and word == ":" and not scope.done and access_label(st):
            scope.access = access_label(st)
            scope.statement = []
            i += 1
            continue
        if word == ";":
            judge(scope)
            scope.statement = []
            scope.done = False
        elif word == "{":
            depth = sum(1 if w[0] == "(" else -1 if w[0] == ")" else 0 for w in st)
            access = opens_class(st) if depth == 0 and not scope.done else None
            if depth > 0 or scope.done:
                scopes.append(Scope("block"))  # a brace inside parentheses or an initializer already judged
            elif any(w[0] == "namespace" for w in st) or (st and st[0][0] == "extern"):
                scopes.append(Scope("namespace"))
                scope.statement = []
            elif access and not any(w[0] == "=" for w in without_template_head(st)):
                scopes.append(Scope("class", access[0], name=access[1]))
            else:
                judge(scope)
                found = declared(st)
                is_function = bool(found and found[0] == "function")
                scopes.append(Scope("block", function=is_function))
                if not is_function:
                    scope.done = True  # the initializer's braces; the statement ends at its `;`
        elif word == "}":
            if len(scopes) > 1:
                scopes.pop()
                outer = scopes[-1]
                if scope.kind == "class":
                    outer.done = True  # its declarators (`} x;`) are not read
                else:
                    outer.statement = []
                    outer.done = False
        else:
            st.append((word, line, kind))
        i += 1
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=".", help="the folder the paths are relative to")
    parser.add_argument("paths", nargs="*", default=["src", "tests", "bench", "fuzz"])
    args = parser.parse_args()
    files = []
    for p in args.paths:
        full = os.path.join(args.root, p)
        if os.path.isfile(full):
            files.append(p)
            continue
        for folder, dirs, names in os.walk(full):
            dirs.sort()
            for name in sorted(names):
                if name.endswith(EXTENSIONS):
                    files.append(os.path.relpath(os.path.join(folder, name), args.root))
    problems = []
    for f in files:
        header = f.endswith((".h", ".hpp")) and not f.endswith("_internal.h")
        problems += check_file(os.path.join(args.root, f), f, header)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check_names: {len(problems)} name(s) against the rule in {len(files)} files", file=sys.stderr)
        return 1
    print(f"check_names: {len(files)} files keep the rule for names")
    return 0


if __name__ == "__main__":
    sys.exit(main())
