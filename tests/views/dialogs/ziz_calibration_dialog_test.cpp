// The calibration dialog driven through its widgets with a scripted file chooser: the new dialog, take
// inspection (complete takes, missing files, unreadable recordings), the capsule-count rules, the destination
// that follows the name until a file is picked, accept and reject, translated texts with their placeholders,
// and the accepted values running a real calibration on a worker thread.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <thread>

#include "calibrator/product/ziz_calibrate.h"
#include "plugins/ziz_calib.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "support/wav_files.h"
#include "take_generator.h"
#include "views/dialogs/ziz_calibration/ziz_calibration_dialog.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kvr::views {
namespace {

namespace fs = std::filesystem;

QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

// Answers the dialog's choosers from scripted queues (an exhausted queue or an empty answer is a cancel) and
// records what each call was given.
class FakeChooser : public FileChooser {
public:
    struct Call {
        QString title, start, filter;
    };
    std::deque<QString> folders, files;
    std::vector<Call> folder_calls, file_calls;

    QString existing_directory(QWidget* parent, const QString& title, const QString& start) override {
        EXPECT_NE(parent, nullptr);
        folder_calls.push_back({title, start, {}});
        return next(folders);
    }
    QString save_file_name(QWidget* parent, const QString& title, const QString& proposed,
                           const QString& filter) override {
        EXPECT_NE(parent, nullptr);
        file_calls.push_back({title, proposed, filter});
        return next(files);
    }

private:
    static QString next(std::deque<QString>& queue) {
        if (queue.empty()) return {};
        QString answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

class ZizCalibrationDialogTest : public ::testing::Test {
protected:
    void SetUp() override { chooser_ = std::make_shared<FakeChooser>(); }

    std::unique_ptr<ZizCalibrationDialog> make(const QString& start_dir = {}) {
        auto d = std::make_unique<ZizCalibrationDialog>(nullptr, out_dir(), start_dir, chooser_);
        d->show();
        return d;
    }
    fs::path out_dir() const { return tmp_ / "calibrations"; }
    QString out_file(const char* name) const { return qpath(out_dir() / name); }

    // A take folder `name` with an `channels`-channel device recording, a reference and a labels file.
    fs::path write_take(const std::string& name, int channels) const {
        const fs::path folder = tmp_ / name;
        fs::create_directories(folder);
        test::write_wav((folder / (name + "_dut.wav")).string(), channels, 16000, 160);
        test::write_wav((folder / (name + "_reference.wav")).string(), 1, 16000, 160);
        tmp_.write(fs::path(name) / (name + "_labels.txt"), "0.0\t1.0\tStandard 3Quest (SNR=26dB)\n");
        return folder;
    }
    // Picks the folder through the Browse button, then lets the event loop run as it does between two user
    // actions: the new boxes show and the old ones go.
    void pick_folder(ZizCalibrationDialog& d, const fs::path& folder) {
        chooser_->folders.push_back(qpath(folder));
        QTest::mouseClick(d.findChild<QPushButton*>("browse"), Qt::LeftButton);
        const QLayout* lay = d.findChild<QWidget*>("chan_box")->layout();
        EXPECT_TRUE(test::pump_until([&] {
            if (lay->count() != d.boxes_.size()) return false;
            return std::all_of(d.boxes_.begin(), d.boxes_.end(), [](QCheckBox* b) { return b->isVisible(); });
        }));
    }
    void pick_file(ZizCalibrationDialog& d, const QString& answer) {
        chooser_->files.push_back(answer);
        QTest::mouseClick(d.findChild<QPushButton*>("save_as"), Qt::LeftButton);
    }
    static QPushButton* generate(const ZizCalibrationDialog& d) {
        return d.findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok);
    }
    static QString found(const ZizCalibrationDialog& d) { return d.findChild<QLabel*>("found")->text(); }
    static QString dest(const ZizCalibrationDialog& d) { return d.findChild<QLineEdit*>("dest")->text(); }
    static QLineEdit* name(const ZizCalibrationDialog& d) { return d.findChild<QLineEdit*>("name"); }
    // The capsule boxes in the row's left-to-right order: label and tick.
    static std::vector<std::pair<QString, bool>> boxes(const ZizCalibrationDialog& d) {
        std::vector<std::pair<QString, bool>> out;
        const QLayout* lay = d.findChild<QWidget*>("chan_box")->layout();
        for (int i = 0; i < lay->count(); ++i)
            if (auto* box = qobject_cast<QCheckBox*>(lay->itemAt(i)->widget()))
                out.emplace_back(box->text(), box->isChecked());
        return out;
    }
    // A click on the box's tick mark (a wide box does not react beyond its mark and label).
    static void click_indicator(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    static void untick(ZizCalibrationDialog& d, int label) {
        QCheckBox* box = d.findChild<QCheckBox*>(QStringLiteral("box_%1").arg(label));
        ASSERT_NE(box, nullptr) << label;
        ASSERT_TRUE(box->isChecked()) << label;
        click_indicator(box);
        ASSERT_FALSE(box->isChecked()) << label;
    }
    static std::vector<std::pair<QString, bool>> all_ticked(int n) {
        std::vector<std::pair<QString, bool>> out;
        for (int k = 1; k <= n; ++k) out.emplace_back(QString::number(k), true);
        return out;
    }

    test::TempDir tmp_;
    std::shared_ptr<FakeChooser> chooser_;
};

TEST_F(ZizCalibrationDialogTest, ANewDialogIsEmptyWithGenerateDisabled) {
    ZizCalibrationDialog fresh(nullptr, out_dir());
    EXPECT_EQ(fresh.size(), QSize(560, fresh.sizeHint().height()));
    auto d = make(QStringLiteral("/takes"));
    EXPECT_EQ(d->windowTitle(), "Generate Generalized Beamformer Calibration");
    EXPECT_EQ(d->width(), 560);
    EXPECT_EQ(name(*d)->text(), "");
    EXPECT_EQ(name(*d)->placeholderText(), "e.g. My Device");
    EXPECT_EQ(d->findChild<QLineEdit*>("folder")->text(), "");
    EXPECT_TRUE(d->findChild<QLineEdit*>("folder")->isReadOnly());
    EXPECT_EQ(dest(*d), "");
    EXPECT_TRUE(d->findChild<QLineEdit*>("dest")->isReadOnly());
    EXPECT_TRUE(boxes(*d).empty());
    EXPECT_EQ(found(*d), "");
    EXPECT_TRUE(d->findChild<QLabel*>("found")->wordWrap());
    EXPECT_FALSE(generate(*d)->isEnabled());
    EXPECT_EQ(generate(*d)->text(), "Generate");
    EXPECT_EQ(d->findChild<QPushButton*>("browse")->text(), "Browse\u2026");
    EXPECT_EQ(d->findChild<QPushButton*>("save_as")->text(), "Browse\u2026");
    EXPECT_TRUE(d->findChild<QLabel*>("note")->text().startsWith("Pick a standard 3QUEST take of the device"));
    // The five form rows, the third without a label so the summary sits under the take field.
    const auto* form = d->findChild<QFormLayout*>();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->rowCount(), 5);
    std::vector<QString> labels;
    for (int r = 0; r < 5; ++r) {
        QLayoutItem* item = form->itemAt(r, QFormLayout::LabelRole);
        labels.push_back(item ? qobject_cast<QLabel*>(item->widget())->text() : QString("<none>"));
    }
    EXPECT_EQ(labels, (std::vector<QString>{"Name:", "3QUEST take:", "<none>", "Capsules:", "Save as:"}));
    EXPECT_EQ(form->itemAt(2, QFormLayout::FieldRole)->widget()->objectName(), "found");
    EXPECT_TRUE(d->values().folder.isEmpty());
    EXPECT_TRUE(d->values().channels.empty());
}

TEST_F(ZizCalibrationDialogTest, PickingATakeTicksEveryCapsuleAndProposesTheName) {
    const fs::path room = write_take("Room", 4);
    auto d = make(QStringLiteral("/takes"));
    pick_folder(*d, room);
    ASSERT_EQ(chooser_->folder_calls.size(), 1u);
    EXPECT_EQ(chooser_->folder_calls[0].title, "3QUEST take folder");
    EXPECT_EQ(chooser_->folder_calls[0].start, "/takes");
    EXPECT_EQ(d->findChild<QLineEdit*>("folder")->text(), qpath(room));
    EXPECT_EQ(found(*d), "Room_dut.wav: 4 channels");
    EXPECT_EQ(boxes(*d), all_ticked(4));
    EXPECT_EQ(name(*d)->text(), "Room");
    EXPECT_EQ(dest(*d), out_file("Room.ziz"));
    EXPECT_TRUE(generate(*d)->isEnabled());
    d->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/ziz_calibration_dialog.png"));

    untick(*d, 2);
    EXPECT_TRUE(generate(*d)->isEnabled()) << "3 capsules are supported";
    EXPECT_EQ(found(*d), "Room_dut.wav: 4 channels");
    const ZizCalibrationValues v = d->values();
    EXPECT_EQ(v.folder, qpath(room));
    EXPECT_EQ(v.channels, (std::vector<long long>{0, 2, 3}));
    EXPECT_EQ(v.name, "Room");
    EXPECT_EQ(v.out_file, out_file("Room.ziz"));

    // The next chooser opens in the take folder; a typed name stays through later inspections, and every new
    // inspection ticks every box again, the old boxes going with the event loop.
    QPointer<QCheckBox> old_box = d->findChild<QCheckBox*>("box_1");
    name(*d)->setText(QStringLiteral("Lab"));
    pick_folder(*d, write_take("Office", 6));
    EXPECT_EQ(chooser_->folder_calls.back().start, qpath(room));
    EXPECT_EQ(boxes(*d), all_ticked(6));
    EXPECT_EQ(name(*d)->text(), "Lab");
    EXPECT_TRUE(test::pump_until([&] { return old_box.isNull(); }));
}

// What a chosen take fills in (the summary, the hint below it, a row of capsule boxes) has its room from the
// start: the window keeps its size and Generate and Cancel stay where the user saw them.
TEST_F(ZizCalibrationDialogTest, ChoosingATakeMovesNeitherTheWindowNorItsButtons) {
    auto d = make();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    const auto where = [&] { return generate(*d)->mapTo(d.get(), QPoint(0, 0)); };
    const QSize size = d->size();
    const QPoint before = where();
    pick_folder(*d, write_take("T8", 8));
    untick(*d, 3);  // the hint's line below the summary
    ASSERT_TRUE(found(*d).contains(QLatin1Char('\n'))) << found(*d).toStdString();
    QLabel* label = d->findChild<QLabel*>("found");
    ASSERT_TRUE(test::pump_until([&] { return label->height() >= label->heightForWidth(label->width()); }));
    EXPECT_EQ(d->size(), size);
    EXPECT_EQ(where(), before);
}

TEST_F(ZizCalibrationDialogTest, OnlyASupportedTickedCountEnablesGenerate) {
    struct Case {
        int channels;
        std::vector<int> untick;
        std::vector<long long> expected;
        bool hint;
    };
    const Case cases[] = {
        {8, {}, {0, 1, 2, 3, 4, 5, 6, 7}, false},
        {8, {3}, {0, 1, 3, 4, 5, 6, 7}, true},
        {1, {}, {0}, true},
        {6, {2, 5}, {0, 2, 3, 5}, false},
        {2, {1, 2}, {}, true},
        {12, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.untick.size() << " unticked");
        auto d = make();
        pick_folder(*d, write_take("T" + std::to_string(c.channels), c.channels));
        EXPECT_EQ(boxes(*d), all_ticked(c.channels));
        for (int label : c.untick) untick(*d, label);
        EXPECT_EQ(d->values().channels, c.expected);
        const QString summary = QStringLiteral("T%1_dut.wav: %1 channels").arg(c.channels);
        EXPECT_EQ(found(*d), c.hint ? summary + "\nTick 2, 3, 4, 6, 8 capsules." : summary);
        EXPECT_EQ(generate(*d)->isEnabled(), !c.hint);
    }
    // Ticking the box again removes the hint.
    auto d = make();
    pick_folder(*d, write_take("T8", 8));
    untick(*d, 3);
    // The window grows to show the hint's line once the layout has run.
    QLabel* label = d->findChild<QLabel*>("found");
    EXPECT_TRUE(test::pump_until([&] { return label->height() >= label->heightForWidth(label->width()); }));
    d->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/ziz_calibration_dialog_hint.png"));
    click_indicator(d->findChild<QCheckBox*>("box_3"));
    EXPECT_EQ(found(*d), "T8_dut.wav: 8 channels");
    EXPECT_TRUE(generate(*d)->isEnabled());
    // A missing name disables Generate but adds no text.
    name(*d)->setText(QStringLiteral("   "));
    EXPECT_FALSE(generate(*d)->isEnabled());
    EXPECT_EQ(dest(*d), "");
    EXPECT_EQ(found(*d), "T8_dut.wav: 8 channels");
}

TEST_F(ZizCalibrationDialogTest, AFolderThatIsNotATakeSaysWhatIsMissing) {
    const fs::path room = write_take("Room", 4);
    const fs::path empty = tmp_ / "empty";
    fs::create_directories(empty);
    const fs::path no_labels = write_take("NoLabels", 4);
    fs::remove(no_labels / "NoLabels_labels.txt");
    const fs::path only_reference = tmp_ / "only_reference";
    fs::create_directories(only_reference);
    test::write_wav((only_reference / "x_reference.wav").string(), 1, 16000, 16);
    tmp_.write("only_reference/x_labels.txt", "");

    auto d = make();
    pick_folder(*d, empty);
    EXPECT_EQ(found(*d), "Not a 3QUEST take: no device (_dut.wav), reference (_reference.wav), labels (_labels.txt).");
    EXPECT_TRUE(boxes(*d).empty());
    EXPECT_EQ(name(*d)->text(), "") << "no name is proposed from a folder that is not a take";
    EXPECT_FALSE(generate(*d)->isEnabled());

    pick_folder(*d, room);
    ASSERT_EQ(boxes(*d).size(), 4u);
    QPointer<QCheckBox> old_box = d->findChild<QCheckBox*>("box_1");
    pick_folder(*d, no_labels);
    EXPECT_EQ(found(*d), "Not a 3QUEST take: no labels (_labels.txt).");
    EXPECT_TRUE(boxes(*d).empty());
    EXPECT_TRUE(d->values().channels.empty());
    EXPECT_EQ(name(*d)->text(), "Room") << "the proposed name stays";
    EXPECT_FALSE(generate(*d)->isEnabled());
    EXPECT_TRUE(test::pump_until([&] { return old_box.isNull(); }));

    pick_folder(*d, only_reference);
    EXPECT_EQ(found(*d), "Not a 3QUEST take: no device (_dut.wav).");
}

TEST_F(ZizCalibrationDialogTest, AnUnreadableRecordingIsNamedAndTheDialogGoesOn) {
    // A damaged device recording, and a folder without a _dut file whose candidates are ranked by their headers.
    const fs::path damaged = write_take("Damaged", 4);
    tmp_.write("Damaged/Damaged_dut.wav", "this is not audio");
    const fs::path ranked = tmp_ / "Ranked";
    fs::create_directories(ranked);
    test::write_wav((ranked / "a_capture.wav").string(), 2, 16000, 16);
    tmp_.write("Ranked/b_capture.wav", "RIFF? no");
    test::write_wav((ranked / "r_reference.wav").string(), 1, 16000, 16);
    tmp_.write("Ranked/r_labels.txt", "");

    const struct {
        fs::path folder;
        std::string file;
    } cases[] = {{damaged, "Damaged_dut.wav"}, {ranked, "b_capture.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto d = make();
        pick_folder(*d, write_take("Room", 3));
        ASSERT_EQ(boxes(*d).size(), 3u);
        QPointer<QCheckBox> old_box = d->findChild<QCheckBox*>("box_1");
        pick_folder(*d, c.folder);
        EXPECT_EQ(d->findChild<QLineEdit*>("folder")->text(), qpath(c.folder));
        EXPECT_EQ(found(*d), QString::fromStdString(c.file) + " could not be read: it is damaged or not a recording.");
        EXPECT_TRUE(boxes(*d).empty());
        EXPECT_TRUE(d->values().channels.empty());
        EXPECT_EQ(name(*d)->text(), "Room");
        EXPECT_FALSE(generate(*d)->isEnabled());
        EXPECT_TRUE(test::pump_until([&] { return old_box.isNull(); }));
        // The dialog keeps working.
        pick_folder(*d, write_take("Again", 2));
        EXPECT_EQ(found(*d), "Again_dut.wav: 2 channels");
        EXPECT_TRUE(generate(*d)->isEnabled());
    }
}

TEST_F(ZizCalibrationDialogTest, TheDestinationFollowsTheNameUntilAFileIsPicked) {
    const struct {
        QString typed, file;
    } following[] = {{"  My:Dev  ", "My_Dev.ziz"},
                     {"...", "calibration.ziz"},
                     {"x.ziz", "x.ziz.ziz"},
                     {" My Device ", "My Device.ziz"},
                     {"   ", ""}};
    auto d = make();
    for (const auto& c : following) {
        name(*d)->setText(c.typed);
        EXPECT_EQ(dest(*d), c.file.isEmpty() ? QString() : out_file(c.file.toUtf8().constData()))
            << c.typed.toStdString();
    }
    EXPECT_EQ(d->values().name, "");

    // A cancelled save chooser changes nothing; an empty name proposes calibration.ziz.
    pick_file(*d, QString());
    ASSERT_EQ(chooser_->file_calls.size(), 1u);
    EXPECT_EQ(chooser_->file_calls[0].title, "Save calibration as");
    EXPECT_EQ(chooser_->file_calls[0].start, out_file("calibration.ziz"));
    EXPECT_EQ(chooser_->file_calls[0].filter, "Generalized Beamformer calibrations (*.ziz)");
    EXPECT_FALSE(d->dest_picked_);
    name(*d)->setText(QStringLiteral("  My:Dev  "));
    pick_file(*d, QString());
    EXPECT_EQ(chooser_->file_calls.back().start, out_file("My_Dev.ziz"));
    EXPECT_FALSE(d->dest_picked_);
    EXPECT_EQ(dest(*d), out_file("My_Dev.ziz"));
}

TEST_F(ZizCalibrationDialogTest, APickedFileEndsInZizAndStaysThroughNameChanges) {
    const struct {
        QString chosen, stored;
    } cases[] = {{"/cal/cal", "/cal/cal.ziz"},
                 {"/cal/Cal.ZIZ", "/cal/Cal.ZIZ"},
                 {"/cal/cal.ziz.bak", "/cal/cal.ziz.bak.ziz"},
                 {"/cal/c.ziz", "/cal/c.ziz"}};
    for (const auto& c : cases) {
        auto d = make();
        pick_file(*d, c.chosen);
        EXPECT_EQ(dest(*d), c.stored);
        EXPECT_TRUE(d->dest_picked_);
    }
    auto d = make();
    pick_folder(*d, write_take("Room", 4));
    pick_file(*d, QStringLiteral("/cal/picked"));
    EXPECT_TRUE(generate(*d)->isEnabled());
    name(*d)->setText(QStringLiteral("Other"));
    EXPECT_EQ(dest(*d), "/cal/picked.ziz");
    name(*d)->clear();
    EXPECT_EQ(dest(*d), "/cal/picked.ziz");
    EXPECT_FALSE(generate(*d)->isEnabled()) << "no name";
    pick_file(*d, QString());
    EXPECT_EQ(chooser_->file_calls.back().start, "/cal/picked.ziz");
    EXPECT_EQ(dest(*d), "/cal/picked.ziz");
    EXPECT_TRUE(d->dest_picked_);
}

TEST_F(ZizCalibrationDialogTest, TheFolderChooserOpensInStartThenInTheChosenFolder) {
    auto d = make();
    QPushButton* browse = d->findChild<QPushButton*>("browse");
    QTest::mouseClick(browse, Qt::LeftButton);  // cancelled
    EXPECT_EQ(chooser_->folder_calls.back().start, "") << "an empty start_dir: the chooser's own default";
    EXPECT_EQ(d->findChild<QLineEdit*>("folder")->text(), "");
    EXPECT_EQ(found(*d), "");

    auto e = make(QStringLiteral("/takes"));
    const fs::path incomplete = tmp_ / "incomplete";
    fs::create_directories(incomplete);
    pick_folder(*e, incomplete);
    EXPECT_EQ(chooser_->folder_calls.back().start, "/takes");
    QTest::mouseClick(e->findChild<QPushButton*>("browse"), Qt::LeftButton);  // cancelled
    EXPECT_EQ(chooser_->folder_calls.back().start, qpath(incomplete));
    EXPECT_EQ(e->findChild<QLineEdit*>("folder")->text(), qpath(incomplete));
    EXPECT_TRUE(found(*e).startsWith("Not a 3QUEST take"));
}

// Runs the dialog modally while `user` acts on it from the event loop; a dialog still open after a generous
// deadline ends with -1.
int run_modal(ZizCalibrationDialog& d, const std::function<void()>& user) {
    QTimer::singleShot(0, &d, user);
    QTimer::singleShot(20000, &d, [&d] { d.done(-1); });
    return d.exec();
}

TEST_F(ZizCalibrationDialogTest, GenerateAcceptsCancelAndEscapeReject) {
    auto d = make();
    pick_folder(*d, write_take("Room", 2));
    ASSERT_TRUE(generate(*d)->isEnabled());
    EXPECT_EQ(run_modal(*d, [&] { QTest::mouseClick(generate(*d), Qt::LeftButton); }), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->values().channels, (std::vector<long long>{0, 1}));
    EXPECT_EQ(d->values().name, "Room");

    // A disabled Generate does not accept; Cancel and Escape reject.
    auto c = make();
    QPushButton* cancel = c->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Cancel);
    EXPECT_EQ(run_modal(*c,
                        [&] {
                            QTest::mouseClick(generate(*c), Qt::LeftButton);
                            QTest::mouseClick(cancel, Qt::LeftButton);
                        }),
              QDialog::Rejected);
    auto e = make();
    EXPECT_EQ(run_modal(*e, [&] { QTest::keyClick(e.get(), Qt::Key_Escape); }), QDialog::Rejected);
    EXPECT_FALSE(e->isVisible());
}

// Answers the dialog's texts with reordered placeholders, so only a fill after the lookup gives the values.
class ReorderingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) != ZizCalibrationDialog::staticMetaObject.className()) return {};
        if (QByteArray(source) == "{dut}: {n} channels") return QStringLiteral("{n} canaux : {dut}");
        if (QByteArray(source) == "Tick {counts} capsules.") return QStringLiteral("Cochez {counts}.");
        if (QByteArray(source) == "Not a 3QUEST take: no {missing}.") return QStringLiteral("Manque {missing} !");
        if (QByteArray(source) == "labels (_labels.txt)") return QStringLiteral("étiquettes");
        return {};
    }
    bool isEmpty() const override { return false; }
};

