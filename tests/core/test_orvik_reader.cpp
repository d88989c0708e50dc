// The card's rules on plain text: the line model, labels, licence, protocols,
// training types and the record with its refusals.
#include "card_generator.h"
#include "orvik_reader_steps.h"
#include "training_types.h"

#include <gtest/gtest.h>

#include <unicode/regex.h>

#include <string>
#include <vector>

using namespace rurez;

namespace {

using Lines = std::vector<std::string>;

// Written in capitals, because the title check, unlike the field labels, tells letter case apart.
const std::string kTitle = "ΔΕΛΤΙΟ ΕΚΠΑΙΔΕΥΣΗΣ ΥΠΟΨΗΦΙΟΥ ΟΔΗΓΟΥ";
const std::string kUnrecognised =
    "Το αρχείο δεν αναγνωρίστηκε ως «Δελτίο Εκπαίδευσης Υποψηφίου Οδηγού».";
// The tests compare refusal messages as whole strings, so a change of wording in the reader has to
// be repeated here.
const std::string kInsufficient = "Το PDF αναγνωρίστηκε, αλλά δεν διαβάστηκαν αρκετά πεδία. "
                                  "Ελέγξτε ότι είναι το πρωτότυπο ψηφιακό PDF και όχι "
                                  "εικόνα/σάρωση.";
// Ends in the colon, so a test can append a value for the same line or leave the label bare to
// make the search go on to the next line.
const char *kBlock = "ΚΑΤΗΓΟΡΙΑ/ΑΡΙΘΜ. ΠΡΩΤΟΚΟΛΛΟΥ:";
// This label ends the protocol block: lines after it, even well-formed protocols, are not
// collected.
const char *kStop = "ΓΛΩΣΣΑ ΘΕΩΡΗΤΙΚΗΣ ΕΞΕΤΑΣΗΣ: ΕΛΛΗΝΙΚΑ";

// Puts a newline after the last line too, so text appended to the result starts a line of its own.
std::string join(const Lines &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Turns the outcome into a string, so one EXPECT_EQ covers both acceptance and the exact message.
// An exception of another type is not caught here and fails the test.
std::string refusal(const std::string &text) {
    try {
        parse_orvik_text(text, "/x.pdf");
    } catch (const OrvikReadError &e) {
        return e.what();
    }
    return "(accepted)";
}

} // namespace

// A run of mixed white space, no-break and wide spaces included, becomes one plain space, and the
// ends are trimmed. Text made of nothing else becomes an empty string.
TEST(OrvikLines, CleaningFoldsEveryKindOfWhiteSpace) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"\u00a0 ΕΠΩΝΥΜΟ\t\t:\u2003ΠΑΠΑΣ  ", "ΕΠΩΝΥΜΟ : ΠΑΠΑΣ"},
        {" \x1f\u3000 ", ""},
        {"a\u202fb\u00a0\u00a0c", "a b c"},
        {"x\xff", "x\uFFFD"}, // bad bytes cannot leak into the record's JSON
    };
    for (const Case &c : cases)
        EXPECT_EQ(clean_line(c.in), c.out) << c.in;
}

