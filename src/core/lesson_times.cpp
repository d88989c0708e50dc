#include "lesson_times.h"

#include "time_rules.h"

#include <cstdio>

namespace rurez {

std::optional<int> time_to_minutes(std::string_view text) {
    std::optional<std::string> normalized = normalize_value(text, true);
    if (!normalized || normalized->size() != 5)
        return std::nullopt;
    const std::string &hhmm = *normalized;
    return ((hhmm[0] - '0') * 10 + (hhmm[1] - '0')) * 60 + (hhmm[3] - '0') * 10 + (hhmm[4] - '0');
}

std::string minutes_to_time(int minutes) {
    minutes %= MINUTES_PER_DAY;
    if (minutes < 0)
        minutes += MINUTES_PER_DAY;
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes / 60, minutes % 60);
    return buffer;
}

} // namespace rurez
