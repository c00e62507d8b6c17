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


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
    per_program = collections.defaultdict(collections.Counter)
    programs = set()
    for block in re.split(r"\n-{20,}\n(?=\d+/\d+ Testing: )", log):
        command = re.search(r'^Command: "([^"]+)"', block, re.M)
        if not command:
            continue
        program = os.path.basename(command.group(1))
        programs.add(program)
        for summary in re.finditer(r"^ThreadSanitizer: Matched \d+ suppressions \(pid=\d+\):\n((?:\d+ \S+\n)+)",
                                   block, re.M):
            for count, entry in re.findall(r"^(\d+) (\S+)$", summary.group(1), re.M):
                per_program[program][entry] += int(count)
    print("Reports hidden by scripts/sanitizers/tsan.supp, per test program:")
    for program in sorted(programs):
        entries = per_program[program]
        print(f"  {program}: {sum(entries.values())}")
        for entry, count in entries.most_common():
            print(f"      {count:6d}  {entry}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
