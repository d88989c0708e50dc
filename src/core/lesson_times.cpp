/*
 * Converts between clock texts and minutes since midnight, and works out teaching hours from them.
 * Typed times pass through normalize_value before their digits are read by position.
 * practice_hours joins the two readers: clock times first, then the stored decimal count.
 */
#include "lesson_times.h"

#include "time_rules.h"

#include "unicode_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rurez {

std::optional<int> time_to_minutes(std::string_view text) {
    std::optional<std::string> normalized = normalize_value(text, true);
    if (!normalized || normalized->size() != 5)
        return std::nullopt;
    const std::string &hhmm = *normalized;
    // Digits are read by position, with the separator at index 2 skipped: "08:45" gives 8 * 60 +
    // 45 = 525.
    return ((hhmm[0] - '0') * 10 + (hhmm[1] - '0')) * 60 + (hhmm[3] - '0') * 10 + (hhmm[4] - '0');
}

std::string minutes_to_time(int minutes) {
    // The remainder keeps the sign of a negative count, so one day is added back: -30 becomes
    // 1410, written 23:30.
    minutes %= MINUTES_PER_DAY;
    if (minutes < 0)
        minutes += MINUTES_PER_DAY;
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes / 60, minutes % 60);
    return buffer;
}

std::optional<double> read_decimal(std::string_view text) {
    text = unicode_trim(text);
    // std::from_chars does not accept a leading plus, so it is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    // Digits on both sides of the point are counted together, so ".5" and "2." pass while a lone
    // "." is refused.
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponent_digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++exponent_digits;
        if (exponent_digits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0.0;
    // The scan above has settled the form, which keeps out names such as "inf"; this call gives
    // the value regardless of locale and reports one too large for a double, such as "1e999".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double practice_hours(std::string_view stored, std::string_view start, std::string_view end) {
    // The times are what the document prints and the check measures, so they win
    // over a stored count that disagrees with them.
    const std::optional<int> from = time_to_minutes(start);
    const std::optional<int> to = time_to_minutes(end);
    // 08:00 to 09:30 is 90 minutes, so 2 hours. Two readable times settle the result even when the
    // end is not later: that gives 0, not the stored count.
    if (from && to)
        return *to > *from ? static_cast<double>(*to - *from) / LESSON_MINUTES : 0.0;
    // The view is read-only, so the comma is replaced in a copy: "1,5" reads as 1.5.
    std::string raw(stored);
    for (char &c : raw)
        if (c == ',')
            c = '.';
    return read_decimal(raw).value_or(0.0);
}

} // namespace rurez
