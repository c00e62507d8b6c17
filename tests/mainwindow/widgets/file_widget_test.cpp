// The file card: its two kinds, signals carrying the current key, the kit picker's silent refills, tags and
// locks, the track list's colours and remove buttons, the Section picker and the live slot's Record states.
#include "mainwindow/widgets/file_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QRegularExpression>
#include <QTranslator>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "card_kits.h"
#include "registry/fake_iface.h"
#include "support/pump_events.h"
#include "views/base/duplicate_icon.h"
#include "views/base/views_module.h"
#include "views/panes/echo_reference_pane.h"
#include "views/panes/track_pane.h"
#include "views/selector/cascading_combo.h"
#include "views/selector/cascading_combo_internal.h"
#include "views/selector/popup_rows_internal.h"

namespace kvr::views {
// The pane's colour (its private member), for the rotation tests.
struct TrackPaneAccess {
    TrackPane& p;
    const QString& color() const { return p.color_; }
};
}  // namespace kvr::views

namespace kvr::gui {
namespace {

using views::TrackPane;

const QString SEP = QString::fromUtf8(" \xC2\xB7 ");

class FileWidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registry_ = gui_test::make_card_kits_registry().release(); }
    static void TearDownTestSuite() {
        delete registry_;
        registry_ = nullptr;
    }

    FileCardKits kits() const {
        FileCardKits k;
        k.registry = registry_;
        return k;
    }
    std::unique_ptr<FileWidget> card(bool live, const QStringList& labels = {"External", "Pellavine", "Ebrel"}) {
        return std::make_unique<FileWidget>(live ? "<live>/1" : "/d/x.wav", live ? "Live" : "x.wav", labels,
                                            std::nullopt, live, std::nullopt, kits());
    }
    static bool row_enabled(const FileWidget& w, int row) {
        return qobject_cast<QStandardItemModel*>(w.hardware_combo->model())->item(row)->isEnabled();
    }

    static kit_registry::Registry* registry_;
};
kit_registry::Registry* FileWidgetTest::registry_ = nullptr;

TEST_F(FileWidgetTest, TheTwoKindsHaveTheirOwnButtonsAndRates) {
    auto loaded = card(false);
    EXPECT_EQ(loaded->name_label_->toolTip(), "/d/x.wav");
    EXPECT_TRUE(loaded->section_combo_ && loaded->duplicate_btn && loaded->swap_btn);
    EXPECT_FALSE(loaded->record_btn || loaded->recorder_export_btn);
    EXPECT_EQ(loaded->sample_rates_hz_, (std::vector<int>{16000, 32000, 48000}));
    EXPECT_EQ(loaded->remove_file_btn_->text(), "×");
    EXPECT_EQ(loaded->hw_label_->text(), "Vantrel:");

    auto live = card(true);
    EXPECT_TRUE(live->name_label_->toolTip().isEmpty());
    EXPECT_FALSE(live->section_label_ || live->section_combo_ || live->duplicate_btn || live->swap_btn);
    ASSERT_TRUE(live->record_btn && live->recorder_export_btn);
    EXPECT_FALSE(live->recorder_export_btn->isEnabled());
    EXPECT_EQ(live->record_btn->text(), "● Record");
    EXPECT_EQ(live->record_state_, "idle");
    // No gap for the missing Section picker: the header holds name, caption, picker, three buttons, stretch,
    // Record, Export, + Add Track, close.
    auto* header = live->layout()->itemAt(0)->layout();
    EXPECT_EQ(header->count(), 11);

    FileWidget only48("/d/y.wav", "y.wav", {"External"}, std::vector<int>{48000}, false, QString("/real/y.wav"),
                      kits());
    EXPECT_EQ(only48.sample_rates_hz_, std::vector<int>{48000});
    EXPECT_EQ(only48.name_label_->toolTip(), "/real/y.wav");
    EXPECT_EQ(only48.add_proc_pane()->sr_combo->count(), 1);
    // A loaded card ignores the live slot's setters.
    only48.set_recorder_state("recording");
    only48.set_recording_actions_enabled(false);
    EXPECT_TRUE(only48.record_state_.isEmpty());
    EXPECT_TRUE(only48.hardware_combo->isEnabled());
    EXPECT_FALSE(only48.swap_btn->isEnabled());
    live->set_source_path("/x");
    EXPECT_TRUE(live->name_label_->toolTip().isEmpty());
}

