// The tidy rules of the settings dialogs.
#include "settings_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rurez;

// Pins how text typed into the settings dialogs becomes stored JSON and back: entries are trimmed,
// blank lines dropped and repeats reduced to the first. Instructor lines are compared exactly, so
// Κ2 and κ2 both stay, while plates are compared without regard to case, so ιρχ-1234 is dropped as
// a repeat of ΙΡΧ-1234 and its category goes with it.
TEST(SettingsForms, InstructorsAndVehiclesAreTidied) {
    EXPECT_EQ(parse_instructor_lines("  Κ1 / Νίκος \n\n Κ2\r\nΚ1 / Νίκος\nκ2\n"),
              (std::vector<std::string>{"Κ1 / Νίκος", "Κ2", "κ2"}));
    Json vehicles = parse_vehicle_lines("ΙΡΧ-1234 | ΕΡΑΣΙΤΕΧΝΙΚΗ Β\n | ΜΟΤΟ\nιρχ-1234 | ΜΟΤΟ\n"
                                        "ΑΒΓ-1 | a | b\nΧΩΡΙΣ\n");
    EXPECT_EQ(vehicles, Json::parse(R"([
        {"plate": "ΙΡΧ-1234", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"plate": "ΑΒΓ-1", "category": "a | b"},
        {"plate": "ΧΩΡΙΣ", "category": ""}
    ])"));
    // Going back to text, the bar is written only when there is a category, so Ζ, which lacks the
    // key, becomes a bare plate.
    EXPECT_EQ(vehicles_text(Json::parse(R"([
        {"plate": " ΙΡΧ-1 ", "category": " Β "}, {"plate": "", "category": "Χ"}, {"plate": "Ζ"}
    ])")),
              "ΙΡΧ-1 | Β\nΖ");
}

TEST(SettingsForms, SchoolValuesAreTrimmedButKeepInnerLineBreaks) {
    // A value of only whitespace keeps its key with an empty string. The second argument lands
    // under school_stamp_extra, trimmed at its outer ends only.
    Json values = school_values_from_form({{"school_name", "  Σχολή Α  "}, {"school_afm", "\t"}},
                                          "\n  Γραμμή 1\nΓραμμή 2  \n");
    EXPECT_EQ(values, Json::parse(R"({"school_name": "Σχολή Α", "school_afm": "",
                                      "school_stamp_extra": "Γραμμή 1\nΓραμμή 2"})"));
}

TEST(SettingsForms, VehicleLinesOneCaseAtATime) {
    struct Case {
        const char *name, *text, *vehicles;
    } cases[] = {
        {"plate and category trimmed", "  ΙΡΧ-1  |  ΜΟΤΟ A2 ",
         R"([{"plate": "ΙΡΧ-1", "category": "ΜΟΤΟ A2"}])"},
        {"no bar: the plate alone", "ΙΡΧ-1", R"([{"plate": "ΙΡΧ-1", "category": ""}])"},
        {"nothing before the bar", " | ΜΟΤΟ\n|", "[]"},
        {"a second bar stays in the category", "Α|Β|Γ", R"([{"plate": "Α", "category": "Β|Γ"}])"},
        {"the first of two plates differing in case", "abc-1 | Χ\nABC-1 | Ψ\nαβγ\nΑΒΓ",
         R"([{"plate": "abc-1", "category": "Χ"}, {"plate": "αβγ", "category": ""}])"},
        {"blank lines and Windows line ends", "\r\n\t\r\nΖ|\r\n",
         R"([{"plate": "Ζ", "category": ""}])"},
        {"empty text", "", "[]"},
    };
    // Each row is parsed alone, and its name is printed on failure to tell which rule broke.
    for (const Case &c : cases)
        EXPECT_EQ(parse_vehicle_lines(c.text), Json::parse(c.vehicles)) << c.name;
    const Json kept = Json::parse(R"([{"plate": "", "category": "ΜΟΤΟ"}, {"plate": " Κ-1 "}])");
    EXPECT_EQ(parse_vehicle_lines(vehicles_text(kept)),
              Json::parse(R"([{"plate": "Κ-1", "category": ""}])"))
        << "an entry without a plate is left out of the text, so saving drops it";
}

// The settings' lists and the documents' cell lines both break here.
TEST(SettingsForms, SplitLinesAtLineFeeds) {
    // N line feeds give N+1 entries, so empty text yields one empty line. Only the single carriage
    // return right before a line feed is removed; others and trailing spaces stay, leaving any
    // trimming to the caller.
    const struct {
        const char *text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"α", {"α"}},
        {"α\nβ", {"α", "β"}},
        {"α\r\nβ\r\n", {"α", "β", ""}},
        {"\n\n", {"", "", ""}},
        {"α\rβ \r\r\n", {"α\rβ \r", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
}
