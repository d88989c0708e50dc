/*
 * Converts dates between text, year-month-day fields and a running count of days. Parsing is
 * layered: the small readers advance a shared position, read_date_fields combines them and puts
 * the position back on failure, and parse_date adds the tests for the whole text and a real day.
 * Arithmetic goes through the day count, where adding days or finding a weekday is plain integer
 * work, and civil_from_days turns the result back into fields.
 */
#include "dates.h"

#include "unicode_text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

namespace rurez {

bool is_real_day(int year, int month, int day) {
    // The month must be in range before it indexes the table below.
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: February has 29 days in 2000 but 28 in
    // 1900.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int length = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= length;
}

std::optional<int> read_digits(std::string_view text, std::size_t &pos, std::size_t min_count,
                               std::size_t max_count) {
    constexpr int saturated = 9'999'999;
    std::size_t start = pos;
    std::size_t end = pos;
    int value = 0;
    while (end < text.size() && end - start < max_count && text[end] >= '0' && text[end] <= '9') {
        // Capping at each step keeps the next multiplication below 100 million, so a long run of
        // digits cannot overflow an int.
        value = std::min(saturated, value * 10 + (text[end] - '0'));
        ++end;
    }
    if (end - start < min_count)
        return std::nullopt;
    pos = end;
    return value;
}

bool read_char(std::string_view text, std::size_t &pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

std::optional<CivilDate> read_date_fields(std::string_view text, std::size_t &pos, char separator,
                                          bool year_first) {
    const std::size_t start = pos;
    std::optional<int> first = read_digits(text, pos, year_first ? 4 : 1, year_first ? 4 : 2);
    std::optional<int> month;
    std::optional<int> last;
    // The short-circuit order matters: each read starts where the previous one stopped, and none
    // runs after a failure.
    if (first && read_char(text, pos, separator) && (month = read_digits(text, pos, 1, 2)) &&
        read_char(text, pos, separator) &&
        (last = read_digits(text, pos, year_first ? 1 : 4, year_first ? 2 : 4)))
        return year_first ? CivilDate{*first, *month, *last} : CivilDate{*last, *month, *first};
    pos = start;
    return std::nullopt;
}

std::optional<CivilDate> parse_date(std::string_view text) {
    text = unicode_trim(text);
    // Each form starts again from position 0. For "2026-03-16" the slash form reads "20", finds no
    // slash and fails, then the hyphen form reads it whole.
    for (auto [separator, year_first] : {std::pair{'/', false}, std::pair{'-', true}}) {
        std::size_t pos = 0;
        std::optional<CivilDate> d = read_date_fields(text, pos, separator, year_first);
        if (d && pos == text.size() && is_real_day(d->year, d->month, d->day))
            return d;
    }
    return std::nullopt;
}

std::string format_date(const CivilDate &date) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", date.day, date.month, date.year);
    return buffer;
}

// The proleptic Gregorian calendar counted in eras of 400 years, which repeat exactly.
long days_from_civil(const CivilDate &date) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    const long year = date.year - (date.month <= 2 ? 1 : 0);
    // Integer division rounds toward zero; subtracting 399 first makes negative years round down,
    // so year -1 lands in era -1.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long year_of_era = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0 for March, 31 for
    // April, 61 for May.
    const long day_of_year =
        (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era has 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970,
    // which therefore counts as 0.
    return era * 146097 + day_of_era - 719468;
}

CivilDate civil_from_days(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long day_of_era = days - era * 146097;
    // The corrections remove the leap days before dividing by 365. On an era's last day, 146096,
    // they leave 145999 and so year 399; without the final term it would be 400, outside the era.
    const long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long shifted_month = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    const int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

CivilDate add_days(const CivilDate &date, long days) {
    return civil_from_days(days_from_civil(date) + days);
}

int iso_weekday(const CivilDate &date) {
    // 1 January 1970 was a Thursday.
    const long days = days_from_civil(date);
    // The remainder is negative for days before 1970, hence the added 7; the 3 places day 0 on
    // Thursday. Day -1 gives 2, so the function returns 3, Wednesday.
    const long from_monday = ((days % 7) + 7 + 3) % 7;
    return static_cast<int>(from_monday) + 1;
}

std::tm local_now() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    // The two platform functions take their arguments in opposite order; both fill the caller's
    // struct instead of a shared static one.
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    return tm;
}

CivilDate today() {
    const std::tm tm = local_now();
    // The C struct counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

} // namespace rurez
