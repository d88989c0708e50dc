#include "dates.h"

#include "unicode_text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

namespace rurez {

bool is_real_day(int year, int month, int day) {
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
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
    if (first && read_char(text, pos, separator) && (month = read_digits(text, pos, 1, 2)) &&
        read_char(text, pos, separator) &&
        (last = read_digits(text, pos, year_first ? 1 : 4, year_first ? 2 : 4)))
        return year_first ? CivilDate{*first, *month, *last} : CivilDate{*last, *month, *first};
    pos = start;
    return std::nullopt;
}

std::optional<CivilDate> parse_date(std::string_view text) {
    text = unicode_trim(text);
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

std::tm local_now() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    return tm;
}

CivilDate today() {
    const std::tm tm = local_now();
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

} // namespace rurez
