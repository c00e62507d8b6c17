#pragma once
// The guided reflash of an Orv from the Debug menu: find the ROM loader's port, probe it, flash the shipped image
// with a progress bar. The blocking serial conversations run on one worker thread at a time, owned by the dialog
// and joined when it is destroyed; a worker touches no widget and reports only through the dialog's three
// signals, delivered queued on the GUI thread. Every other member is GUI-thread only.
#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "devices/device_result.h"

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kvr::views {

// The four operations of the Orv flasher the dialog needs. find_firmware runs on the GUI thread, the other
// three on the dialog's worker thread (one call at a time). Tests hand in a fake.
class OrvFlasher {
public:
    using Progress = std::function<void(long long done, long long total)>;
    virtual ~OrvFlasher() = default;
    virtual std::optional<std::filesystem::path> find_firmware() = 0;
    virtual std::optional<std::string> find_bootloader_port() = 0;
    virtual devices::DeviceResult probe_bootloader(const std::string& com_port) = 0;
    virtual devices::DeviceResult flash_firmware(const std::string& com_port,
                                                 const std::filesystem::path& firmware_path,
                                                 const Progress& progress) = 0;
};

// The program's flasher: the serial conversations of the devices folder.
std::shared_ptr<OrvFlasher> device_orv_flasher();

class OrvUpdateDialog : public QDialog {
    Q_OBJECT
public:
    // `flasher` null: the program's. The dialog shares ownership with its worker's calls.
    explicit OrvUpdateDialog(QWidget* parent = nullptr, std::shared_ptr<OrvFlasher> flasher = nullptr);
    // Waits for a running worker (its done signal is then dropped with the dialog's pending events).
    ~OrvUpdateDialog() override;

    void set_status(const QString& text, bool error = false, bool success = false);
    void on_connect_clicked();
    void on_connect_done(bool ok, const QString& com_port, const QString& message);
    void on_update_clicked();
    void on_flash_done(bool ok, const QString& message);

    void reject() override;

    std::shared_ptr<OrvFlasher> orv_;
    std::optional<std::string> com_port_;
    bool busy_ = false;
    std::optional<std::filesystem::path> firmware_;
    QLabel* instructions_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* connect_btn_ = nullptr;
    QPushButton* update_btn_ = nullptr;
    QPushButton* close_btn_ = nullptr;

Q_SIGNALS:
    void connect_done(bool ok, const QString& com_port, const QString& message);
    void flash_progress(int percent);
    void flash_done(bool ok, const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Joins the previous worker (it has already sent its done signal) and starts `body` on a new one.
    void start_worker(std::function<void()> body);
    QString firmware_name() const;
    // The folder an image is looked for first, as the window names it when there is none.
    static QString no_image_folder();

    std::jthread worker_;
};

}  // namespace kvr::views