TEST_F(FileWidgetTest, SignalsCarryTheCurrentKey) {
    for (bool live : {false, true}) {
        auto w = card(live);
        w->file_path = "/d/x.wav#2";
        std::vector<QPushButton*> buttons{w->doa_btn, w->ambisonics_btn, w->transcription_btn, w->add_track_btn_,
                                          w->remove_file_btn_};
        for (QPushButton* b : {w->record_btn, w->recorder_export_btn, w->duplicate_btn, w->swap_btn})
            if (b) buttons.push_back(b);
        QList<QString> keys;
        QObject receiver;
        for (auto sig :
             {&FileWidget::doa_clicked, &FileWidget::ambisonics_clicked, &FileWidget::transcription_clicked,
              &FileWidget::add_processor_clicked, &FileWidget::remove_requested, &FileWidget::record_clicked,
              &FileWidget::export_wav_clicked, &FileWidget::duplicate_requested, &FileWidget::swap_requested})
            QObject::connect(w.get(), sig, &receiver, [&keys](const QString& key) { keys.append(key); });
        w->enable_recorder_export(true);
        for (QPushButton* b : buttons) b->click();
        EXPECT_EQ(keys.size(), static_cast<qsizetype>(buttons.size()));
        for (const QString& key : keys) EXPECT_EQ(key, "/d/x.wav#2");

        QSignalSpy hw(w.get(), &FileWidget::hardware_changed);
        EXPECT_TRUE(w->set_selected_hardware("Pellavine"));
        ASSERT_EQ(hw.count(), 1);
        EXPECT_EQ(hw.at(0).at(0).toString(), "/d/x.wav#2");
        EXPECT_EQ(hw.at(0).at(1).toString(), "Pellavine");
    }
}

