// Clock times of lessons: the 45-minute teaching hour, the day's schedule
// with its break, and the daily limits that the date pickers and the
// validations share.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rurez {

inline constexpr int LESSON_MINUTES = 45;
inline constexpr int BREAK_MINUTES = 15;
inline constexpr int MINUTES_PER_DAY = 24 * 60;

// At most this many lessons a day: theory (date picker, day fill, validation)
// and practice (its picker and its validation).
inline constexpr int THEORY_DAY_LIMIT = 4;
inline constexpr int PRACTICE_DAY_LIMIT = 3;

// Start offsets of the day's lessons from its first start: two lessons back to
// back, the break, two more.
inline constexpr std::array<int, THEORY_DAY_LIMIT> THEORY_DAY_OFFSETS = {
    0, LESSON_MINUTES, 2 * LESSON_MINUTES + BREAK_MINUTES, 3 * LESSON_MINUTES + BREAK_MINUTES};

// Minutes since midnight of a typed time, read by the one normalisation rule
// in its final mode; nothing for empty or malformed text.
std::optional<int> time_to_minutes(std::string_view text);

// The text is a decimal number as a person types one ("2", "1.5", ".5", "3e0"):
// no names such as "inf" or "nan", which would poison every sum they reach.
std::optional<double> read_decimal(std::string_view text);

// The teaching hours of a practice lesson, the one rule of the window's sums
// and every document: from its times when both read (minutes / 45, 0 unless the
// end is later), else its stored count (a comma read as a point), else 0.
double practice_hours(std::string_view stored, std::string_view start, std::string_view end);

// HH:MM of a minute count, wrapping past midnight either way (23:30 + 45 gives 00:15).
std::string minutes_to_time(int minutes);

} // namespace rurez
