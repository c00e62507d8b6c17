#!/usr/bin/env python3
"""The catalogue check's own rules, on sources and catalogues written here: the literals that reach a shown call
untranslated, and the mnemonics that split a letter from its marks. Run by CTest as Catalogues.CheckFindsFaults."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
import check_catalogues  # noqa: E402


def literals_in(code):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "window.cpp"), "w", encoding="utf-8") as out:
            out.write(code)
        return [text for _, _, _, text in check_catalogues.untranslated_literals([folder])]


class ShownLiterals(unittest.TestCase):
    def test_untranslated_texts_are_found_and_translated_ones_pass(self):
        cases = [  # (a line of code, the literals the check must report)
            ('label->setText(QStringLiteral("Sample Rate:"));', ["Sample Rate:"]),
            ('label->setText("Ready");', ["Ready"]),
            ('status->showMessage(QString("Done loading") + name);', ["Done loading"]),
            ('button->setToolTip(QStringLiteral("Play the track"));', ["Play the track"]),
            ('setWindowTitle(QStringLiteral("Settings"));', ["Settings"]),
            ('QMessageBox::warning(this, tr("Title"), QStringLiteral("It failed"));', ["It failed"]),
            ('QMessageBox box(QMessageBox::Warning, tr("Title"), QStringLiteral("Not saved"));', ["Not saved"]),
            ('ui.label->setText(tr("Sample Rate:"));', []),
            ('label->setText(QCoreApplication::translate("MainWindow", "Ready"));', []),
            ('label->setText(placeholders::fill(tr("{job} ready"), {{"job", name}}));', []),
            ('label->setText(QStringLiteral("<b>") + tr("Gain") + QStringLiteral("</b>"));', []),
            ('label->setText(QStringLiteral("<span style=\\"color:red\\">") + text);', []),
            ('label->setText(QStringLiteral(" \\u00b7 ") + text);', []),
            ('label->setText(QStringLiteral("%1 %2").arg(a, b));', []),
            ('// label->setText(QStringLiteral("Commented out"));', []),
            ('int width = text.size(); label->setText(text);', []),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(literals_in("void f() {\n    " + code + "\n}\n"), expected)

    def test_a_call_over_several_lines_and_the_allowed_table(self):
        code = 'void f() {\n    label->setText(\n        QStringLiteral("first")\n        + tr("second"));\n}\n'
        self.assertEqual(literals_in(code), ["first"])
        check_catalogues.ALLOWED_LITERALS.add(("window.cpp", "first"))
        try:
            self.assertEqual(literals_in(code), [])
        finally:
            check_catalogues.ALLOWED_LITERALS.discard(("window.cpp", "first"))


def faults_in(translations):
    messages = "".join(f"<message><source>{s}</source><translation>{t}</translation></message>"
                       for s, t in translations)
    with tempfile.NamedTemporaryFile("w", suffix=".ts", encoding="utf-8", delete=False) as out:
        out.write(f'<?xml version="1.0"?><TS version="2.1" language="hi"><context><name>MainWindow</name>'
                  f"{messages}</context></TS>")
    try:
        return [form for _, form in check_catalogues.mnemonic_faults(out.name)]
    finally:
        os.unlink(out.name)


class Mnemonics(unittest.TestCase):
    def test_a_letter_split_from_its_mark_is_refused(self):
        cases = [  # (translation as written in the .ts file, refused)
            ("&amp;फ़ाइल", True),          # nukta after the letter
            ("&amp;विकल्प", True),         # vowel sign i
            ("प्लगइन &amp;फ़ोल्डर खोलें", True),
            ("&amp;लॉग देखें", True),       # vowel sign o
            ("फ़ाइल (&amp;F)", False),
            ("&amp;नमूना", False),          # the letter stands alone
            ("&amp;Fichier", False),
            ("파일(&amp;F)", False),
            ("A &amp;&amp; विकल्प", False),  # a literal ampersand, no mnemonic
        ]
        for text, refused in cases:
            with self.subTest(text=text):
                self.assertEqual(bool(faults_in([("&amp;File", text)])), refused)


if __name__ == "__main__":
    unittest.main()
