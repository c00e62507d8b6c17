// The main window's toolbar row: the controls of `toolbar_.host` and the locked toolbar that holds them; the device
// widgets among them and the window's services, as the device part is handed them.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

#include "audio/audio_broker.h"
#include "audio/audio_player.h"
#include "audio/live_monitor.h"
#include "mainwindow/base/gui_constants_internal.h"
#include "mainwindow/main_window.h"
#include "mainwindow/widgets/file_widget.h"
#include "views/selector/cascading_combo.h"

namespace kvr::gui {

namespace {

QPushButton* toolbar_button(QWidget* host) {
    auto* button = new QPushButton(host);
    button->setObjectName(QStringLiteral("toolbar_btn"));
    return button;
}

void fit_picker(QComboBox* combo, int min_width) {
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setMinimumWidth(min_width);
    combo->setMaximumWidth(360);
}

// The toolbar row's host: its two groups of controls (recording and view; input and output devices) side by
// side with a stretch between them while the row is wide enough for both, else the devices on a second line, so
// the window can be made as narrow as its widest group (a screen of 1280 logical pixels, 1920 at 150 %).
class WrappingRowHost final : public QWidget {
public:
    void set_groups(QBoxLayout* row, QWidget* first, QWidget* second) {
        row_ = row;
        first_ = first;
        second_ = second;
    }
    // The narrowest the row can be: one group a line.
    QSize minimumSizeHint() const override {
        const QSize least = QWidget::minimumSizeHint();
        if (!row_) return least;
        const QMargins m = row_->contentsMargins();
        const int width = std::max(first_->minimumSizeHint().width(), second_->minimumSizeHint().width());
        return {width + m.left() + m.right(), least.height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (!row_) return;
        const QMargins m = row_->contentsMargins();
        const int one_line = m.left() + m.right() + first_->minimumSizeHint().width() + row_->spacing() +
                             second_->minimumSizeHint().width();
        const auto direction = event->size().width() >= one_line ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (row_->direction() == direction) return;
        row_->setDirection(direction);
        updateGeometry();  // the toolbar takes the new height
    }

private:
    QBoxLayout* row_ = nullptr;
    QWidget* first_ = nullptr;
    QWidget* second_ = nullptr;
};

// A label showing the style's warning icon. It starts hidden and most runs never show it, so the icon (a lookup
// in the desktop's icon theme) is made the first time the label is made visible, asked of `style_source`'s style.
class WarningIconLabel final : public QLabel {
public:
    WarningIconLabel(const QWidget* style_source, QWidget* parent) : QLabel(parent), style_source_(style_source) {
        QLabel::setVisible(false);
    }
    void setVisible(bool visible) override {
        if (visible && pixmap().isNull())
            setPixmap(style_source_->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
        QLabel::setVisible(visible);
    }

private:
    const QWidget* style_source_;
};

// A group of the row: its controls left to right; the first group ends and the second begins with a stretch,
// which takes the room a line of its own leaves, so each group keeps to its side.
QHBoxLayout* group_row(QWidget* group) {
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return row;
}

}  // namespace

void MainWindow::_fill_toolbar_host() {
    auto* host = new WrappingRowHost();
    toolbar_.host = host;
    auto* line = new QHBoxLayout(toolbar_.host);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(8);
    auto* first = new QWidget(toolbar_.host);
    auto* second = new QWidget(toolbar_.host);
    first->setObjectName(QStringLiteral("toolbar_view_group"));
    second->setObjectName(QStringLiteral("toolbar_device_group"));
    line->addWidget(first);
    line->addStretch(1);
    line->addWidget(second);
    host->set_groups(line, first, second);

    QHBoxLayout* row = group_row(first);
    toolbar_.add_recorder_btn = toolbar_button(first);
    connect(toolbar_.add_recorder_btn, &QPushButton::clicked, this,
            [this] { live_recording_->on_add_recorder_clicked(); });
    row->addWidget(toolbar_.add_recorder_btn);
    toolbar_.spec_btn = toolbar_button(first);
    toolbar_.spec_btn->setCheckable(true);
    connect(toolbar_.spec_btn, &QPushButton::toggled, this, [this](bool on) { tracks_->on_spectrogram_toggled(on); });
    row->addWidget(toolbar_.spec_btn);
    row->addSpacing(16);
    _add_chipset_picker(row);
    row->addStretch(1);

    row = group_row(second);
    row->addStretch(1);

    toolbar_.input_label = new QLabel(toolbar_.host);
    row->addWidget(toolbar_.input_label);
    toolbar_.input_status_label = new QLabel(toolbar_.host);
    toolbar_.input_status_label->setStyleSheet(QStringLiteral("color:#c0392b; font-weight:bold;"));
    row->addWidget(toolbar_.input_status_label);
    toolbar_.input_fallback_label = new WarningIconLabel(this, toolbar_.host);
    row->addWidget(toolbar_.input_fallback_label);
    toolbar_.input_device_combo = new views::CascadingComboBox(toolbar_.host);
    fit_picker(toolbar_.input_device_combo, 200);
    connect(toolbar_.input_device_combo, &QComboBox::currentIndexChanged, this,
            [this](int i) { device_selection_->on_input_device_changed(i); });
    row->addWidget(toolbar_.input_device_combo);
    row->addSpacing(16);

    toolbar_.output_label = new QLabel(toolbar_.host);
    row->addWidget(toolbar_.output_label);
    toolbar_.device_combo = new QComboBox(toolbar_.host);
    fit_picker(toolbar_.device_combo, 220);
    connect(toolbar_.device_combo, &QComboBox::currentIndexChanged, this,
            [this](int i) { device_selection_->on_device_changed(i); });
    row->addWidget(toolbar_.device_combo);
    toolbar_.device_warn = new QLabel(QStringLiteral("⚠"), toolbar_.host);
    toolbar_.device_warn->setStyleSheet(
        QStringLiteral("color: #d97706; font-size: 16px; font-weight: bold; padding: 0 4px;"));
    toolbar_.device_warn->hide();
    row->addWidget(toolbar_.device_warn);
    toolbar_.aec_output_label = new QLabel(toolbar_.host);
    toolbar_.aec_output_label->hide();
    row->addWidget(toolbar_.aec_output_label);
    toolbar_.aec_device_combo = new QComboBox(toolbar_.host);
    fit_picker(toolbar_.aec_device_combo, 180);
    toolbar_.aec_device_combo->hide();
    connect(toolbar_.aec_device_combo, &QComboBox::currentIndexChanged, this,
            [this](int i) { device_selection_->on_aec_device_changed(i); });
    row->addWidget(toolbar_.aec_device_combo);
}

void MainWindow::_add_chipset_picker(QBoxLayout* row) {
    const std::vector<std::string> ids = benchmark_data_->chipsets();
    if (ids.empty()) return;
    toolbar_.chipset_label = new QLabel(toolbar_.host);
    toolbar_.chipset_combo = new views::NoWheelComboBox(toolbar_.host);
    toolbar_.chipset_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const std::string& id : ids)
        toolbar_.chipset_combo->addItem(QString::fromStdString(benchmark_data_->chipset_label(id)),
                                        QString::fromStdString(id));
    const QString first = QString::fromStdString(ids.front());
    const QString stored =
        context_.settings ? context_.settings->value(QStringLiteral("chipset"), first).toString() : first;
    const int row_index = toolbar_.chipset_combo->findData(stored, Qt::UserRole, Qt::MatchExactly);
    if (row_index >= 0) toolbar_.chipset_combo->setCurrentIndex(row_index);
    connect(toolbar_.chipset_combo, &QComboBox::currentIndexChanged, this,
            [this](int i) { tracks_->on_chipset_changed(i); });
    if (METRICS_STALE_) {
        toolbar_.chipset_label->hide();
        toolbar_.chipset_combo->hide();
        return;
    }
    row->addWidget(toolbar_.chipset_label);
    row->addWidget(toolbar_.chipset_combo);
    row->addSpacing(16);
}

void MainWindow::_attach_toolbar_row() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolbar_row"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setAllowedAreas(Qt::TopToolBarArea);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar->toggleViewAction()->setVisible(false);
    toolbar_.host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(toolbar_.host);
    addToolBar(Qt::TopToolBarArea, toolbar);
    toolbar_.row = toolbar;
}

DeviceWidgets MainWindow::_device_widgets() {
    DeviceWidgets w;
    w.window = this;
    w.input_combo = toolbar_.input_device_combo;
    w.input_status = toolbar_.input_status_label;
    w.input_fallback = toolbar_.input_fallback_label;
    w.output_combo = toolbar_.device_combo;
    w.output_warn = toolbar_.device_warn;
    w.aec_label = toolbar_.aec_output_label;
    w.aec_combo = toolbar_.aec_device_combo;
    w.capture_open = [this] { return audio_.input_broker->is_open(); };
    w.recording_path = [this] { return live_recording_->recording_path(); };
    w.set_output_device = [this](std::optional<int> device) {
        audio_.player->set_device(device);
        audio_.live_monitor->set_device(device);
    };
    w.player_device = [this] { return audio_.player->device(); };
    auto cards = [this] {
        std::vector<FileWidget*> out;
        for (QWidget* widget : loaded_files_->cards())
            if (auto* card = qobject_cast<FileWidget*>(widget)) out.push_back(card);
        return out;
    };
    w.card_keys = [cards] {
        std::vector<std::string> keys;
        for (FileWidget* card : cards()) keys.push_back(card->file_path.toStdString());
        return std::optional<std::vector<std::string>>(std::move(keys));
    };
    w.selected_kits = [cards] {
        std::vector<std::string> kits;
        for (FileWidget* card : cards()) kits.push_back(card->selected_hardware().toStdString());
        return kits;
    };
    w.follow_device_if_empty = [this](const std::string& key, int channels, int rate) {
        const auto found = loaded_files_->files().find(key);
        if (found == loaded_files_->files().end() || !found->second) return;
        LoadedFile& record = *found->second;
        if (record.live.load() || (record.audio && record.audio->frames() > 0)) return;  // capturing, or a take
        record.n_channels = channels;
        record.audio = std::make_shared<AudioBuffer>(0, channels);
        record.sample_rate = rate;
    };
    w.sync_hw_for_file = [this](const std::string& key) { tracks_->sync_hw_for_file(key); };
    return w;
}

}  // namespace kvr::gui
