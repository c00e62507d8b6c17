#pragma once
// EchoReferencePane: the Echo Reference track of a file card: the far-end signal the AEC Speaker plays, shown
// as one mono plot with a name. Editable (the live slot: Load, Load Sample Audio and a clear button) or read-only
// (a loaded recording's reference column). Takes its proc_id from the counter shared with the track panes and
// forwards clicks and display operations like them. GUI thread only.
#include <QString>

#include <optional>

#include "views/panes/plot_pane.h"

class QMenu;
class QPushButton;
class QToolButton;

namespace kvr::views {

class EchoReferencePane : public PlotPane {
    Q_OBJECT
public:
    static inline const QString COLOR = QStringLiteral("#b0b0b0");

    explicit EchoReferencePane(bool editable);

    // The reference's name (none: no reference) and its tooltip; the clear button shows only on an editable pane
    // with a name.
    void set_reference_name(const std::optional<QString>& name, const std::optional<QString>& tooltip = {});
    // None or no samples: the "empty" placeholder.
    void set_audio(const std::optional<PlotAudio>& mono, int sample_rate);
    // A recording with too few columns for the reference.
    void show_missing();
    void set_controls_enabled(bool enabled);

    QPushButton* load_btn = nullptr;
    QToolButton* sample_btn = nullptr;
    QMenu* sample_menu = nullptr;
    QPushButton* clear_btn = nullptr;

Q_SIGNALS:
    void load_requested();
    void clear_requested();

protected:
    void changeEvent(QEvent* event) override;

private:
    friend struct EchoReferencePaneAccess;  // tests

    void _retranslate_ui();
    void _apply_placeholder();

    bool editable_;
    std::optional<QString> name_;
    QString placeholder_kind_ = QStringLiteral("empty");
    QLabel* title_ = nullptr;
    QLabel* name_label_ = nullptr;
};

}  // namespace kvr::views
