// The tidy rules of the settings dialogs.
#include "settings_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rurez;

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
    EXPECT_EQ(vehicles_text(Json::parse(R"([
        {"plate": " ΙΡΧ-1 ", "category": " Β "}, {"plate": "", "category": "Χ"}, {"plate": "Ζ"}
    ])")),
              "ΙΡΧ-1 | Β\nΖ");
}

TEST(SettingsForms, SchoolValuesAreTrimmedButKeepInnerLineBreaks) {
    Json values = school_values_from_form({{"school_name", "  Σχολή Α  "}, {"school_afm", "\t"}},
                                          "\n  Γραμμή 1\nΓραμμή 2  \n");
    EXPECT_EQ(values, Json::parse(R"({"school_name": "Σχολή Α", "school_afm": "",
                                      "school_stamp_extra": "Γραμμή 1\nΓραμμή 2"})"));
}

