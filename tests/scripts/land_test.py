#!/usr/bin/env python3
"""Landing through the checks (scripts/land.sh) and the format hook (scripts/hooks/pre-commit), on a scratch git
repository made here: the tree's CI checks, the landing script and the hook copied beside a one-file CMake project.
A merge off the format, one that does not build, a subject that names no change and a main that moved while the
checks ran each leave main where it was; a sound branch lands as one merge commit with the subject given.
Run by CTest as Landing.GoesThroughTheChecks."""
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
COPIED = [".ci/check_changes", ".clang-format", ".clang-tidy", "scripts/check_names.py", "scripts/land.sh",
          "scripts/enable_hooks.sh", "scripts/hooks/pre-commit"]
CMAKE = """\
cmake_minimum_required(VERSION 3.25)
project(fixture CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
# The test moves main while the checks run through this.
if(DEFINED ENV{LAND_TEST_DURING_CONFIGURE})
  execute_process(COMMAND sh -c "$ENV{LAND_TEST_DURING_CONFIGURE}")
endif()
file(GLOB sources src/*.cpp)
add_library(fx ${sources})
"""
FORMATTED = "int answer() { return 42; }\n"
OFF_FORMAT = "int  doubled( int x ){return 2*x;}\n"


class Scratch:
    """A repository with main checked out in its own folder and a landing folder of its own."""

    def __init__(self, folder):
        self.repo = os.path.join(folder, "repo")
        self.env = dict(os.environ)
        self.env.update({
            "GIT_AUTHOR_NAME": "Lander", "GIT_AUTHOR_EMAIL": "lander@example.invalid",
            "GIT_COMMITTER_NAME": "Lander", "GIT_COMMITTER_EMAIL": "lander@example.invalid",
            "GIT_CONFIG_NOSYSTEM": "1", "GIT_CONFIG_GLOBAL": os.devnull,
            "KVR_LAND_DIR": os.path.join(folder, "land"), "KVR_LAND_JOBS": "2", "KVR_CI_JOBS": "2",
        })
        self.env.pop("LAND_TEST_DURING_CONFIGURE", None)
        os.makedirs(self.repo)
        self.git("init", "-q", "-b", "main")
        for name in COPIED:
            os.makedirs(os.path.dirname(os.path.join(self.repo, name)) or self.repo, exist_ok=True)
            shutil.copy2(os.path.join(ROOT, name), os.path.join(self.repo, name))
        self.write("CMakeLists.txt", CMAKE)
        self.write("src/answer.cpp", FORMATTED)
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "A project to land on")

    def run(self, *args, env=None, cwd=None):
        return subprocess.run(list(args), cwd=cwd or self.repo, env=env or self.env, capture_output=True, text=True)

    def git(self, *args):
        done = self.run("git", *args)
        if done.returncode != 0:
            raise AssertionError(f"git {' '.join(args)}: {done.stderr}")
        return done.stdout.strip()

    def write(self, name, text):
        path = os.path.join(self.repo, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)

    def branch(self, name, files):
        """A branch off main adding `files` in one commit; main stays checked out."""
        self.git("checkout", "-q", "-b", name)
        for file, text in files.items():
            self.write(file, text)
        self.git("add", "-A")
        self.git("commit", "-q", "--no-verify", "-m", f"Brings {', '.join(files)}")
        self.git("checkout", "-q", "main")

    def land(self, branch, subject, env=None):
        return self.run("bash", "scripts/land.sh", branch, subject, env=env)


