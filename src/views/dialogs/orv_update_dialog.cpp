#include "views/dialogs/orv_update_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "common/cpu_state.h"
#include "common/qt_text/placeholders.h"
#include "config/runtime_paths.h"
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

    _orv = flasher ? std::move(flasher) : device_orv_flasher();
    _com_port.reset();
    _busy = false;
    _firmware = _orv->find_firmware();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    // The template is translated first and filled afterwards; the name is escaped, the label being rich text.
    // Without an image (none ships with this build, on purpose) the window says so and how to get one instead of
    // steps that cannot be followed.
    _instructions = new QLabel(
        !_firmware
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
    _instructions->setObjectName(QStringLiteral("instructions"));
    _instructions->setTextFormat(Qt::RichText);
    _instructions->setWordWrap(true);
    layout->addWidget(_instructions);

    // Plain text: the flasher's messages are shown as they come, never read as markup.
    _status = new QLabel(QString(), this);
    _status->setObjectName(QStringLiteral("status"));
    _status->setTextFormat(Qt::PlainText);
    _status->setWordWrap(true);
    layout->addWidget(_status);

    _progress = new QProgressBar(this);
    _progress->setObjectName(QStringLiteral("progress"));
    _progress->setRange(0, 100);
    _progress->setValue(0);
    _progress->setVisible(false);
    layout->addWidget(_progress);

    auto* buttons = new QHBoxLayout;
    _connect_btn = new QPushButton(tr("Connect to Orv"), this);
    _connect_btn->setObjectName(QStringLiteral("connect"));
    connect(_connect_btn, &QPushButton::clicked, this, &OrvUpdateDialog::_on_connect_clicked);
    buttons->addWidget(_connect_btn);
    _update_btn = new QPushButton(tr("Update Orv"), this);
    _update_btn->setObjectName(QStringLiteral("update"));
    _update_btn->setEnabled(false);
    connect(_update_btn, &QPushButton::clicked, this, &OrvUpdateDialog::_on_update_clicked);
    buttons->addWidget(_update_btn);
    buttons->addStretch(1);
    _close_btn = new QPushButton(tr("Close"), this);
    _close_btn->setObjectName(QStringLiteral("close"));
    connect(_close_btn, &QPushButton::clicked, this, &OrvUpdateDialog::reject);
    buttons->addWidget(_close_btn);
    layout->addLayout(buttons);

    // Emitted on the worker thread, handled on the GUI thread in emission order.
    connect(this, &OrvUpdateDialog::_connect_done, this, &OrvUpdateDialog::_on_connect_done, Qt::QueuedConnection);
    connect(this, &OrvUpdateDialog::_flash_progress, _progress, &QProgressBar::setValue, Qt::QueuedConnection);
    connect(this, &OrvUpdateDialog::_flash_done, this, &OrvUpdateDialog::_on_flash_done, Qt::QueuedConnection);

    if (!_firmware) {
        _connect_btn->setEnabled(false);
        _set_status(tr("No firmware image: this build cannot update an Orv."), true);
    }
}

OrvUpdateDialog::~OrvUpdateDialog() {
    // A worker still running (the program exits) ends its one conversation; what it emits is dropped with
    // the dialog's pending events.
    if (worker_.joinable()) worker_.join();
}

QString OrvUpdateDialog::no_image_folder() {
    // The first folder the flasher looks in (the bundle's).
    const std::vector<std::filesystem::path> dirs = runtime_paths::data_dirs();
    return dirs.empty() ? QStringLiteral("assets/firmware")
                        : QString::fromStdU16String((dirs.front() / "assets" / "firmware").u16string());
}

QString OrvUpdateDialog::firmware_name() const {
    return _firmware ? QString::fromStdU16String(_firmware->filename().u16string()) : QStringLiteral("?");
}

void OrvUpdateDialog::_set_status(const QString& text, bool error, bool success) {
    _status->setText(text);
    const char* colour = error ? "#c0392b" : success ? "#1e8449" : nullptr;
    _status->setStyleSheet(colour ? QStringLiteral("color:%1; font-weight:bold;").arg(QLatin1String(colour))
                                  : QString());
}

void OrvUpdateDialog::start_worker(std::function<void()> body) {
    if (worker_.joinable()) worker_.join();
    worker_ = std::jthread([body = std::move(body)] {
        cpu_state::clear_upper_vector_state();  // started from the GUI thread: its register state
        body();
    });
}

void OrvUpdateDialog::_on_connect_clicked() {
    if (_busy) return;
    _busy = true;
    _connect_btn->setEnabled(false);
    _update_btn->setEnabled(false);
    _set_status(tr("Looking for the Orv bootloader…"));

    const QString no_port =
        tr("No “USB JTAG/serial debug unit” port found. Make sure you held the “+” (volume up) "
           "button while plugging the Orv in, then try again.");
    start_worker([this, orv = _orv, no_port] {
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
        Q_EMIT _connect_done(ok, port, message);
    });
}

void OrvUpdateDialog::_on_connect_done(bool ok, const QString& com_port, const QString& message) {
    _busy = false;
    _connect_btn->setEnabled(true);
    _update_btn->setEnabled(ok);
    if (ok)
        _com_port = com_port.toStdString();
    else
        _com_port.reset();
    _set_status(message, !ok);
}

void OrvUpdateDialog::_on_update_clicked() {
    if (_busy || !_com_port || !_firmware) return;
    _busy = true;
    _connect_btn->setEnabled(false);
    _update_btn->setEnabled(false);
    _close_btn->setEnabled(false);
    _progress->setValue(0);
    _progress->setVisible(true);
    _set_status(
        placeholders::fill(tr("Flashing {fw_name}… do not unplug the device."), {{"fw_name", firmware_name()}}));

    start_worker([this, orv = _orv, port = *_com_port, image = *_firmware] {
        bool ok = false;
        QString message;
        try {
            const devices::DeviceResult result =
                orv->flash_firmware(port, image, [this](long long done, long long total) {
                    if (total > 0)
                        Q_EMIT _flash_progress(
                            static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total)));
                });
            ok = result.ok;
            message = from_utf8(result.message);
        } catch (...) {
            ok = false;
            message =
                placeholders::fill(tr("Flashing failed: {error}"), {{"error", failure_text(std::current_exception())}});
        }
        Q_EMIT _flash_done(ok, message);
    });
}

void OrvUpdateDialog::_on_flash_done(bool ok, const QString& message) {
    _busy = false;
    _close_btn->setEnabled(true);
    if (ok) {
        _progress->setValue(100);
        _set_status(tr("Flashing successful — you can unplug your Orv now, then plug it back in normally."), false,
                    true);
    } else {
        _connect_btn->setEnabled(true);
        _progress->setVisible(false);
        _set_status(message, true);
    }
}

void OrvUpdateDialog::closeEvent(QCloseEvent* event) {
    if (_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void OrvUpdateDialog::reject() {
    if (_busy) return;
    QDialog::reject();
}

}  // namespace kvr::views
