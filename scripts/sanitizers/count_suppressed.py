#!/usr/bin/env python3
"""Count the ThreadSanitizer reports its suppressions hid, per test program, from a CTest log.

usage: scripts/sanitizers/count_suppressed.py BUILD_DIR/Testing/Temporary/LastTest.log

Each test process run with print_suppressions=1 ends its output with "ThreadSanitizer: Matched N suppressions"
and one "<count> <kind>:<pattern>" line per entry that matched. This sums them per test program (the first word
of the test's command) and per entry, so that what the suppressions hide is seen after every run.
"""
import collections
import os
import re
import sys

# Each test's record in the log begins with its "N/M Testing: name" line.
_RECORD_START = re.compile(r"^(?=\d+/\d+ Testing: )", re.M)
_COMMAND = re.compile(r'^Command: "([^"]+)"', re.M)
_SUMMARY = re.compile(r"^ThreadSanitizer: Matched \d+ suppressions \(pid=\d+\):\n((?:\d+ \S.*\n?)+)", re.M)
_ENTRY = re.compile(r"^(\d+) (\S.*?)\s*$", re.M)


def count(log):
    """{program: Counter({entry: reports hidden})} for every test program the log ran, hidden reports or not."""
    per_program = {}
    for record in _RECORD_START.split(log):
        command = _COMMAND.search(record)
        if not command:
            continue
        entries = per_program.setdefault(os.path.basename(command.group(1)), collections.Counter())
        for summary in _SUMMARY.finditer(record):
            for hidden, entry in _ENTRY.findall(summary.group(1)):
                entries[entry] += int(hidden)
    return per_program


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8", errors="replace") as source:
        per_program = count(source.read())
    print("Reports hidden by scripts/sanitizers/tsan.supp, per test program:")
    for program in sorted(per_program):
        entries = per_program[program]
        print(f"  {program}: {sum(entries.values())}")
        for entry, hidden in entries.most_common():
            print(f"      {hidden:6d}  {entry}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