TEST_F(FileWidgetTest, RefillsKeepOrMoveTheSelectionSilently) {
    struct Case {
        const char* name;
        QString before;
        QStringList labels;
        std::optional<std::vector<bool>> enabled;
        QString after;
    };
    const std::vector<Case> cases{
        {"kept at its new position",
         "Ebrel",
         {"External", "Drasken", "Ebrel"},
         std::vector<bool>{true, true, true},
         "Ebrel"},
        {"greyed: first enabled row",
         "Ebrel",
         {"External", "Ebrel", "Drasken"},
         std::vector<bool>{false, false, true},
         "Drasken"},
        {"no flags: kept", "Ebrel", {"Pellavine", "Ebrel"}, std::nullopt, "Ebrel"},
        {"dropped, no flags: first row", "Ebrel", {"Pellavine", "Drasken"}, std::nullopt, "Pellavine"},
        {"all greyed: first row", "Ebrel", {"External", "Ebrel"}, std::vector<bool>{false, false}, "External"},
        {"short flag list: rows beyond it never chosen",
         "Ebrel",
         {"External", "Ebrel"},
         std::vector<bool>{false},
         "External"},
        {"empty list", "Ebrel", {}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = card(false);
        QSignalSpy spy(w.get(), &FileWidget::hardware_changed);
        w->set_selected_hardware(c.before);
        spy.clear();
        w->set_hardware_options(c.labels, c.enabled);
        EXPECT_EQ(w->selected_hardware(), c.after);
        EXPECT_EQ(spy.count(), 0);
        EXPECT_EQ(w->hardware_combo->count(), c.labels.size());
        if (c.enabled) {
            for (std::size_t i = 0; i < c.enabled->size(); ++i)
                EXPECT_EQ(row_enabled(*w, static_cast<int>(i)), (*c.enabled)[i]) << i;
        }
    }
}

TEST_F(FileWidgetTest, ConstructionFiresNoKitChange) {
    // The picker selects its first label while being filled; the card connects only afterwards, and a
    // refill right after building fires nothing either.
    int changes = 0;
    auto w = std::make_unique<FileWidget>("/d/x.wav", "x.wav", QStringList{"Ebrel", "Drasken"}, std::nullopt, false,
                                          std::nullopt, kits());
    QObject::connect(w.get(), &FileWidget::hardware_changed, [&] { ++changes; });
    EXPECT_EQ(w->selected_hardware(), "Ebrel");
    w->set_hardware_options({"Drasken", "Ebrel"});
    EXPECT_EQ(changes, 0);
}

TEST_F(FileWidgetTest, SelectionAndTheTwoLocks) {
    auto w = card(true);
    QSignalSpy spy(w.get(), &FileWidget::hardware_changed);
    EXPECT_FALSE(w->set_selected_hardware("pellavine"));
    EXPECT_FALSE(w->set_selected_hardware("Nowhere"));
    EXPECT_EQ(w->selected_hardware(), "External");
    EXPECT_TRUE(w->set_selected_hardware("External"));
    EXPECT_EQ(spy.count(), 0);

    w->set_recorder_state("recording");
    EXPECT_FALSE(w->hardware_combo->isEnabled());
    w->set_hardware_locked(QString("Pellavine"));
    EXPECT_EQ(w->selected_hardware(), "Pellavine");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(w->hardware_combo->isEnabled());
    w->set_hardware_locked(std::nullopt);
    EXPECT_FALSE(w->hardware_combo->isEnabled());  // the recording lock still holds
    w->set_hardware_locked(QString("Unlisted"));
    EXPECT_EQ(w->selected_hardware(), "Pellavine");
    w->set_recorder_state("recorded");
    EXPECT_FALSE(w->hardware_combo->isEnabled());  // the force lock still holds
    w->reconcile_hw_recording_lock(true);
    w->set_hardware_locked(std::nullopt);
    EXPECT_FALSE(w->hardware_combo->isEnabled());
    w->reconcile_hw_recording_lock(false);
    EXPECT_TRUE(w->hardware_combo->isEnabled());
}

TEST_F(FileWidgetTest, GroupTagsIconsAndDevFlags) {
    const auto before = registry_->plugin_kit_labels();
    registry_->register_plugin_kit(
        {kit_registry_test::make_iface("Widgets" + SEP.toStdString() + "Filters", "Low", "2.0")});
    registry_->register_plugin_kit({kit_registry_test::make_iface("Flat", "One", "3.1")});
    QStringList plugin_rows;
    for (const std::string& label : registry_->plugin_kit_labels())
        if (std::find(before.begin(), before.end(), label) == before.end())
            plugin_rows << QString::fromStdString(label);
    ASSERT_EQ(plugin_rows.size(), 2);

    FileCardKits k = kits();
    k.image_path = [](const std::string& label) -> std::optional<std::filesystem::path> {
        if (label == "Pellavine") return std::filesystem::path("/photos/pellavine.png");
        return std::nullopt;
    };
    k.is_dev_only = [](const std::string& label) { return label == "Ebrel"; };
    FileWidget w("/d/x.wav", "x.wav", {"External", "Tembrel QM400", "Tembrel QM410", "Pellavine"}, std::nullopt, false,
                 std::nullopt, k);
    const auto key = [&](int row) { return w.hardware_combo->itemData(row, views::VariantKeyRole); };
    const QString tembrel = QString::fromStdString(registry_->hardware_display_label("Tembrel"));
    EXPECT_EQ(tembrel, "Modules Vantrel (Tembrel)");
    EXPECT_FALSE(key(0).isValid());
    EXPECT_EQ(key(1).toString(), tembrel);
    EXPECT_EQ(key(2).toString(), tembrel);
    EXPECT_FALSE(key(3).isValid());
    EXPECT_EQ(w.hardware_combo->itemData(3, views::KitImagePathRole).toString(), "/photos/pellavine.png");
    const QVariant none = w.hardware_combo->itemData(0, views::KitImagePathRole);
    EXPECT_TRUE(none.isValid());
    EXPECT_EQ(none.toString(), "");

    // A refill re-tags every row: stale keys cleared, plugin rows keyed by version (and first group level).
    w.set_hardware_options(QStringList{"Tembrel QM400", "Ebrel", "Generalized Beamformer" + SEP + "Desk"} +
                           plugin_rows);
    EXPECT_EQ(key(0).toString(), tembrel);
    EXPECT_FALSE(key(1).isValid());
    EXPECT_EQ(key(2).toString(), "Generalized Beamformer");
    for (int row = 3; row < 5; ++row) {
        const std::string label = w.hardware_combo->itemText(row).toStdString();
        const auto version = registry_->plugin_family_version(label);
        ASSERT_TRUE(version) << label;
        const QString expected = *version == "2.0" ? "2.0" + SEP + "Widgets" : QString("3.1");
        EXPECT_EQ(key(row).toString(), expected) << label;
    }
    EXPECT_TRUE(w.hardware_combo->itemData(1, views::DevOnlyRole).toBool());
    EXPECT_FALSE(w.hardware_combo->itemData(0, views::DevOnlyRole).toBool());
    registry_->unregister_plugin_kit("2.0");
    registry_->unregister_plugin_kit("3.1");
}

// The kit menu's rows as it opens, one per kit in list order: "-" a greyed kit, "*" the current one.
QStringList opened_kit_rows(FileWidget& card) {
    views::CascadingComboBox* combo = card.hardware_combo;
    combo->showPopup();
    EXPECT_TRUE(test::pump_until([&] { return combo->menu_->isVisible(); }));
    QStringList rows;
    for (int i = 0; i < combo->count(); ++i) {
        auto* row = qobject_cast<views::KitRowWidget*>(combo->row_by_index_.value(i).data());
        rows << (row ? (combo->item_enabled(i) ? "" : "-") + row->label_->text() + (row->is_current() ? "*" : "")
                     : QString("(no row)"));
    }
    combo->hidePopup();
    EXPECT_TRUE(test::pump_until([&] { return !combo->just_hid_; }));
    // Opened without a press, so no release came for the process-wide swallow to take: left armed, it would eat
    // the next click's release in whichever test runs next in this process.
    views::PopupReleaseSwallowFilter::instance()->armed_ = false;
    return rows;
}

TEST_F(FileWidgetTest, TheKitMenuOpensWithTheKitsOfTheLastRefill) {
    FileCardKits k = kits();
    k.image_path = [](const std::string& label) -> std::optional<std::filesystem::path> {
        if (label == "Pellavine") return std::filesystem::path("/photos/pellavine.png");
        return std::nullopt;
    };
    const auto shown_card = [&](const QStringList& labels) {
        auto card = std::make_unique<FileWidget>("/d/x.wav", "x.wav", labels, std::nullopt, false, std::nullopt, k);
        card->show();
        EXPECT_TRUE(test::pump_until([&] { return card->isVisible(); }));
        return card;
    };
    auto reused = shown_card({"External", "Pellavine"});
    const struct {
        QStringList labels;
        std::optional<std::vector<bool>> enabled;
        QString pick;
    } refills[] = {
        {{"External", "Pellavine"}, std::nullopt, "Pellavine"},
        {{"Pellavine", "Tembrel QM400", "Tembrel QM410", "Ebrel"},
         std::vector<bool>{true, false, true, true},
         "Tembrel QM410"},
        {{"Ebrel", "Pellavine"}, std::vector<bool>{false, true}, ""},
    };
    for (const auto& refill : refills) {
        const std::string name = refill.labels.join(",").toStdString();
        reused->set_hardware_options(refill.labels, refill.enabled);
        if (!refill.pick.isEmpty()) reused->set_selected_hardware(refill.pick);
        const QStringList rows = opened_kit_rows(*reused);
        // A card made with these kits alone opens the same menu: nothing of the earlier kits is left.
        auto fresh = shown_card(refill.labels);
        fresh->set_hardware_options(refill.labels, refill.enabled);
        if (!refill.pick.isEmpty()) fresh->set_selected_hardware(refill.pick);
        EXPECT_EQ(rows, opened_kit_rows(*fresh)) << name;
        ASSERT_EQ(rows.size(), refill.labels.size()) << name;
        EXPECT_FALSE(rows.contains("(no row)")) << name;
        EXPECT_EQ(rows.filter(QRegularExpression("\\*$")).size(), 1) << name << ": one current kit";
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].startsWith('-'), refill.enabled && !(*refill.enabled)[static_cast<std::size_t>(i)])
                << name << " row " << i;
    }
}

