#!/usr/bin/env python3
"""The catalogue check's own rules, on sources and catalogues written here: the literals that reach a shown call
untranslated, an exception's own text on screen, and the mnemonics that split a letter from its marks. Run by CTest
as Catalogues.CheckFindsFaults."""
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


def exception_texts_in(code):
    """(line, call) of each place the check finds an exception's text shown in `code`."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "window.cpp"), "w", encoding="utf-8") as out:
            out.write(code)
        return [(line, call) for _, line, call in check_catalogues.exception_texts([folder])]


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
            # the other setters and the item lists
            ('edit->setPlaceholderText(QStringLiteral("Search tracks"));', ["Search tracks"]),
            ('action->setStatusTip(QString::fromUtf8("Open the log"));', ["Open the log"]),
            ('combo->addItem(QStringLiteral("Stereo"), QStringLiteral("stereo"));', ["Stereo"]),
            ('combo->addItem(icon, QString::fromLatin1("Mono"), 1);', ["Mono"]),
            ('combo->addItem(tr("Stereo"), QStringLiteral("stereo_mode"));', []),
            ('menu->addAction(QStringLiteral("Open Log"));', ["Open Log"]),
            ('form->addRow(QStringLiteral("Paste Direction"), field);', ["Paste Direction"]),
            # constructors: Qt's and the project's
            ('auto* label = new QLabel(QStringLiteral("Gain"), this);', ["Gain"]),
            ('QPushButton button(QStringLiteral("Apply"));', ["Apply"]),
            ('auto* text = new CornerText(x, y, QString::fromLatin1("Left lane"), font, colour, offset);',
             ["Left lane"]),
            ('auto* text = new CornerText(x, y, tr("Ch1"), font, colour, offset);', []),
            ('class Canvas : public QLabel {', []),
            # file dialogs: the caption and the filter, not the start folder
            ('QFileDialog::getSaveFileName(this, QStringLiteral("Export recording"), start, tr("WAV (*.wav)"));',
             ["Export recording"]),
            ('QFileDialog::getSaveFileName(this, tr("Export"), start, QStringLiteral("WAV files (*.wav)"));',
             ["WAV files (*.wav)"]),
            ('QFileDialog::getSaveFileName(this, tr("Export"), QStringLiteral("/tmp/take one"), tr("WAV"));', []),
            ('QFileDialog dialog(this, QStringLiteral("Open recording"), start, tr("WAV"));', ["Open recording"]),
            # through a local name
            ('const QString caption = QStringLiteral("Export recording");\n'
             '    QFileDialog::getSaveFileName(this, caption, start, tr("WAV (*.wav)"));', ["Export recording"]),
            ('QString reason;\n    if (!ok) reason = "unknown error";\n'
             '    label->setText(fill(tr("Failed: {error}"), {{"error", qstr(reason)}}));', ["unknown error"]),
            ('for (auto [lane, text] : {std::pair{left, "Ch1"}, std::pair{right, "Ch2"}})\n'
             '        new CornerText(x, y, QString::fromLatin1(text), font, colour, offset);', ["Ch1", "Ch2"]),
            ('const QString caption = tr("Export recording");\n    setWindowTitle(caption);', []),
            ('QHBoxLayout* row = browse_row(edit, QStringLiteral("save_as"));\n    form->addRow(tr("Save as:"), row);',
             []),
            ('const QString mode = settings.value(QStringLiteral("mode")).toString();\n    setWindowTitle(mode);', []),
            ('dialog.setLabelText(stage == "analyze" ? tr("Analyzing") : tr("Rendering"));', []),
            ('const QString chosen = chooser(this, caption);\n    label->setText(chosen);', []),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(literals_in("void f() {\n    " + code + "\n}\n"), expected)

    def test_a_project_wrapper_is_followed_to_its_callers(self):
        wrappers = """
