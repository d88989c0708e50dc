// Clock times of lessons and the day's schedule.
#include "lesson_times.h"

#include <gtest/gtest.h>

using namespace rurez;

TEST(LessonTimes, TypedTimesToMinutesAndBack) {
    // Without a separator the last two digits are the minutes, so "800" is 8 * 60 + 0 = 480, while
    // a lone "8" is a whole hour.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"0800", 480},
        {"800", 480},
        {"8:00", 480},
        {"8.00", 480},
        {"8", 480},
        {"23:59", 1439},
        {"00:00", 0},
        {"", std::nullopt},
        {"24:00", std::nullopt},
        {"abc", std::nullopt},
        {"8:60", std::nullopt},
    };
    for (const auto &[text, minutes] : cases)
        EXPECT_EQ(time_to_minutes(text), minutes) << text;
    EXPECT_EQ(minutes_to_time(480), "08:00");
    // 1410 + 45 = 1455, which is 15 minutes past the 1440 of a full day. Negative input wraps the
    // other way: -15 becomes 1425, or 23:45.
    EXPECT_EQ(minutes_to_time(23 * 60 + 30 + LESSON_MINUTES), "00:15") << "wraps past midnight";
    EXPECT_EQ(minutes_to_time(-15), "23:45");
}

TEST(LessonTimes, FourLessonDayFromEight) {
    std::vector<std::string> starts;
    starts.reserve(THEORY_DAY_OFFSETS.size());
    // The offsets come out as 0, 45, 105 and 150 minutes, leaving a 15-minute break after the
    // second lesson.
    for (int offset : THEORY_DAY_OFFSETS)
        starts.push_back(minutes_to_time(8 * 60 + offset));
    EXPECT_EQ(starts, (std::vector<std::string>{"08:00", "08:45", "09:45", "10:30"}));
    EXPECT_EQ(minutes_to_time(8 * 60 + THEORY_DAY_OFFSETS.back() + LESSON_MINUTES), "11:15");
}
