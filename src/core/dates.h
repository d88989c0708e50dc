// Calendar dates as the lesson tables write them (dd/mm/yyyy).
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace rurez {

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    // Spelled out rather than defaulted with <=>: Qt's moc reads this header
    // through the window classes and cannot parse <compare>.
    bool operator==(const CivilDate &other) const {
        return year == other.year && month == other.month && day == other.day;
    }
    bool operator<(const CivilDate &other) const {
        if (year != other.year)
            return year < other.year;
        if (month != other.month)
            return month < other.month;
        return day < other.day;
    }
};

bool is_real_day(int year, int month, int day);

// Reads `min_count` to `max_count` ASCII digits at `pos` and moves past them.
// The value saturates at 9,999,999, so a long run stays out of every range
// while leading zeros still read right. Nothing, `pos` unmoved, when fewer
// than `min_count` digits stand there.
std::optional<int> read_digits(std::string_view text, std::size_t &pos, std::size_t min_count = 1,
                               std::size_t max_count = std::string_view::npos);

// Moves past `c` when it stands at `pos`.
bool read_char(std::string_view text, std::size_t &pos, char c);

// Reads a date's three numbers at `pos`, split by `separator`: day and month
// of one or two digits, the year of four, the year first when `year_first`.
// Moves past them; whether the day exists is the caller's test.
std::optional<CivilDate> read_date_fields(std::string_view text, std::size_t &pos, char separator,
                                          bool year_first);

// Day/month/year with slashes, else year-month-day with hyphens; day and month
// of one or two digits, the year of four; the day must exist. Trims first.
std::optional<CivilDate> parse_date(std::string_view text);

// dd/mm/yyyy.
std::string format_date(const CivilDate &date);

// Days since 1 January 1970 (negative before), and back.
long days_from_civil(const CivilDate &date);
CivilDate civil_from_days(long days);
CivilDate add_days(const CivilDate &date, long days);
// 1 Monday … 7 Sunday.
int iso_weekday(const CivilDate &date);

// The local clock's reading now, and the local calendar day.
std::tm local_now();
CivilDate today();

} // namespace rurez