void Part::warn(const QString& title, const QString& text) const { QMessageBox::warning(parent(), title, text); }
void Part::report(const QString& text) { warn(tr("Failed"), text); }
void Part::setup() {
    services.save_file_dialog = [this](QWidget* parent, const QString& title, const QString& start,
                                       const QString& filter) {
        return QFileDialog::getSaveFileName(parent, title, start, filter);
    };
}
"""
        cases = [  # (a line of code calling the wrappers above, the literals the check must report)
            ('warn(tr("Title"), QStringLiteral("Failed to send \'") + command);', ["Failed to send '"]),
            ('report(QStringLiteral("Flashing failed: ") + reason);', ["Flashing failed: "]),
            ('services.save_file_dialog(parent, QStringLiteral("Export processed .wav"), start, tr("WAV"));',
             ["Export processed .wav"]),
            ('services.save_file_dialog(parent, tr("Export"), QStringLiteral("take one.wav"), tr("WAV"));', []),
            ('const QString text = QStringLiteral("Flashing failed");\n    report(text);', ["Flashing failed"]),
            ('warn(tr("Title"), tr("Failed to send {command}"));', []),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(literals_in(wrappers + "void f() {\n    " + code + "\n}\n"), expected)

    def test_a_helper_of_an_unnamed_namespace_is_a_wrapper_in_its_file_only(self):
        helper = 'namespace {\nvoid fill(QTextDocument& doc, const QString& text) { doc.setHtml(text); }\n}\n'
        call = 'void f() {\n    fill(doc, QStringLiteral("Loading"));\n}\n'
        with tempfile.TemporaryDirectory() as folder:
            for name, code in (("row.cpp", helper + call), ("other.cpp", call.replace("fill(doc,", "fill(tmpl,"))):
                with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
                    out.write(code)
            found = [(os.path.basename(path), text) for path, _, _, text in
                     check_catalogues.untranslated_literals([folder])]
        self.assertEqual(found, [("row.cpp", "Loading")])

    def test_the_forms_that_carry_a_text_from_elsewhere(self):
        cases = [  # (code, the literals the check must report)
            # a constant of the file's namespace scope
            ('namespace {\nconstexpr const char* TITLE = "Export recording";\n}\n'
             'void f() {\n    setWindowTitle(TITLE);\n}\n', ["Export recording"]),
            ('const QString CAPTION = QStringLiteral("Open a take");\n'
             'void f() {\n    QFileDialog::getOpenFileName(this, CAPTION, start, tr("WAV"));\n}\n', ["Open a take"]),
            ('constexpr const char* KEY = "last_dir";\nvoid f() {\n    setWindowTitle(tr("Export"));\n}\n', []),
            ('static constexpr const char* TITLE = QT_TR_NOOP("Export recording");\n'
             'void f() {\n    setWindowTitle(tr(TITLE));\n}\n', []),
            # a function that returns a literal
            ('QString title() { return QStringLiteral("Untitled take"); }\n'
             'void f() {\n    setWindowTitle(title());\n}\n', ["Untitled take"]),
            ('QString title() { return tr("Untitled take"); }\nvoid f() {\n    setWindowTitle(title());\n}\n', []),
            ('QString key() { return QStringLiteral("take_name"); }\n'
             'void f() {\n    setWindowTitle(settings.value(key()).toString());\n}\n', []),
            # a text built by QString::asprintf or grown with .append()
            ('void f() {\n    const QString text = QString::asprintf("Gain %d dB", g);\n    label->setText(text);\n}\n',
             ["Gain %d dB"]),
            ('void f() {\n    QString text;\n    text.append(QStringLiteral("Track ready"));\n'
             '    label->setText(text);\n}\n', ["Track ready"]),
            ('void f() {\n    QString text = tr("Ready");\n    text.append(QStringLiteral(" \\u00b7 "));\n'
             '    label->setText(text);\n}\n', []),
            # a widget handed its text in a constructor's initialiser list, or forwarding its parameter there
            ('TitleLabel::TitleLabel(QWidget* parent) : QLabel(QStringLiteral("Input Gain"), parent) {}\n',
             ["Input Gain"]),
            ('class Chip : public QPushButton {\npublic:\n'
             '    Chip(const QString& text, QWidget* parent) : QPushButton(text, parent) {}\n};\n'
             'void f() {\n    new Chip(QStringLiteral("Solo"), this);\n}\n', ["Solo"]),
            ('class Chip : public QPushButton {\npublic:\n'
             '    Chip(const QString& text, QWidget* parent) : QPushButton(text, parent) {}\n};\n'
             'void f() {\n    new Chip(tr("Solo"), this);\n}\n', []),
            ('struct Canvas : QLabel {\n    using QLabel::QLabel;\n};\n', []),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(literals_in(code), expected)

    def test_a_call_over_several_lines_and_the_allowed_table(self):
        code = 'void f() {\n    label->setText(\n        QStringLiteral("first")\n        + tr("second"));\n}\n'
        self.assertEqual(literals_in(code), ["first"])
        check_catalogues.ALLOWED_LITERALS.add(("window.cpp", "first"))
        try:
            self.assertEqual(literals_in(code), [])
        finally:
            check_catalogues.ALLOWED_LITERALS.discard(("window.cpp", "first"))


class ShownExceptionTexts(unittest.TestCase):
    def test_an_exceptions_text_on_screen_is_refused(self):
        catch = 'void f() {\n    try {\n        g();\n    } catch (const std::exception& e) {\n        %s\n    }\n}\n'
        cases = [  # (the handler's code, (line, call) of each place the check must report: the shown call, else the
            # QString made from the text)
            ('label->setText(QString::fromUtf8(e.what()));', [(5, "setText")]),
            ('label->setText(e.what());', [(5, "setText")]),
            ('QMessageBox::warning(this, tr("Failed"), q(e.what()));', [(5, "QMessageBox::warning")]),
            ('status(fill(tr("Failed: {error}"), {{"error", QString::fromStdString(e.what())}}));',
             [(5, "fromStdString")]),
            ('const QString reason = e.what();', [(5, "QString")]),
            ('const std::string why = e.what();\n        label->setText(fill(tr("Failed: {e}"), {{"e", qstr(why)}}));',
             [(6, "setText")]),
            # the words in the log, the kind on screen: passes
            ('diagnostic(std::string("[x] failed: ") + e.what());\n        label->setText(failure_reason::clause(e));', []),
            ('label->setText(audio_error_sentence(e.what()));', []),
            ('report(std::string(e.what()));', []),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(exception_texts_in(catch % code), expected)

    def test_a_librarys_or_a_carried_failures_text_on_screen_is_refused(self):
        body = 'void f(const Msg& m, const std::string& reason, int code) {\n    %s\n}\n'
        cases = [  # (the function's code, (line, call) of each place the check must report)
            # the system's and the libraries' own words made into a QString
            ('label->setText(QString::fromUtf8(std::strerror(code)));', [(2, "fromUtf8")]),
            ('label->setText(qstr(strerror(errno)));', [(2, "qstr")]),
            ('const QString why = QString::fromLatin1(Pa_GetErrorText(code));', [(2, "fromLatin1")]),
            ('status(fill(tr("Can\'t read: {e}"), {{"e", QString::fromUtf8(sf_strerror(file))}}));', [(2, "fromUtf8")]),
            ('const QString why = ec.message();', [(2, "QString")]),
            ('note->setText(qstr(failure_text(std::current_exception())));', [(2, "qstr")]),
            # a failure's words carried from a worker or a lower layer (a message's text, a refusal's reason)
            ('show_error(fill(tr("{job}: {msg}"), {{"job", job}, {"msg", qstr(m.msg)}}));', [(2, "qstr")]),
            ('show_error(fill(tr("{file} was not used: {reason}"), {{"reason", QString::fromStdString(reason)}}));',
             [(2, "fromStdString")]),
            ('row->set_muted(QString::fromStdString(m.error_text));', [(2, "fromStdString")]),
            ('canvas->set_text(QString::fromStdString(open_fault->detail));', [(2, "fromStdString")]),
            ('label->setText(QString::fromUtf8(failure.data(), failure.size()));', [(2, "fromUtf8")]),
            ('label->setText(qstr(*failure));', [(2, "qstr")]),
            # the words in the log, the kind on screen, names and sentences chosen from the text: pass
            ('diagnostic("[x] " + m.msg);\n    label->setText(failure_reason::clause(m.error));', []),
            ('label->setText(audio_error_clause(m.msg));', []),
            ('label->setText(qstr(m.label) + qstr(file_name));', []),
            ('log(std::strerror(code));', []),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(exception_texts_in(body % code), expected)

    def test_a_project_wrapper_given_an_exceptions_text_is_refused(self):
        code = ('void Part::warn(const QString& text) const { QMessageBox::warning(parent(), tr("Failed"), text); }\n'
                'void Part::run() {\n    try {\n        g();\n    } catch (const std::exception& e) {\n'
                '        const std::string text = e.what();\n        warn(qstr(text));\n    }\n}\n')
        self.assertEqual(exception_texts_in(code), [(7, "warn")])
        # The literal check does not report the marker as a literal.
        self.assertEqual(literals_in(code), [])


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
            ("फ़&amp;ाइल", True),           # before the vowel sign: the mark taken off its letter
            ("फ&amp;़ाइल", True),           # before the nukta
            ("क्&amp;षमा", True),           # after the virama: the conjunct split
            ("फ़ाइल&amp;", False),          # nothing after it
            ("한&amp;글", False),            # between two whole syllables
        ]
        for text, refused in cases:
            with self.subTest(text=text):
                self.assertEqual(bool(faults_in([("&amp;File", text)])), refused)


if __name__ == "__main__":
    unittest.main()
