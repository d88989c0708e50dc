/*
 * Turns a typed time into HH:MM. Text with two numbers split by a separator is read as hour and
 * minute; anything else is reduced to its digits and divided by how many there are. The live
 * variant first decides whether the text is complete enough to touch, then uses the same reading
 * and reports only a real change.
 */
#include "time_rules.h"

#include "dates.h"
#include "records.h"

#include <cstdio>
#include <vector>

namespace rurez {
namespace {

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

// A run of digits as a number; long runs saturate out of every range.
int digits_value(std::string_view digits) {
    std::size_t pos = 0;
    return read_digits(digits, pos).value_or(0);
}

std::optional<std::string> format_time(int hour, int minute) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    // The range check above keeps the text to five characters, which with the terminator fill the
    // buffer exactly.
    char buffer[6];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour, minute);
    return std::string(buffer);
}

} // namespace

std::optional<std::string> normalize_value(std::string_view text, bool final) {
    const std::string trimmed = trim(text);
    if (trimmed.empty())
        return std::string();

    if (trimmed.find_first_of(":.- ") != std::string::npos) {
        std::vector<std::string_view> pieces;
        std::string_view rest(trimmed);
        while (!rest.empty()) {
            std::size_t start = 0;
            while (start < rest.size() && !is_ascii_digit(rest[start]))
                ++start;
            std::size_t end = start;
            while (end < rest.size() && is_ascii_digit(rest[end]))
                ++end;
            if (end > start)
                pieces.push_back(rest.substr(start, end - start));
            rest.remove_prefix(end);
        }
        // Numbers after the second are ignored, so "8:30:15" gives 08:30. With a single number, as
        // in "8:", the text falls through to the digit count below.
        if (pieces.size() >= 2)
            return format_time(digits_value(pieces[0]), digits_value(pieces[1]));
    }

    std::string digits;
    for (char c : trimmed) {
        // Digits past the fourth are dropped: "08305" reads as 08:30.
        if (is_ascii_digit(c) && digits.size() < 4)
            digits += c;
    }
    switch (digits.size()) {
    case 0:
        return std::string();
    case 1:
    case 2:
        if (!final)
            return digits;
        return format_time(digits_value(digits), 0);
    // Three digits take the first as the hour, so "830" is 08:30 and "123" is 01:23.
    case 3:
        return format_time(digits[0] - '0', digits_value(digits.substr(1)));
    default:
        return format_time(digits_value(digits.substr(0, 2)), digits_value(digits.substr(2)));
    }
}

std::optional<std::string> live_format(std::string_view text) {
    int digits = 0;
    bool separator = false;
    for (char c : text) {
        digits += is_ascii_digit(c);
        separator = separator || c == ':' || c == '.' || c == '-' || c == ' ';
    }
    // Three bare digits must wait: "123" would turn into 01:23 before the user could finish
    // "1234".
    if (digits < 4 && !separator)
        return std::nullopt;
    auto normalized = normalize_value(text, false);
    if (!normalized || *normalized == text)
        return std::nullopt;
    return normalized;
}

} // namespace rurez
