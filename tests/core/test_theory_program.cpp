// The theory program record.
#include "theory_program.h"

#include "project_document.h"

#include <gtest/gtest.h>

using namespace rurez;

// The index counts from zero and the label from one. Protocol and requested category come first,
// joined by a dash only if both are present; the training type is used when both are empty, and a
// fixed text when that is empty too.
TEST(TheoryPrograms, Labels) {
    EXPECT_EQ(program_label(new_theory_program(), 0), "Πρόγραμμα 1: Χωρίς πρωτόκολλο");
    EXPECT_EQ(program_label(new_theory_program("", "", "", "ΜΟΤΟ"), 1), "Πρόγραμμα 2: ΜΟΤΟ");
    EXPECT_EQ(program_label(new_theory_program(" 123/2024 ", "B", "", "ΜΟΤΟ"), 0),
              "Πρόγραμμα 1: 123/2024 - B");
    EXPECT_EQ(program_label(new_theory_program("", "A1"), 2), "Πρόγραμμα 3: A1");
}

TEST(TheoryPrograms, RecordsAreTidiedAndCardEntriesTakeTheInferredTypeOnlyWhenTheirOwnIsMissing) {
    const TheoryProgram program = new_theory_program(" 1/2024 ", "B ", "", " ΜΟΤΟ", "  ");
    EXPECT_EQ(theory_program_record(program).dump(),
              R"({"protocol_number":"1/2024","requested_category":"B",)"
              R"("protocol_raw":"","training_category":"ΜΟΤΟ",)"
              R"("default_instructor":"","lessons":[]})");
    // Only an absent training_category lets the inferred type in. A key that is present but empty
    // or null counts as an answer, so the result stays empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"inferred_training_type": "ΜΟΤΟ"})", "ΜΟΤΟ"},
        {R"({"training_category": "", "inferred_training_type": "ΜΟΤΟ"})", ""},
        {R"({"training_category": null, "inferred_training_type": "ΜΟΤΟ"})", ""},
        {R"({"training_category": " ΕΡΑΣΙΤΕΧΝΙΚΗ Β "})", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
    };
    for (const auto &[record, training] : cases)
        EXPECT_EQ(program_of_card_entry(Json::parse(record)).training_category, training) << record;
    // With no protocol number the category stands alone, without the dash.
    EXPECT_EQ(protocol_details(new_theory_program("", "A")), "A");
}