TEST_F(ZizCalibrationDialogTest, PlaceholdersAreFilledAfterTranslationAndOnlyOnce) {
    ReorderingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // A folder name that looks like a placeholder is not filled again.
    const fs::path odd = write_take("T{n}", 1);
    const fs::path no_labels = write_take("Room", 2);
    fs::remove(no_labels / "Room_labels.txt");
    auto d = make();
    pick_folder(*d, odd);
    EXPECT_EQ(found(*d), "1 canaux : T{n}_dut.wav\nCochez 2, 3, 4, 6, 8.");
    pick_folder(*d, no_labels);
    EXPECT_EQ(found(*d), "Manque étiquettes !");
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(ZizCalibrationDialogTest, EveryShippedCatalogueTranslatesTheDialogAndKeepsThePlaceholders) {
    const char* context = ZizCalibrationDialog::staticMetaObject.className();
    const struct {
        const char* source;
        std::vector<QString> placeholders;
    } texts[] = {{"Generate Generalized Beamformer Calibration", {}},
                 {"Not a 3QUEST take: no {missing}.", {"{missing}"}},
                 {"{dut}: {n} channels", {"{dut}", "{n}"}},
                 {"Tick {counts} capsules.", {"{counts}"}}};
    for (const char* lang : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        SCOPED_TRACE(lang);
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(lang)));
        for (const auto& t : texts) {
            const QString translated = catalogue.translate(context, t.source);
            EXPECT_FALSE(translated.isEmpty()) << t.source;
            for (const QString& p : t.placeholders) EXPECT_TRUE(translated.contains(p)) << t.source;
        }
        // The running dialog shows them, filled.
        QCoreApplication::installTranslator(&catalogue);
        auto d = make();
        pick_folder(*d, write_take("Room", 1));
        const QString title = d->windowTitle();
        const QString summary = found(*d);
        QCoreApplication::removeTranslator(&catalogue);
        EXPECT_EQ(title, catalogue.translate(context, "Generate Generalized Beamformer Calibration"));
        EXPECT_EQ(
            summary,
            QString(catalogue.translate(context, "{dut}: {n} channels"))
                    .replace("{dut}", "Room_dut.wav")
                    .replace("{n}", "1") +
                "\n" +
                QString(catalogue.translate(context, "Tick {counts} capsules.")).replace("{counts}", "2, 3, 4, 6, 8"));
    }
}