TEST_F(FileWidgetTest, TrackColoursAndRemoveButtons) {
    auto w = card(false);
    std::vector<QString> colours;
    for (int i = 0; i < 4; ++i) colours.push_back(views::TrackPaneAccess{*w->add_proc_pane()}.color());
    EXPECT_EQ(colours, (std::vector<QString>{"#4ea1ff", "#ff8a4e", "#7ed957", "#4ea1ff"}));

    auto one = card(false);
    TrackPane* first = one->add_proc_pane();
    EXPECT_FALSE(first->remove_btn->isEnabled());
    EXPECT_EQ(first->remove_btn->toolTip(), "Each recording keeps at least one track");
    one->add_proc_pane(QString("#123456"));
    EXPECT_EQ(one->color_idx_, 1);  // an explicit colour leaves the rotation alone
    TrackPane* third = one->add_proc_pane();
    EXPECT_EQ(views::TrackPaneAccess{*third}.color(), "#ff8a4e");
    EXPECT_EQ(views::TrackPaneAccess{*one->processor_panes()[1]}.color(), "#123456");
    for (TrackPane* p : one->processor_panes()) {
        EXPECT_TRUE(p->remove_btn->isEnabled());
        EXPECT_EQ(p->remove_btn->toolTip(), "Remove this track");
    }
    EXPECT_FALSE(one->remove_proc_pane(-5));
    EXPECT_TRUE(one->remove_proc_pane(third->proc_id));
    EXPECT_EQ(one->proc_panes_.size(), 2u);
    EXPECT_EQ(views::TrackPaneAccess{*one->add_proc_pane()}.color(), "#7ed957");  // never handed back
    QPointer<TrackPane> gone(third);
    EXPECT_TRUE(test::pump_until([&] { return gone.isNull(); }));
}