TEST(OrvikLines, SplitAtEveryLineBreakAndDropEmptyLines) {
    // The unit separator \x1f is white space but no line break, unlike its neighbours \x1c to
    // \x1e, so "m\x1fn" stays one line and cleans to "m n". The order of letters matters: a hex
    // escape swallows the hex digits after it, so the letter following \x1c, \x1d, \x1e or \x1f
    // must lie beyond f.
    std::string text = "a\nb\rc\r\nd\ve\ff\x1cg\x1dh\x1ei\u0085j\u2028k\u2029l\n\n \t\nm\x1fn";
    EXPECT_EQ(card_text_lines(text),
              (Lines{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m n"}));
}

// Text after the label and its colons wins; if there is none, the following lines are tried. A
// lone "_" is skipped as a blank field, while "__" counts as a value. The patterns are anchored at
// the line start and need the colon, which keeps "ΟΝΟΜΑ ΠΑΤΕΡΑ:" from being taken for "ΟΝΟΜΑ:".
TEST(OrvikLabels, ValueOnTheLineOrOnTheNext) {
    struct Case {
        const char *pattern;
        Lines lines;
        std::string value;
    } cases[] = {
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ: ΠΑΠΑΣ"}, "ΠΑΠΑΣ"},
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ:", "ΠΑΠΑΣ"}, "ΠΑΠΑΣ"},
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ:", "_", "_", "ΠΑΠΑΣ"}, "ΠΑΠΑΣ"},
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ:", "__"}, "__"},
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ:::ΠΑΠΑΣ"}, "ΠΑΠΑΣ"},
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ : : ΠΑΠΑΣ"}, "ΠΑΠΑΣ"},
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ: ΠΑΠΑΣ: ΝΙΚΟΣ"}, "ΠΑΠΑΣ: ΝΙΚΟΣ"},
        // No list of labels stops the search: the next label's whole line is the value.
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ:", "ΟΝΟΜΑ: ΝΙΚΟΣ"}, "ΟΝΟΜΑ: ΝΙΚΟΣ"},
        // Only the first occurrence counts.
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ: Α", "ΕΠΩΝΥΜΟ: Β"}, "Α"},
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ:", "_", "ΕΠΩΝΥΜΟ: Β"}, "ΕΠΩΝΥΜΟ: Β"},
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ:", "_"}, ""},
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΕΠΩΝΥΜΟ ΠΑΠΑΣ"}, ""},
        {"^ΕΠΩΝΥΜΟ\\s*:", {"ΤΟ ΕΠΩΝΥΜΟ: ΠΑΠΑΣ"}, ""},
        {"^ΟΝΟΜΑ\\s*:", {"ΟΝΟΜΑ ΠΑΤΕΡΑ: ΓΙΩΡΓΟΣ", "ΟΝΟΜΑ: ΝΙΚΟΣ"}, "ΝΙΚΟΣ"},
        {"^ΤΑΥΤΟΠΟΙΗΣΗΣ\\s*:", {"ΑΡ. ΕΓΓΡΑΦΟΥ ΤΑΥΤΟΠΟΙΗΣΗΣ: Χ", "ΤΑΥΤΟΠΟΙΗΣΗΣ: ΑΚ 1"}, "ΑΚ 1"},
        // Case folds for Greek and Latin, accents stay distinct.
        {"^ΗΜ/ΝΙΑ\\s+ΓΕΝΝΗΣΗΣ\\s*:", {"ημ/νια γεννησης: 1/1/2000"}, "1/1/2000"},
        {"^Ημερομηνία\\s+δημιουργίας\\s*:", {"ΗΜΕΡΟΜΗΝΊΑ ΔΗΜΙΟΥΡΓΊΑΣ: 1"}, "1"},
        {"^Ημερομηνία\\s+δημιουργίας\\s*:", {"ημερομηνια δημιουργιας: 1"}, ""},
        {"^Κωδικός\\s+εγγράφου\\s*:", {"ΚΩΔΙΚΌΣ ΕΓΓΡΆΦΟΥ:", "AB-12"}, "AB-12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inline_or_next(c.lines, LabelPattern(c.pattern)), c.value)
            << c.pattern << " / " << c.lines.front();
}

// The three fields are also the least that passes the sufficiency check, so a label that fails to
// match here makes the parse throw rather than leave one value empty.
TEST(OrvikLabels, OddWhiteSpaceInsideLabelsOfARealText) {
    std::string text = kTitle + "\nεπωνυμο\u00a0\t :  ΠΑΠΑΣ\nΟΝΟΜΑ\t:\nΝΙΚΟΣ\n"
                                "ΗΜ/ΝΙΑ  \u00a0ΛΗΞΗΣ:10/01/2026\n";
    OrvikData data = parse_orvik_text(text, "/x.pdf");
    EXPECT_EQ(data.last_name, "ΠΑΠΑΣ");
    EXPECT_EQ(data.first_name, "ΝΙΚΟΣ");
    EXPECT_EQ(data.expiry_date, "10/01/2026");
}

// The last bracketed group at the end of the field holds the categories, and something must stand
// before it: "123 [B] [A1]" gives "123 [B]" and "A1", but "[B, A1]" alone stays whole as the
// number. An empty group or text after the closing bracket also leaves the field unsplit.
TEST(OrvikLicence, NumberAndBracketedCategories) {
    struct Case {
        std::string field, number, categories;
    } cases[] = {
        {"123456 [B, A1]", "123456", "B, A1"},
        {"123456[B]", "123456", "B"},
        {"  123 \u00a0 [ B ]  ", "123", "B"},
        {"123 [B] [A1]", "123 [B]", "A1"},
        {"12 [[B]", "12", "B"},
        {"123456", "123456", ""},
        {"123456 []", "123456 []", ""},
        {"[B, A1]", "[B, A1]", ""},
        {"123 [B] x", "123 [B] x", ""},
        {"1 [B]]", "1 [B]]", ""},
        {"", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(split_licence(c.field), std::make_pair(c.number, c.categories)) << c.field;
}

// The licence split is hand-written for linear time; it must agree with the
// regular expression it stands for on every short text over the telling letters.
TEST(OrvikLicence, AgreesWithTheRegularExpressionExhaustively) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse_error;
    std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(u"(.+?)\\s*(\\[[^\\]]+\\])\\s*$", 0, parse_error, status));
    ASSERT_TRUE(U_SUCCESS(status));
    std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(status));
    // One character for each role in the pattern: digit, space, opening and closing bracket,
    // category letter.
    const std::string letters = "1 []B";
    int compared = 0;
    for (int length = 0; length <= 7; ++length) {
        // Works as an odometer in base 5: each element is an index into letters, and the first
        // position turns fastest.
        std::vector<int> digits(static_cast<std::size_t>(length), 0);
        while (true) {
            std::string field;
            for (int d : digits)
                field += letters[static_cast<std::size_t>(d)];
            // The expression runs on cleaned text while split_licence gets the raw field, so the
            // comparison also covers the cleaning inside the split.
            std::string cleaned = clean_line(field);
            // The matcher keeps a reference to this string instead of copying it, so it must live
            // until the groups have been read.
            icu::UnicodeString u = icu::UnicodeString::fromUTF8(cleaned);
            m->reset(u);
            // Without a match the whole cleaned field is the number and there are no categories.
            std::pair<std::string, std::string> expected{cleaned, ""};
            // lookingAt ties the match to the start only; the $ in the pattern ties it to the end.
            if (m->lookingAt(status)) {
                std::string number, group;
                m->group(1, status).toUTF8String(number);
                m->group(2, status).toUTF8String(group);
                // Brackets and spaces are stripped from both ends of the group, so "[ B ]" gives
                // "B". A group such as "[[]" matches the pattern but holds nothing else, which is
                // the npos case below.
                std::size_t b = group.find_first_not_of("[] ");
                std::size_t e = group.find_last_not_of("[] ");
                expected = {clean_line(number),
                            b == std::string::npos ? "" : group.substr(b, e - b + 1)};
            }
            // An assertion that stops at the first mismatch, since one mistake could otherwise
            // print thousands of failures. The quotes make leading and trailing spaces visible.
            ASSERT_EQ(split_licence(field), expected) << "'" << field << "'";
            ++compared;
            std::size_t i = 0;
            // Adds one with carry: indices {4, 0} become {0, 1}. After {4, 4} the carry runs off
            // the end, i equals the size and this length is finished. For length 0 that happens at
            // once, after the empty field has been compared.
            while (i < digits.size() && ++digits[i] == static_cast<int>(letters.size()))
                digits[i++] = 0;
            if (i == digits.size())
                break;
        }
    }
    // Lengths 0 to 7 over five letters give 1 + 5 + 25 + ... + 78125 = 97656 texts; the bound
    // catches a loop that ends early.
    EXPECT_GT(compared, 90000);
}

// The number is at most ten digits, a slash and a four-digit year, found anywhere in the line:
// "12345678901/2025" loses its first digit, and the date "12/03/2024" yields "03/2024". Categories
// come out in capitals. One that is part of a longer word, as in "XB", is not taken.
TEST(OrvikProtocol, SplitMainAndFallbackForms) {
    struct Case {
        std::string line, number, category;
    } cases[] = {
        {"12345/2025 - B", "12345/2025", "B"},
        {"ΑΡ. ΠΡΩΤΟΚ.: 12345/2025 - b", "12345/2025", "B"},
        {"αρ πρωτοκ:12345/2025-c1e", "12345/2025", "C1E"},
        {"12345/2025 -B+E", "12345/2025", "B+E"},
        {"12345/2025 - ΒΕ", "12345/2025", "ΒΕ"},
        {"12345/2025 - β", "12345/2025", "Β"},
        {"12345678901/2025 - B", "2345678901/2025", "B"},
        {"1234/20255 - B", "1234/2025", "B"},
        // Fallback: no hyphen, or a dash that is not a hyphen.
        {"12345/2025 B", "12345/2025", "B"},
        {"12345/2025 \u2013 c1e ", "12345/2025", "C1E"},
        {"12345/2025 XB", "12345/2025", ""},
        {"12345/2025 - ", "12345/2025", ""},
        {"ΚΑΤΗΓΟΡΙΑ D1", "", "D1"},
        {"B", "", ""},
        {"12/03/2024", "03/2024", ""},
        {"", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(split_protocol(c.line), std::make_pair(c.number, c.category)) << c.line;
}

TEST(OrvikProtocol, BlockOfProtocolLines) {
    struct Case {
        const char *name;
        Lines lines;
        // Categories already held, which affect the inferred type: a C protocol with D held gives
        // TRAINING_C_WITH_D.
        std::string held;
        // Accepted lines as written, joined by newlines. Entries merge only when number and
        // category both repeat, so 1/2025 with B and then with A stays two entries.
        std::string raw;
        std::vector<ProtocolEntry> entries;
    } cases[] = {
        {"two protocols, then the stop label",
         {std::string(kBlock) + " 1/2025 - B", "2/2025 - A1", kStop, "3/2025 - C"},
         "",
         "1/2025 - B\n2/2025 - A1",
         {{"1/2025", "B", "1/2025 - B", TRAINING_B},
          {"2/2025", "A1", "2/2025 - A1", TRAINING_MOTO}}},
        {"empty label line; lines without a number are skipped",
         {"κατηγορια/αριθμ πρωτοκολλου:", "(συνέχεια)", "_", "1/2025 - b", "ΑΙΤΗΣΗ", "2/2025 - C",
          kStop},
         "D",
         "1/2025 - b\n2/2025 - C",
         {{"1/2025", "B", "1/2025 - b", TRAINING_B},
          {"2/2025", "C", "2/2025 - C", TRAINING_C_WITH_D}}},
        {"the same protocol twice gives one entry, raw text keeps both",
         {std::string(kBlock) + " 1/2025 - B", "1/2025 - B", "1/2025 - A", kStop},
         "",
         "1/2025 - B\n1/2025 - B\n1/2025 - A",
         {{"1/2025", "B", "1/2025 - B", TRAINING_B}, {"1/2025", "A", "1/2025 - A", TRAINING_MOTO}}},
        {"without the stop label a later date becomes an entry",
         {std::string(kBlock) + " 1/2025 - B", "Ημερομηνία δημιουργίας: 15/01/2025 10:32"},
         "",
         "1/2025 - B\nΗμερομηνία δημιουργίας: 15/01/2025 10:32",
         {{"1/2025", "B", "1/2025 - B", TRAINING_B},
          {"01/2025", "", "Ημερομηνία δημιουργίας: 15/01/2025 10:32", ""}}},
        {"a part with neither number nor category stays raw only",
         {std::string(kBlock) + " : B", "1/2025 - A", kStop},
         "",
         "B\n1/2025 - A",
         {{"1/2025", "A", "1/2025 - A", TRAINING_MOTO}}},
        {"no block label", {"1/2025 - B", kStop}, "", "", {}},
    };
    for (const Case &c : cases) {
        auto [raw, entries] = extract_protocol_entries(c.lines, c.held);
        EXPECT_EQ(raw, c.raw) << c.name;
        EXPECT_EQ(entries, c.entries) << c.name;
    }
}

TEST(OrvikRecord, SampleCardGivesEveryFieldInOrder) {
    OrvikData data = parse_orvik_text(join(rurez::testing::sample_card_lines()), "/cards/a.pdf");
    // Both sides are dumped as indented text, so a failure shows the lines that differ.
    EXPECT_EQ(data.to_dict().dump(2), rurez::testing::sample_card_dict("/cards/a.pdf").dump(2));
}

TEST(OrvikRecord, ToDictIsAnIndependentCopy) {
    OrvikData data = parse_orvik_text(join(rurez::testing::sample_card_lines()), "/a.pdf");
    Json dict = data.to_dict();
    dict["protocol_entries"][0]["protocol_number"] = "changed";
    EXPECT_EQ(data.protocol_entries[0].protocol_number, "12345/2025");
}

TEST(OrvikRecord, FallbackProtocolLookup) {
    struct Case {
        const char *name;
        Lines lines;
        std::string raw, number, category, type;
        std::size_t entries;
    } cases[] = {
        // The next line is taken whole, and still counts for the sufficiency test.
        {"theory-language line right after the empty label",
         {kTitle, "ΕΠΩΝΥΜΟ: Α", "ΟΝΟΜΑ: Β", kBlock, kStop},
         kStop,
         "",
         "",
         "",
         0},
        {"a category without a number",
         {kTitle, "ΕΠΩΝΥΜΟ: Α", "ΟΝΟΜΑ: Β", kBlock, "ΚΑΤΗΓΟΡΙΑ B", kStop},
         "ΚΑΤΗΓΟΡΙΑ B",
         "",
         "B",
         TRAINING_B,
         1},
    };
    for (const Case &c : cases) {
        OrvikData data = parse_orvik_text(join(c.lines), "/x.pdf");
        EXPECT_EQ(data.protocol_raw, c.raw) << c.name;
        EXPECT_EQ(data.protocol_number, c.number) << c.name;
        EXPECT_EQ(data.requested_category, c.category) << c.name;
        EXPECT_EQ(data.inferred_training_type, c.type) << c.name;
        // Must stop the test on a wrong count, because entry 0 is read next.
        ASSERT_EQ(data.protocol_entries.size(), c.entries) << c.name;
        if (c.entries) {
            // The single entry has to repeat the record's own number, category, raw text and type.
            EXPECT_EQ(data.protocol_entries[0],
                      (ProtocolEntry{c.number, c.category, c.raw, c.type}));
        }
    }
}

TEST(OrvikRecord, TitleMustStandWhole) {
    // Supplies three essentials, so a refusal in this test can come only from the title.
    std::string fields = "ΕΠΩΝΥΜΟ: Α\nΟΝΟΜΑ: Β\nΗΜ/ΝΙΑ ΛΗΞΗΣ: 1\n";
    struct Case {
        std::string title;
        bool recognised;
    } cases[] = {
        {kTitle, true},
        {"ΕΝΤΥΠΟ: " + kTitle + " (ΔΕΕ)", true},
        {"ΔΕΛΤΙΟ  \u00a0ΕΚΠΑΙΔΕΥΣΗΣ ΥΠΟΨΗΦΙΟΥ\tΟΔΗΓΟΥ", true},
        {"", false},
        {"ΔΕΛΤΙΟ ΕΚΠΑΙΔΕΥΣΗΣ\nΥΠΟΨΗΦΙΟΥ ΟΔΗΓΟΥ", false},
        {"Δελτίο Εκπαίδευσης Υποψηφίου Οδηγού", false},
        {"δελτιο εκπαιδευσης υποψηφιου οδηγου", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusal(c.title + "\n" + fields), c.recognised ? "(accepted)" : kUnrecognised)
            << c.title;
}

// Three of surname, given name, expiry date and protocol suffice; every
// combination of the four is tried.
TEST(OrvikRecord, SufficiencyNeedsThreeOfFourEssentials) {
    const Lines essentials = {"ΕΠΩΝΥΜΟ: Α", "ΟΝΟΜΑ: Β", "ΗΜ/ΝΙΑ ΛΗΞΗΣ: 1/1/2030",
                              std::string(kBlock) + " 1/2025 - B"};
    // Each bit of mask switches on one essential: mask 7 has surname, given name and expiry date
    // and is accepted, mask 3 has two and is refused. Five of the sixteen masks pass.
    for (int mask = 0; mask < 16; ++mask) {
        // The tax number and father's name are present in every run to show that they do not count
        // towards the three.
        Lines lines = {kTitle, "ΑΦΜ: 1", "ΟΝΟΜΑ ΠΑΤΕΡΑ: Γ"};
        int present = 0;
        for (int i = 0; i < 4; ++i) {
            if (mask & (1 << i)) {
                lines.push_back(essentials[static_cast<std::size_t>(i)]);
                ++present;
            }
        }
        EXPECT_EQ(refusal(join(lines)), present >= 3 ? "(accepted)" : kInsufficient)
            << "mask " << mask;
    }
}

TEST(OrvikRecord, TitleIsCheckedBeforeSufficiency) {
    // This text fails both checks, so the message shows which one ran first.
    EXPECT_EQ(refusal("ΑΦΜ: 1\n"), kUnrecognised);
    EXPECT_EQ(refusal(kTitle + "\nΑΦΜ: 1\n"), kInsufficient);
}
