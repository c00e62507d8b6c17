#include "views/dialogs/orv_update_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>
#include <utility>

#include "common/cpu_state.h"
#include "common/qt_text/placeholders.h"
#include "devices/orv.h"

namespace kvr::views {

namespace {

class DeviceOrvFlasher final : public OrvFlasher {
public:
    std::optional<std::filesystem::path> find_firmware() override { return orv::find_firmware(); }
    std::optional<std::string> find_bootloader_port() override { return orv::find_bootloader_port(); }
    devices::DeviceResult probe_bootloader(const std::string& com_port) override {
        return orv::probe_bootloader(com_port);
    }
    devices::DeviceResult flash_firmware(const std::string& com_port, const std::filesystem::path& firmware_path,
                                         const Progress& progress) override {
        return orv::flash_firmware(com_port, firmware_path, progress);
    }
};

QString from_utf8(const std::string& text) { return QString::fromStdString(text); }

QString failure_text(const std::exception_ptr& error) { return from_utf8(devices::exception_text(error)); }

}  // namespace

std::shared_ptr<OrvFlasher> device_orv_flasher() { return std::make_shared<DeviceOrvFlasher>(); }

OrvUpdateDialog::OrvUpdateDialog(QWidget* parent, std::shared_ptr<OrvFlasher> flasher) : QDialog(parent) {
    setWindowTitle(tr("Orv Firmware Update"));
    setMinimumWidth(560);

    orv_ = flasher ? std::move(flasher) : device_orv_flasher();
    com_port_.reset();
    busy_ = false;
    firmware_ = orv_->find_firmware();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    // The template is translated first and filled afterwards; the name is escaped, the label being rich text.
    // Without an image (none ships with this build, on purpose) the window says so and how to get one instead of
    // steps that cannot be followed.
    instructions_ = new QLabel(
        !firmware_
            ? placeholders::fill(
                  tr("<p>This build of the program carries no Orv firmware image, so it cannot update an Orv.</p>"
                     "<p>To update your Orv, get its firmware image (a file named orv-&lt;version&gt;.bin) from the "
                     "Orv's maker and put it into the folder {folder}, or install a build of the program that "
                     "carries the image. Then open this window again.</p>"),
                  {{"folder", no_image_folder().toHtmlEscaped()}})
            : placeholders::fill(
                  tr("<p>To update the Orv's firmware ({fw_name}):</p><ol><li>Hold down the “+” (volume up) button on Orv "
                     "while you plug it into your computer's USB port. After it is plugged in, you can release the "
                     "button.</li><li>Click on “Connect to Orv” — the “USB JTAG/serial debug unit” port is found "
                     "automatically.</li><li>Click on “Update Orv” to flash the newest firmware version.</li><li>Wait for "
                     "the message “Flashing successful” to appear, then unplug your Orv.</li></ol>"),
                  {{"fw_name", firmware_name().toHtmlEscaped()}}),
        this);
    instructions_->setObjectName(QStringLiteral("instructions"));
    instructions_->setTextFormat(Qt::RichText);
    instructions_->setWordWrap(true);
    layout->addWidget(instructions_);

    // Plain text: the flasher's messages are shown as they come, never read as markup.
    status_ = new QLabel(QString(), this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    layout->addWidget(status_);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setVisible(false);
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    connect_btn_ = new QPushButton(tr("Connect to Orv"), this);
    connect_btn_->setObjectName(QStringLiteral("connect"));
    connect(connect_btn_, &QPushButton::clicked, this, &OrvUpdateDialog::on_connect_clicked);
    buttons->addWidget(connect_btn_);
    update_btn_ = new QPushButton(tr("Update Orv"), this);
    update_btn_->setObjectName(QStringLiteral("update"));
    update_btn_->setEnabled(false);
    connect(update_btn_, &QPushButton::clicked, this, &OrvUpdateDialog::on_update_clicked);
    buttons->addWidget(update_btn_);
    buttons->addStretch(1);
    close_btn_ = new QPushButton(tr("Close"), this);
    close_btn_->setObjectName(QStringLiteral("close"));
    connect(close_btn_, &QPushButton::clicked, this, &OrvUpdateDialog::reject);
    buttons->addWidget(close_btn_);
    layout->addLayout(buttons);

    // Emitted on the worker thread, handled on the GUI thread in emission order.
    connect(this, &OrvUpdateDialog::connect_done, this, &OrvUpdateDialog::on_connect_done, Qt::QueuedConnection);
    connect(this, &OrvUpdateDialog::flash_progress, progress_, &QProgressBar::setValue, Qt::QueuedConnection);
    connect(this, &OrvUpdateDialog::flash_done, this, &OrvUpdateDialog::on_flash_done, Qt::QueuedConnection);

    if (!firmware_) {
        connect_btn_->setEnabled(false);
        set_status(tr("No firmware image: this build cannot update an Orv."), true);
    }
}

OrvUpdateDialog::~OrvUpdateDialog() {
    // A worker still running (the program exits) ends its one conversation; what it emits is dropped with
    // the dialog's pending events.
    if (worker_.joinable()) worker_.join();
}

QString OrvUpdateDialog::no_image_folder() {
    // The user's folder, the first the flasher looks in (the installation is no place of the user's to write
    // in). Made here, so that the folder the window names is there to put the image into.
    const std::filesystem::path folder = orv::user_firmware_folder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return QString::fromStdU16String(folder.u16string());
}

QString OrvUpdateDialog::firmware_name() const {
    return firmware_ ? QString::fromStdU16String(firmware_->filename().u16string()) : QStringLiteral("?");
}

void OrvUpdateDialog::set_status(const QString& text, bool error, bool success) {
    status_->setText(text);
    const char* colour = error ? "#c0392b" : success ? "#1e8449" : nullptr;
    status_->setStyleSheet(colour ? QStringLiteral("color:%1; font-weight:bold;").arg(QLatin1String(colour))
                                  : QString());
}

void OrvUpdateDialog::start_worker(std::function<void()> body) {
    if (worker_.joinable()) worker_.join();
    worker_ = std::jthread([body = std::move(body)] {
        cpu_state::clear_upper_vector_state();  // started from the GUI thread: its register state
        body();
    });
}

void OrvUpdateDialog::on_connect_clicked() {
    if (busy_) return;
    busy_ = true;
    connect_btn_->setEnabled(false);
    update_btn_->setEnabled(false);
    set_status(tr("Looking for the Orv bootloader…"));

    const QString no_port =
        tr("No “USB JTAG/serial debug unit” port found. Make sure you held the “+” (volume up) "
           "button while plugging the Orv in, then try again.");
    start_worker([this, orv = orv_, no_port] {
        // Exactly one done signal, whatever the flasher does: an escaped failure is a failed probe.
        bool ok = false;
        QString port;
        QString message;
        try {
            if (const std::optional<std::string> found = orv->find_bootloader_port()) {
                const devices::DeviceResult result = orv->probe_bootloader(*found);
                ok = result.ok;
                port = ok ? from_utf8(*found) : QString();
                message = from_utf8(result.message);
            } else {
                message = no_port;
            }
        } catch (...) {
            ok = false;
            port.clear();
            message = failure_text(std::current_exception());
        }
        Q_EMIT connect_done(ok, port, message);
    });
}

void OrvUpdateDialog::on_connect_done(bool ok, const QString& com_port, const QString& message) {
    busy_ = false;
    connect_btn_->setEnabled(true);
    update_btn_->setEnabled(ok);
    if (ok)
        com_port_ = com_port.toStdString();
    else
        com_port_.reset();
    set_status(message, !ok);
}

void OrvUpdateDialog::on_update_clicked() {
    if (busy_ || !com_port_ || !firmware_) return;
    busy_ = true;
    connect_btn_->setEnabled(false);
    update_btn_->setEnabled(false);
    close_btn_->setEnabled(false);
    progress_->setValue(0);
    progress_->setVisible(true);
    set_status(placeholders::fill(tr("Flashing {fw_name}… do not unplug the device."), {{"fw_name", firmware_name()}}));

    start_worker([this, orv = orv_, port = *com_port_, image = *firmware_] {
        bool ok = false;
        QString message;
        try {
            const devices::DeviceResult result =
                orv->flash_firmware(port, image, [this](long long done, long long total) {
                    if (total > 0)
                        Q_EMIT flash_progress(
                            static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total)));
                });
            ok = result.ok;
            message = from_utf8(result.message);
        } catch (...) {
            ok = false;
            message =
                placeholders::fill(tr("Flashing failed: {error}"), {{"error", failure_text(std::current_exception())}});
        }
        Q_EMIT flash_done(ok, message);
    });
}

void OrvUpdateDialog::on_flash_done(bool ok, const QString& message) {
    busy_ = false;
    close_btn_->setEnabled(true);
    if (ok) {
        progress_->setValue(100);
        set_status(tr("Flashing successful — you can unplug your Orv now, then plug it back in normally."), false,
                   true);
    } else {
        connect_btn_->setEnabled(true);
        progress_->setVisible(false);
        set_status(message, true);
    }
}

void OrvUpdateDialog::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void OrvUpdateDialog::reject() {
    if (busy_) return;
    QDialog::reject();
}

}  // namespace kvr::views
