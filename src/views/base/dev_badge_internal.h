#pragma once
// The DEV chip's constants and private helpers, reachable from tests.
#include <map>
#include <tuple>

#include "views/base/dev_badge.h"

namespace kvr::views {

inline constexpr char DEV_BADGE_TEXT[] = "DEV";
inline constexpr int DEV_BADGE_PT = 7;
inline constexpr int DEV_BADGE_PAD_X = 4;
inline constexpr int DEV_BADGE_PAD_Y = 1;
// Between the name's last inked pixel and the chip; also the room sizing code adds before the chip's width.
inline constexpr int DEV_BADGE_GAP = 10;

// (family, ARGB, dpr rounded to two places) -> rendered chip; grows only, never cleared.
using DevBadgeKey = std::tuple<QString, unsigned int, double>;
std::map<DevBadgeKey, QPixmap>& _dev_badge_cache();

// A copy of `base` at DEV_BADGE_PT points, bold, upright.
QFont _dev_badge_font(const QFont& base);
// dev_badge_x from the measured figures: origin + advance - max(0, right_bearing) + gap; origin + gap when
// the text is empty.
double dev_badge_x_from_(double origin, bool empty_text, double advance, double last_right_bearing);

}  // namespace kvr::views