// Counts the style changes and polishes delivered to each widget while it is installed.
class StyleChanges final : public QObject {
public:
    StyleChanges() { qApp->installEventFilter(this); }
    ~StyleChanges() override { qApp->removeEventFilter(this); }
    StyleChanges(const StyleChanges&) = delete;
    StyleChanges& operator=(const StyleChanges&) = delete;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->isWidgetType() && (event->type() == QEvent::StyleChange || event->type() == QEvent::Polish)) {
            auto& [alive, n] = count[watched];
            alive = watched;
            ++n;
        }
        return false;
    }
    // The count of `widget` and every widget inside it (widgets gone meanwhile are not inside it).
    int within(QWidget* widget) const {
        int total = 0;
        for (const auto& [object, seen] : count)
            if (seen.first && (object == widget || widget->isAncestorOf(static_cast<QWidget*>(object))))
                total += seen.second;
        return total;
    }
    std::map<QObject*, std::pair<QPointer<QObject>, int>> count;
};

// Under a window's style sheet, a card and its tracks are made in place: placing the card in its column styles
// none of its widgets again, and both are shown by their layouts and styled by the sheet as before.
TEST_F(FileWidgetTest, CardsAndTracksAreStyledOnceUnderTheWindowsStyleSheet) {
    QWidget window;
    window.setStyleSheet(QStringLiteral("QToolButton { padding: 2px; }"));
    auto* column = new QVBoxLayout(&window);
    window.resize(1100, 400);
    window.show();
    auto* card = new FileWidget("/d/x.wav", "x.wav", {"External", "Pellavine"}, std::nullopt, false, std::nullopt,
                                kits(), &window);
    EXPECT_EQ(card->parentWidget(), &window);
    EXPECT_FALSE(card->isVisible());  // shown by the layout, as a card made alone is
    {
        StyleChanges placing;
        column->addWidget(card, 1);
        EXPECT_EQ(placing.within(card), 0);
    }
    ASSERT_TRUE(test::pump_until([&] { return card->isVisible(); }));
    for (int i = 0; i < 2; ++i) {
        TrackPane* pane = card->add_proc_pane();
        EXPECT_EQ(pane->parentWidget(), card);
        EXPECT_FALSE(pane->isVisible());  // shown by the layout, as a pane made alone is
        ASSERT_TRUE(test::pump_until([&] { return pane->isVisible(); })) << "track " << i;
    }
    // Its widgets take the window's style sheet, as a pane placed after it was made does.
    EXPECT_STREQ(card->processor_panes().front()->option_combo->style()->metaObject()->className(), "QStyleSheetStyle");
}

