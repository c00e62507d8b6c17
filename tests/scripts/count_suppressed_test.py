#!/usr/bin/env python3
"""The thread gate's count of suppressed reports, on a CTest log written here as CTest writes one: each record is
counted under its own test program. Run by CTest as Sanitizers.SuppressedReportsAreCountedPerProgram."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "sanitizers", "count_suppressed.py")
sys.path.insert(0, os.path.dirname(SCRIPT))
import count_suppressed  # noqa: E402


def record(number, name, program, output):
    """One test's record of LastTest.log, as CTest 3.25 writes it."""
    return (f"{number}/9 Testing: {name}\n{number}/9 Test: {name}\n"
            f'Command: "/build/tests/{program}" "--gtest_filter={name}"\n'
            f"Directory: /build/tests\n\"{name}\" start time: Dec 28 19:24 UTC\nOutput:\n"
            f"{'-' * 58}\n{output}<end of output>\nTest time =   0.22 sec\n{'-' * 58}\nTest Passed.\n"
            f"\"{name}\" end time: Dec 28 19:24 UTC\n\"{name}\" time elapsed: 00:00:00\n{'-' * 58}\n\n")


def summary(*entries):
    """What a process run with print_suppressions=1 writes at exit when its suppressions matched."""
    lines = "".join(f"{hidden} {entry}\n" for hidden, entry in entries)
    return f"ThreadSanitizer: Matched {sum(h for h, _ in entries)} suppressions (pid=4242):\n{lines}"


LOG = (f"Start testing: Dec 28 19:24 UTC\n{'-' * 58}\n"
       # The first record hides nothing: what later records hid is not its own.
       + record(3, "Calm.Passes", "kvr_common_tests", "[  PASSED  ] 1 test.\n")
       + record(2, "Racy.First", "kvr_samples_window_tests",
                "[  PASSED  ] 1 test.\n" + summary((3, "race:QObject::event"), (1, "race:QApplicationPrivate::notify_helper")))
       + record(1, "Racy.Second", "kvr_samples_window_tests", summary((2, "race:QObject::event")))
       + record(4, "Gdal.Reads", "kvr_mainwindow_tests", summary((1, "deadlock:libgdal.so.32")))
       + f"End testing: Dec 28 19:25 UTC\n")


class SuppressedCounts(unittest.TestCase):
    def test_each_program_counts_only_what_its_own_records_hid(self):
        counts = count_suppressed.count(LOG)
        self.assertEqual(
            {program: dict(entries) for program, entries in counts.items()},
            {"kvr_common_tests": {},
             "kvr_samples_window_tests": {"race:QObject::event": 5, "race:QApplicationPrivate::notify_helper": 1},
             "kvr_mainwindow_tests": {"deadlock:libgdal.so.32": 1}})

    def test_the_printed_table_names_every_program_with_its_total(self):
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "LastTest.log")
            with open(log, "w", encoding="utf-8") as out:
                out.write(LOG)
            printed = subprocess.run([sys.executable, SCRIPT, log], check=True, capture_output=True, text=True).stdout
        self.assertIn("  kvr_common_tests: 0\n", printed)
        self.assertIn("  kvr_samples_window_tests: 6\n           5  race:QObject::event\n", printed)
        self.assertIn("  kvr_mainwindow_tests: 1\n           1  deadlock:libgdal.so.32\n", printed)


if __name__ == "__main__":
    unittest.main()
