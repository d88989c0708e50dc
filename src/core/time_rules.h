// The one way the program reads a typed time of day.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rurez {

// Rewrites a typed time into HH:MM (24-hour clock).
//
// Accepts digits only ("830", "0830") or two numbers split by a colon, full
// stop, hyphen or space ("8:30", "8.30"). Blank or digit-less text gives "".
// While the user is still typing (`final` false) one or two digits are kept as
// they are; a final read takes them as the hour. Returns nullopt when the
// hour or minute is out of range; the caller then leaves the text alone.
std::optional<std::string> normalize_value(std::string_view text, bool final = false);

// What a time field shows after a key release: the rewrite, or nullopt to
// leave the text alone. Only text with four digits or a separator is touched,
// so "8" followed by more digits is never rewritten under the user's fingers.
std::optional<std::string> live_format(std::string_view text);

} // namespace rurez