TEST_F(FileWidgetTest, RecorderStateLocksAndReleases) {
    auto w = card(true);
    TrackPane* a = w->add_proc_pane();
    TrackPane* b = w->add_proc_pane();
    w->set_recorder_state(true);
    EXPECT_EQ(w->record_state_, "recording");
    EXPECT_EQ(w->record_btn->text(), "■ Stop");
    EXPECT_TRUE(w->record_btn->styleSheet().contains("background:#cc4444"));
    EXPECT_FALSE(w->hardware_combo->isEnabled());
    EXPECT_FALSE(w->add_track_btn_->isEnabled());
    EXPECT_FALSE(w->remove_file_btn_->isEnabled());
    EXPECT_FALSE(w->recorder_export_btn->isEnabled());
    EXPECT_FALSE(w->echo_ref_pane->load_btn->isEnabled());
    for (TrackPane* p : {a, b}) {
        EXPECT_FALSE(p->gain_spin->isEnabled());
        EXPECT_FALSE(p->option_combo->isEnabled());
        EXPECT_FALSE(p->remove_btn->isEnabled());
        EXPECT_EQ(p->remove_btn->toolTip(), "Remove this track");
    }

    for (const auto& state : {QString("recorded"), QString()}) {
        w->set_recorder_state(true);
        if (state.isEmpty())
            w->set_recorder_state(false);
        else
            w->set_recorder_state(state);
        EXPECT_EQ(w->record_state_, "recorded");
        EXPECT_EQ(w->record_btn->text(), "● Record");
        EXPECT_TRUE(w->record_btn->styleSheet().contains("background:#2e7d32"));
        EXPECT_FALSE(w->recorder_export_btn->isEnabled());
    }
    w->enable_recorder_export(true);
    EXPECT_TRUE(w->recorder_export_btn->isEnabled());

    w->set_recorder_state("recording");
    w->set_recorder_state("weird");
    EXPECT_EQ(w->record_state_, "weird");
    EXPECT_EQ(w->record_btn->text(), "● Record");
    EXPECT_FALSE(w->record_btn->styleSheet().contains("background:#"));
    EXPECT_TRUE(w->hardware_combo->isEnabled());
    EXPECT_TRUE(w->add_track_btn_->isEnabled());
    EXPECT_TRUE(w->remove_file_btn_->isEnabled());
    EXPECT_TRUE(w->echo_ref_pane->load_btn->isEnabled());
    for (TrackPane* p : {a, b}) {
        EXPECT_TRUE(p->gain_spin->isEnabled());
        EXPECT_TRUE(p->option_combo->isEnabled());
        EXPECT_TRUE(p->remove_btn->isEnabled());
    }
}

// Every text of the "FileWidget" context gets the prefix "T:".
class PrefixTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) != "FileWidget") return {};
        return QStringLiteral("T:") + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }
};

TEST_F(FileWidgetTest, LanguageChangeKeepsTheRecordLook) {
    auto w = card(true);
    w->set_recorder_state("recording");
    PrefixTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QApplication::processEvents();
    EXPECT_EQ(w->record_btn->text(), "T:■ Stop");
    EXPECT_TRUE(w->record_btn->styleSheet().contains("background:#cc4444"));
    EXPECT_EQ(w->hw_label_->text(), "T:Vantrel:");
    EXPECT_EQ(w->recorder_export_btn->text(), "T:Export Raw Audio…");
    EXPECT_EQ(w->remove_file_btn_->text(), "×");
    QCoreApplication::removeTranslator(&translator);
    QApplication::processEvents();
    EXPECT_EQ(w->record_btn->text(), "■ Stop");
}