TEST_F(ZizCalibrationDialogTest, TheAcceptedValuesGenerateACalibrationOnAWorkerThread) {
    calibrator::test::TakeSpec spec;
    spec.name = "bench";
    spec.seconds = 17.0;
    spec.capsules = calibrator::test::omni_with_raw_figure8s(3);
    const calibrator::test::GeneratedTake take = calibrator::test::generate_take(spec);

    auto d = make();
    pick_folder(*d, take.folder);
    ASSERT_EQ(found(*d), "bench_dut.wav: 4 channels");
    name(*d)->setText(QStringLiteral("Bench Rig"));
    QTest::mouseClick(generate(*d), Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    const ZizCalibrationValues v = d->values();
    ASSERT_EQ(v.out_file, out_file("Bench Rig.ziz"));

    // As the main window runs it: folder, channels, name, the output file's folder, and the output file.
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    fs::path written;
    std::jthread worker([&] {
        try {
            const fs::path out(v.out_file.toStdString());
            written = calibrator::generate_calibration(fs::path(v.folder.toStdString()), v.channels,
                                                       v.name.toStdString(), out.parent_path(), "", "", "", out);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    ASSERT_TRUE(test::pump_until([&] { return done.load(); }, std::chrono::minutes(10)));
    worker.join();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }
    EXPECT_EQ(written, out_dir() / "Bench Rig.ziz");
    const ziz_calib::Calibration cal = ziz_calib::read(written);
    EXPECT_EQ(cal.name, "Bench Rig");
    EXPECT_EQ(cal.channels, (std::vector<std::int64_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace kvr::views
