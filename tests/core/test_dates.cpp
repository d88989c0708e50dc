// Calendar dates as the lesson tables write them.
#include "dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace rurez;

// Slashes mean day first and dashes mean year first, so "05/03/2025" and "2025-03-05" both give 5
// March 2025. The day is checked against the month's real length: 29 February passes in 2024 and
// fails in 2025.
TEST(Dates, ParseDate) {
    const std::vector<std::pair<std::string, std::optional<CivilDate>>> cases = {
        {"05/03/2025", CivilDate{2025, 3, 5}},
        {" 5/3/2025 ", CivilDate{2025, 3, 5}},
        {"2025-03-05", CivilDate{2025, 3, 5}},
        {"29/02/2024", CivilDate{2024, 2, 29}},
        {"29/02/2025", std::nullopt},
        {"31/04/2025", std::nullopt},
        {"5/3/25", std::nullopt},
        {"05-03-2025", std::nullopt},
        {"", std::nullopt},
        {"005/03/2025", std::nullopt},
        {"05/03/2025x", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(parse_date(text), expected) << text;
    EXPECT_EQ(format_date({2025, 3, 5}), "05/03/2025");
}

TEST(Dates, ReadDigitsTakesOnlyWhatItMayAndSaturates) {
    struct Case {
        std::string text;
        std::size_t min, max;
        std::optional<int> value;
        std::size_t end;
    } cases[] = {
        {"12/3", 1, 2, 12, 2},
        {"123", 1, 2, 12, 2},
        {"x1", 1, 2, std::nullopt, 0},
        {"1", 4, 4, std::nullopt, 0},
        {"0000000008", 1, std::string_view::npos, 8, 10},
        {"99999999999", 1, std::string_view::npos, 9'999'999, 11},
    };
    // pos goes in as the start and comes out after the last digit taken. Below the minimum nothing
    // is consumed: "1" with a minimum of 4 leaves pos at 0. Eleven nines are all consumed,
    // although the value stops at 9,999,999.
    for (const Case &c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(read_digits(c.text, pos, c.min, c.max), c.value) << c.text;
        EXPECT_EQ(pos, c.end) << c.text;
    }
}
