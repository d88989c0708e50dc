// The training types and the licence codes behind them.
#include "training_types.h"

#include <gtest/gtest.h>

#include <string>

using namespace rurez;

// The held categories matter only when a C or D code is requested: C with D1 held gives the
// combined type, while A2 with B held stays a motorcycle type. Held lists may be split by commas,
// semicolons, slashes, spaces or brackets, and each entry is matched as a whole, so AD does not
// count as D. Codes outside the known set, such as T or BE1, give an empty type.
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

// Lower case is raised before filtering, so c1e becomes C1E, and the plus sign of B+E simply drops
// out. Greek letters are removed even when they look Latin, which is why a Greek ΒΕ ends up empty.
TEST(TrainingTypes, CategoryCodeKeepsOnlyLatinCapitalsAndDigits) {
    struct Case {
        std::string text, code;
    } cases[] = {
        {"b", "B"},    {"A 1", "A1"}, {"C1E", "C1E"},      {"c1e", "C1E"},
        {"B+E", "BE"}, {"ΒΕ", ""},    {"Β κατηγορία", ""}, {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(category_code(c.text), c.code) << c.text;
}

// The combined types share the label of their base type: C with D held on day 4 still reads C4. An
// unknown or empty type gives no label whatever the day.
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
        EXPECT_EQ(kind_for_day(c.type, c.day), c.kind) << c.type;
}

TEST(PracticeCategories, ValuesAreGreekWordsWithLatinCodes) {
    // The checks below index up to 12, so a list of another size must stop the test before they
    // run.
    ASSERT_EQ(PRACTICE_CATEGORY_VALUES.size(), 13u);
    // The escape spells out the Greek letter, since a Latin B would look the same on screen and
    // still be a different string.
    EXPECT_STREQ(PRACTICE_CATEGORY_VALUES[0], "ΕΡΑΣΙΤΕΧΝΙΚΗ \u0392") << "Greek capital beta";
    EXPECT_STREQ(PRACTICE_CATEGORY_VALUES[3], "\u039c\u039f\u03a4\u039f A2") << "Latin A";
    EXPECT_STREQ(PRACTICE_CATEGORY_VALUES[12], "ΕΠΑΓΓΕΛΜΑΤΙΚΗ DE");
    for (const char *value : PRACTICE_CATEGORY_VALUES) {
        std::string text = value;
        // The code is whatever follows the last space; with no space, rfind gives npos, adding one
        // wraps to 0, and the whole text is taken.
        std::string code = text.substr(text.rfind(' ') + 1);
        // The B value ends in a Greek beta, which category_code strips, so this check could not
        // hold for it.
        if (text != TRAINING_B) {
            EXPECT_EQ(category_code(code), code) << "ASCII code in " << text;
        }
    }
}

// A recognised requested code wins even over a conflicting theory category: BE beats ΜΟΤΟ. An
// empty or unknown code such as X9 falls back to the theory category, trimmed but otherwise
// unchanged. B and BE share one value, while C1E and D1E keep their own.
TEST(PracticeCategories, InferredFromTheRequestedCodeElseTheTheoryCategory) {
    struct Case {
        std::string requested, theory, practice;
    } cases[] = {
        {"b", "", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"BE", "ΜΟΤΟ", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"C1 E", "", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C1E"},
        {"A2", "", "ΜΟΤΟ A2"},
        {"am", "", "ΜΟΤΟ AM"},
        {"D1E", "", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D1E"},
        {"", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"},
        {"", " ΜΟΤΟ ", "ΜΟΤΟ"},
        {"", "", ""},
        {"\u0392", "ΕΠΕΚΤΑΣΗ ΣΕ C αν έχει D", "ΕΠΕΚΤΑΣΗ ΣΕ C αν έχει D"}, // Greek beta is no code
        {"X9", "ΜΟΤΟ", "ΜΟΤΟ"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(infer_practice_category(c.requested, c.theory), c.practice)
            << c.requested << " / " << c.theory;
}

// Latin letters are matched through their Greek look-alikes, so "moto a" finds the ΜΟΤΟ key. Text
// that fits no family comes back in capitals with its spaces collapsed and its accents kept.
TEST(PracticeCategories, NormalizedToTheFamilyKeyOrTheTidiedText) {
    struct Case {
        std::string value, key;
    } cases[] = {
        {"ΜΟΤΟ A2", "ΜΟΤΟ"},
        {"ΜΟΤΟ AM", "ΜΟΤΟ"},
        {"moto a", "ΜΟΤΟ"},
        {"ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"ΕΡΑΣΙΤΕΧΝΙΚΗ B", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}, // Latin B made Greek
        {"b", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {" \u0392 ", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"ΕΠΑΓΓΕΛΜΑΤΙΚΗ C1E", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"},
        {"ΕΠΑΓΓΕΛΜΑΤΙΚΗ D1", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D"},
        {"ΕΠΕΚΤΑΣΗ ΣΕ D αν έχει C", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"}, // C is tested first
        {"ΕΠΕΚΤΑΣΗ ΣΕ C αν έχει D", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"},
        {"d", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D"},
        {"A2", "\u03912"}, // Greek alpha and 2, not the motorcycle key
        {"BE", "\u0392E"}, // Greek beta and Latin E, not the B key
        {"  άλλη   τιμή ", "ΆΛΛΗ ΤΙΜΉ"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(normalize_category(c.value), c.key) << c.value;
}
