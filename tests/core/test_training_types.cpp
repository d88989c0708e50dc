// The training types and the licence codes behind them.
#include "training_types.h"

#include <gtest/gtest.h>

#include <string>

using namespace rurez;

TEST(TrainingTypes, InferredFromRequestedCodeAndHeldCategories) {
    struct Case {
        std::string requested, held, type;
    } cases[] = {
        {"A", "", TRAINING_MOTO},
        {"am", "", TRAINING_MOTO},
        {"A2", "B", TRAINING_MOTO},
        {"B", "", TRAINING_B},
        {"BE", "", TRAINING_B},
        {"B+E", "", TRAINING_B},
        {"C", "D1", TRAINING_C_WITH_D},
        {"ce", "[B; d]", TRAINING_C_WITH_D},
        {"C1", "B/D", TRAINING_C_WITH_D},
        {"C1E", "B, AD", TRAINING_C},
        {"C", "", TRAINING_C},
        {"D", "B", TRAINING_D},
        {"D1E", "[C1E]", TRAINING_D_WITH_C},
        {"DE", "b,,c", TRAINING_D_WITH_C},
        {"D", "[A1] [B]", TRAINING_D},
        {"", "", ""},
        {"ΒΕ", "", ""},
        {"T", "", ""},
        {"BE1", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(infer_training_type(c.requested, c.held), c.type)
            << c.requested << " / " << c.held;
}

TEST(TrainingTypes, CategoryCodeKeepsOnlyLatinCapitalsAndDigits) {
    struct Case {
        std::string text, code;
    } cases[] = {
        {"b", "B"},   {"A 1", "A1"}, {"C1E", "C1E"}, {"c1e", "C1E"},
        {"B+E", "BE"}, {"ΒΕ", ""},     {"Β κατηγορία", ""}, {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(_category_code(c.text), c.code) << c.text;
}

TEST(TrainingTypes, KindForDayByTrainingType) {
    struct Case {
        std::string type;
        int day;
        std::string kind;
    } cases[] = {
        {TRAINING_B, 1, "ΚΟΚ 1"},
        {TRAINING_MOTO, 3, "ΜΟΤΟ 3"},
        {TRAINING_C, 2, "ΕΠΑΓΓ. C2"},
        {TRAINING_C_WITH_D, 4, "ΕΠΑΓΓ. C4"},
        {TRAINING_D, 1, "ΕΠΑΓΓ. D1"},
        {TRAINING_D_WITH_C, 5, "ΕΠΑΓΓ. D5"},
        {"ΑΛΛΟ", 1, ""},
        {"", 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(_kind_for_day(c.type, c.day), c.kind) << c.type;
}
