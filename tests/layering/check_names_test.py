#!/usr/bin/env python3
"""The naming check's own rule, on files written here: every planted name against the rule is reported with
its file, line and name, and the forms the rule allows (private `_x` methods, `x_` members, `_x` free
functions in a source or an internal header, a class named `_x`) pass. Run by CTest as
layering.names_check_refuses_each_planted_case."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_names.py")


def run_check(files):
    """The check's exit status and messages over a folder holding `files` ({name: code})."""
    with tempfile.TemporaryDirectory() as root:
        for name, code in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write(textwrap.dedent(code))
        done = subprocess.run([sys.executable, SCRIPT, "--root", root, "src"], capture_output=True, text=True)
        return done.returncode, done.stderr + done.stdout


PLANTED = [  # (what, file, code, the line reported, the name, the words of the message)
    ("a public method", "src/a/w.h", """\
        class W {
        public:
            void _show();
        };
        """, 3, "_show", "public method"),
    ("a protected method", "src/a/w.h", """\
        class W {
        public:
            W();

        protected:
            int _count() const;
        };
        """, 6, "_count", "protected method"),
    ("a struct's method (public by default)", "src/a/s.cpp", """\
        struct S {
            int n = 0;
            void _reset() { n = 0; }
        };
        """, 3, "_reset", "public method"),
    ("a public slot", "src/a/w.h", """\
        class W : public QObject {
            Q_OBJECT
        public Q_SLOTS:
            void _on_click();
        };
        """, 4, "_on_click", "public method"),
    ("a signal", "src/a/w.h", """\
        class W : public QObject {
            Q_OBJECT
        Q_SIGNALS:
            void _done(int code);
        };
        """, 4, "_done", "signal"),
    ("a template method with an attribute, after a nested struct", "src/a/w.h", """\
        class W {
        public:
            struct Row {
                int n;
            };
            template <typename T>
            [[nodiscard]] T _get() const;
        };
        """, 7, "_get", "public method"),
    ("a method after a method body and a lambda member", "src/a/w.h", """\
        #include <functional>
        class W {
        public:
            int size() const { return size_; }
            std::function<void()> on_change_ = [] { int _local = 0; (void)_local; };
            void _poke(int how = {});

        private:
            int size_ = 0;
        };
        """, 6, "_poke", "public method"),
    ("a private data member", "src/a/w.cpp", """\
        class W {
            int _count = 0;
        };
        """, 2, "_count", "data member"),
    ("a struct field", "src/a/s.h", """\
        struct S {
            const char* name;
            int _n;
        };
        """, 3, "_n", "data member"),
    ("a member with braces after a method body", "src/a/w.h", """\
        #include <vector>
        class W {
        public:
            void f() {
                if (true) {
                }
            }

        private:
            std::vector<int> _items{1, 2};
        };
        """, 10, "_items", "data member"),
    ("a static member", "src/a/w.h", """\
        class W {
            static inline int _shared = 0;
        };
        """, 2, "_shared", "data member"),
    ("a pointer to a function", "src/a/w.h", """\
        class W {
        private:
            void (*_callback)(int) = nullptr;
        };
        """, 3, "_callback", "data member"),
    ("a member of a class template with a base", "src/a/w.h", """\
        template <typename T, int N = 3>
        class W final : public Base<T> {
        public:
            using Base<T>::Base;
            T _first;
        };
        """, 5, "_first", "data member"),
    ("a free function declared in a public header", "src/a/helpers.h", """\
        #pragma once
        #include <string>
        namespace kvr::records {
        // The shown name.
        std::string _display_basename(const std::string& path);
        }  // namespace kvr::records
        """, 5, "_display_basename", "free function"),
    ("a free function template defined in a public header", "src/a/helpers.hpp", """\
        namespace kvr {
        namespace detail {
        template <typename T>
        inline T _twice(T x) {
            return x + x;
        }
        }  // namespace detail
        }  // namespace kvr
        """, 4, "_twice", "free function"),
    ("a free function after a class in a public header", "src/a/w.h", """\
        namespace kvr {
        class W {
        public:
            void show();
        };
        bool _is_shown(const W& w);
        }  // namespace kvr
        """, 6, "_is_shown", "free function"),
]

ALLOWED = {
    "src/a/w.h": """\
        #pragma once
        #include <functional>
        #include <string>
        #define SHOW(w) (w)._show()
        namespace kvr {
        // void _commented();
        class W : public QObject {
            Q_OBJECT
            Q_DISABLE_COPY(W)
            int _hidden();

        public:
            explicit W(int n);
            void show() { _show(); }
            const char* text() const { return "void _quoted();"; }
            int files_ = 0;
            std::function<void(int)> on_done_;

        Q_SIGNALS:
            void done();

        public Q_SLOTS:
            void open_dropped();

        private Q_SLOTS:
            void _on_timer();

        private:
            void _show();
            struct Pending {
                int n_channels = 0;
            };
            bool is_current_ = false;
            friend class WInternals;
        };
        inline void W::_show() {
            int _local = 0;
            (void)_local;
        }
        struct Record {
            std::string basename;
            int n_channels = 0;
            bool operator==(const Record&) const = default;
        };
        enum class Kind { A, B };
        std::string display_basename(const std::string& path);
        }  // namespace kvr
        """,
    "src/a/w_internal.h": """\
        #pragma once
        namespace kvr {
        int _parse_label_file(const char* path);
        class _iter_chunks {
        public:
            explicit _iter_chunks(const char* data);
            int next();

        private:
            const char* data_;
        };
        }  // namespace kvr
        """,
    "src/a/w.cpp": """\
        #include "a/w.h"
        namespace kvr {
        namespace {
        int _count_rows() { return 0; }
        }  // namespace
        static int _scaled(int x) { return 2 * x; }
        W::W(int n) : files_(n), on_done_{[](int) {}} {}
        int W::_hidden() {
            struct Local {
                int _x;
            };
            return _count_rows() + _scaled(1);
        }
        }  // namespace kvr
        """,
}


class Names(unittest.TestCase):
    def test_each_planted_name_is_refused(self):
        for what, name, code, line, member, words in PLANTED:
            with self.subTest(what):
                status, out = run_check({name: code})
                self.assertEqual(status, 1, out)
                self.assertIn(f"{name}:{line}: the {words} {member} begins with an underscore", out)
                print(f"refused {what}: {out.splitlines()[0]}")

    def test_each_planted_name_is_refused_beside_allowed_files(self):
        # A planted case among files that keep the rule is still the only one reported.
        for what, name, code, line, member, _ in PLANTED:
            with self.subTest(what):
                files = dict(ALLOWED)
                files["src/b/" + os.path.basename(name)] = code
                status, out = run_check(files)
                self.assertEqual(status, 1, out)
                reported = [m for m in out.splitlines() if "begins with an underscore" in m]
                self.assertEqual(len(reported), 1, out)
                self.assertIn(f"src/b/{os.path.basename(name)}:{line}:", reported[0])

    def test_the_forms_the_rule_allows_pass(self):
        status, out = run_check(ALLOWED)
        self.assertEqual(status, 0, out)
        self.assertIn("3 files keep the rule for names", out)


if __name__ == "__main__":
    unittest.main()
