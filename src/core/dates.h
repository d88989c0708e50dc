// Calendar dates as the lesson tables write them (dd/mm/yyyy).
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace rurez {

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const CivilDate &) const = default;
};

bool is_real_day(int year, int month, int day);

// Day/month/year with slashes, else year-month-day with hyphens; day and month
// of one or two digits, the year of four; the day must exist. Trims first.
std::optional<CivilDate> _parse_date(std::string_view text);

// dd/mm/yyyy.
std::string format_date(const CivilDate &date);

} // namespace rurez
