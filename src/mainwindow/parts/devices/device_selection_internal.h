#pragma once
// Text helpers shared by the device part's sources, and the name similarity of the shared-mode twin search.
// Pure functions; any thread.
#include <QString>

#include <string>
#include <string_view>

namespace kvr::gui {

// ASCII lower case (device names are compared as the backend reports them, letter case aside).
std::string lower_text(std::string_view text);
// `text` without surrounding white space.
std::string_view trimmed_text(std::string_view text);
// Trimmed, then lower-cased: the key of a device name (offer keys, declined devices, twin targets).
std::string device_key_text(std::string_view text);
// UTF-8 text as a QString.
QString qtext(std::string_view text);

// The Ratcliff/Obershelp ratio 2*M/T of two texts (1.0 when both are empty): M counts the characters of the
// matching blocks, found by taking the longest common block (earliest in `a`, then in `b`, on a tie) and
// repeating on both sides of it; no character is junk. Compares bytes.
double _sequence_ratio(std::string_view a, std::string_view b);

}  // namespace kvr::gui