TEST_F(FileWidgetTest, ExportTextFollowsTheDoaCameraKit) {
    auto w = card(true, {"External", "Drasken", "Pellavine"});
    w->refresh_export_btn_text();
    EXPECT_EQ(w->recorder_export_btn->text(), "Export Raw Audio…");
    EXPECT_TRUE(registry_->doa_camera_config("Drasken").has_value());
    w->set_selected_hardware("Drasken");
    w->refresh_export_btn_text();
    EXPECT_EQ(w->recorder_export_btn->text(), "Export Raw Audio and Video…");
    w->set_selected_hardware("Pellavine");
    w->refresh_export_btn_text();
    EXPECT_EQ(w->recorder_export_btn->text(), "Export Raw Audio…");
}

TEST_F(FileWidgetTest, SectionsAreClampedAndSilent) {
    auto w = card(false);
    w->show();
    QSignalSpy spy(w.get(), &FileWidget::section_changed);
    EXPECT_FALSE(w->section_combo_->isVisible());
    w->set_sections({"a", "b", "c"}, 7);
    EXPECT_EQ(w->section_combo_->currentText(), "c");
    EXPECT_TRUE(w->section_combo_->isVisible());
    EXPECT_TRUE(w->section_label_->isVisible());
    w->set_sections({"a", "b", "c"}, -2);
    EXPECT_EQ(w->section_combo_->currentText(), "a");
    EXPECT_EQ(spy.count(), 0);
    w->section_combo_->setCurrentIndex(1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 1);
    w->set_sections({}, 0);
    EXPECT_EQ(w->section_combo_->count(), 0);
    EXPECT_FALSE(w->section_combo_->isVisible());
    EXPECT_FALSE(w->section_label_->isVisible());
    auto live = card(true);
    live->set_sections({"a"}, 0);  // nothing to fill
}

TEST_F(FileWidgetTest, DisplayPanesPutTheVisibleEchoPaneFirst) {
    auto w = card(true);
    TrackPane* p = w->add_proc_pane();
    EXPECT_EQ(w->display_panes(), QList<views::PlotPane*>{p});
    w->echo_ref_pane->show();  // the card itself is not shown
    EXPECT_EQ(w->display_panes(), (QList<views::PlotPane*>{w->echo_ref_pane, p}));
}

TEST_F(FileWidgetTest, DuplicateButtonShowsTheDuplicateGlyph) {
    auto w = card(false);
    const QIcon expected = views::duplicate_icon(w->duplicate_btn);
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        SCOPED_TRACE(mode);
        const QImage shown = w->duplicate_btn->icon().pixmap(QSize(16, 16), 1.0, mode).toImage();
        EXPECT_FALSE(shown.isNull());
        EXPECT_EQ(shown, expected.pixmap(QSize(16, 16), 1.0, mode).toImage());
    }
}

TEST_F(FileWidgetTest, Screenshots) {
    auto live = card(true, {"External", "Drasken", "Pellavine"});
    live->add_proc_pane();
    live->add_proc_pane();
    live->set_recorder_state("recording");
    live->resize(1100, 420);
    live->show();
    auto loaded = card(false, {"External", "Tembrel QM400", "Pellavine"});
    loaded->add_proc_pane();
    loaded->set_sections({"Standard 3Quest (SNR=26dB)", "Quiet"}, 0);
    loaded->set_transcription_button_visible(true);
    loaded->resize(1100, 300);
    loaded->show();
    QApplication::processEvents();
    const QString dir = QStringLiteral(KVR_TEST_BINARY_DIR);
    EXPECT_TRUE(live->grab().save(dir + "/file_card_live.png"));
    EXPECT_TRUE(loaded->grab().save(dir + "/file_card_loaded.png"));
}

}  // namespace
}  // namespace kvr::gui
