#pragma once
// The seam between the track panes and the selector combo boxes, which are built elsewhere in the views
// (CascadingComboBox, _NoWheelComboBox and their item-data roles). Until they land, the panes use plain
// QComboBoxes through these few names; the role values are those the selector declares. Replace this header
// by the selector's own once it is in.
#include <QComboBox>

namespace kvr::views::pane_seam {

inline constexpr int DescriptionRole = Qt::UserRole + 1;
inline constexpr int SourceKeyRole = Qt::UserRole + 2;
inline constexpr int DescriptionKeyRole = Qt::UserRole + 3;
inline constexpr int HwIdRole = Qt::UserRole + 4;
inline constexpr int VariantKeyRole = Qt::UserRole + 5;
inline constexpr int DevOnlyRole = Qt::UserRole + 8;
inline constexpr int MenuGroupRole = Qt::UserRole + 9;

// The Mode combo (a CascadingComboBox) and the hidden rate combo (a _NoWheelComboBox).
using ModeCombo = QComboBox;
using RateCombo = QComboBox;

// The cascading popup is rebuilt from the rows; a plain combo's popup follows its rows by itself.
inline void rebuild_menu(ModeCombo&) {}
// The closed face takes the widest row's width.
inline void set_size_to_widest(ModeCombo& combo) { combo.setSizeAdjustPolicy(QComboBox::AdjustToContents); }

}  // namespace kvr::views::pane_seam