class Landing(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.repo = Scratch(self.folder)
        self.main = self.repo.git("rev-parse", "main")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def assert_refused(self, done, words):
        self.assertNotEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn(words, done.stderr)
        self.assertEqual(self.repo.git("rev-parse", "main"), self.main, "main moved on a refused landing")
        self.assertEqual(self.repo.git("status", "--porcelain"), "")

    def test_a_merge_off_the_format_is_refused(self):
        self.repo.branch("topic", {"src/doubled.cpp": OFF_FORMAT})
        done = self.repo.land("topic", "Doubling")
        self.assert_refused(done, "land: the format check failed on the merge of topic; main is unchanged")
        self.assertIn("src/doubled.cpp", done.stderr)
        print(done.stdout + done.stderr)

    def test_a_merge_that_does_not_build_is_refused(self):
        self.repo.branch("topic", {"src/broken.cpp": "int broken() { return missing; }\n"})
        self.assert_refused(self.repo.land("topic", "A broken function"), "land: the build failed")

    def test_a_subject_that_names_no_change_is_refused(self):
        self.repo.branch("topic", {"src/doubled.cpp": "int doubled(int x) { return 2 * x; }\n"})
        for subject in ["Merge branch 'topic'", "topic: doubling", "Topic doubling", " ", ""]:
            with self.subTest(subject):
                self.assert_refused(self.repo.land("topic", subject), "land: ")
        self.assert_refused(self.repo.land("nothing", "Doubling"), "no branch named nothing")

    def test_a_sound_branch_lands_as_one_merge_with_its_subject(self):
        self.repo.branch("topic", {"src/doubled.cpp": "int doubled(int x) { return 2 * x; }\n"})
        branch = self.repo.git("rev-parse", "topic")
        done = self.repo.land("topic", "Doubling: a function that doubles")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        for step in ["the format check", "the naming check", "the build", "the bugprone and override check"]:
            self.assertIn(f"land: {step} passed", done.stdout)
        self.assertEqual(self.repo.git("log", "-1", "--format=%s", "main"), "Doubling: a function that doubles")
        self.assertEqual(self.repo.git("log", "-1", "--format=%P", "main").split(), [self.main, branch])
        # main is checked out here: its files follow the fast-forward.
        self.assertTrue(os.path.exists(os.path.join(self.repo.repo, "src/doubled.cpp")))
        self.assertEqual(self.repo.git("status", "--porcelain"), "")
        # A second landing of the same branch brings nothing.
        self.assertNotEqual(self.repo.land("topic", "Doubling again").returncode, 0)

    def test_main_moved_while_the_checks_ran_is_refused(self):
        self.repo.branch("topic", {"src/doubled.cpp": "int doubled(int x) { return 2 * x; }\n"})
        # Once with main checked out (a commit there), once with main checked out nowhere (its ref moved).
        moves = [("main checked out", None, "git -C '{repo}' commit -q --allow-empty -m 'Meanwhile'"),
                 ("main nowhere", "elsewhere",
                  "git -C '{repo}' update-ref refs/heads/main $(git -C '{repo}' commit-tree -p main -m x main^{{tree}})")]
        for what, checkout, command in moves:
            with self.subTest(what):
                if checkout:
                    self.repo.git("checkout", "-q", "-b", checkout)
                before = self.repo.git("rev-parse", "main")
                env = dict(self.repo.env, LAND_TEST_DURING_CONFIGURE=command.format(repo=self.repo.repo))
                done = self.repo.land("topic", "Doubling", env=env)
                self.assertNotEqual(done.returncode, 0, done.stdout + done.stderr)
                self.assertIn("main moved while the checks ran; main is unchanged", done.stderr)
                moved = self.repo.git("rev-parse", "main")
                self.assertNotEqual(moved, before)
                self.assertEqual(self.repo.git("rev-parse", "main^"), before, "the landing overwrote the move")


class Hook(unittest.TestCase):
    def test_the_hook_checks_the_staged_text_once_enabled(self):
        with tempfile.TemporaryDirectory() as folder:
            repo = Scratch(folder)
            # Enabled by the set-up's step, in the repository's own configuration.
            done = repo.run("bash", "scripts/enable_hooks.sh")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(repo.git("config", "--local", "core.hooksPath"), "scripts/hooks")
            repo.write("src/doubled.cpp", OFF_FORMAT)
            repo.git("add", "src/doubled.cpp")
            done = repo.run("git", "commit", "-q", "-m", "Doubling")
            self.assertNotEqual(done.returncode, 0)
            self.assertIn("pre-commit: 1 staged file(s) not laid out as .clang-format says: src/doubled.cpp",
                          done.stderr)
            # Laid out in the working tree but not staged: the staged text is still off.
            repo.write("src/doubled.cpp", "int doubled(int x) { return 2 * x; }\n")
            self.assertNotEqual(repo.run("git", "commit", "-q", "-m", "Doubling").returncode, 0)
            repo.git("add", "src/doubled.cpp")
            done = repo.run("git", "commit", "-q", "-m", "Doubling")
            self.assertEqual(done.returncode, 0, done.stderr)

    def test_enabling_outside_a_work_tree_changes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, "scripts"))
            shutil.copy2(os.path.join(ROOT, "scripts/enable_hooks.sh"), os.path.join(folder, "scripts"))
            env = dict(os.environ, GIT_CEILING_DIRECTORIES=os.path.dirname(folder))
            done = subprocess.run(["bash", "scripts/enable_hooks.sh"], cwd=folder, env=env, capture_output=True,
                                  text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertFalse(os.path.exists(os.path.join(folder, ".git")))
            self.assertEqual(done.stdout, "")


if __name__ == "__main__":
    unittest.main()
