/*
 * Typed times are run through normalize_value in both of its modes and through live_format, and
 * the results are compared with fixed tables. Each table row pairs one input with its expected
 * results, so a change of rule shows up as a changed row. The failure message quotes the input,
 * which makes blank inputs visible.
 */
#include "time_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using rurez::normalize_value;

namespace {

struct Case {
    std::string input;
    // An empty string and nullopt are different answers here: input without digits gives "", while
    // digits that form no time, such as 2400, give nullopt.
    std::optional<std::string> typing; // non-final mode
    std::optional<std::string> final;
};

// In the live_format table nullopt means "leave the field alone", which covers both 2400 and the
// already correct 08:30.
const std::optional<std::string> invalid = std::nullopt;

} // namespace

TEST(NormalizeValue, TypingAndFinalModes) {
    // Without a separator the last two of three digits are minutes, so 830 is 08:30 and 960 fails
    // on minute 60. A fifth digit is dropped from 12345, but 12:345 is refused because its minutes
    // are explicit.
    const std::vector<Case> cases{
        {"", "", ""},
        {"   ", "", ""},
        {"\t 8 \u00a0", "8", "08:00"},
        {"8", "8", "08:00"},
        {"08", "08", "08:00"},
        {"0", "0", "00:00"},
        {"24", "24", invalid},
        {"830", "08:30", "08:30"},
        {"0830", "08:30", "08:30"},
        {"08:30", "08:30", "08:30"},
        {"8:30", "08:30", "08:30"},
        {"8.30", "08:30", "08:30"},
        {"8-30", "08:30", "08:30"},
        {"8 30", "08:30", "08:30"},
        {"8:5", "08:05", "08:05"},
        {"08:030", "08:30", "08:30"},
        {"0008:30", "08:30", "08:30"},
        {"000000000000000000000008:30", "08:30", "08:30"},
        {"1:2:3", "01:02", "01:02"},
        {"8:", "8", "08:00"},
        {":30", "30", invalid},
        {"2359", "23:59", "23:59"},
        {"0000", "00:00", "00:00"},
        {"2400", invalid, invalid},
        {"0860", invalid, invalid},
        {"960", invalid, invalid},
        {"25:00", invalid, invalid},
        {"12:60", invalid, invalid},
        {"99999999999999999999:00", invalid, invalid},
        {"12345", "12:34", "12:34"},
        {"12:345", invalid, invalid},
        {"8h30", "08:30", "08:30"},
        {"abc", "", ""},
        {"ωρα", "", ""},
        {"::", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(normalize_value(c.input), c.typing) << "typing \"" << c.input << '"';
        EXPECT_EQ(normalize_value(c.input, true), c.final) << "final \"" << c.input << '"';
    }
}

// Rewriting waits while the digits could still grow: 083 is left alone, and 0830 becomes 08:30. A
// separator settles the hour, so 8:3 is rewritten at once.
TEST(LiveFormat, RewritesOnlyUnambiguousInput) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"8", invalid},     {"08", invalid},   {"083", invalid},   {"0830", "08:30"},
        {"8:", "8"},        {"8:3", "08:03"},  {"08:30", invalid}, {"2400", invalid},
        {"12345", "12:34"}, {"8 30", "08:30"}, {"ab", invalid},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(rurez::live_format(text), expected) << '"' << text << '"';
}
