/*
 * Pins down how parse_json() accepts and refuses text: at most 100 nested containers and 10,000
 * names in one object, and otherwise the result and the errors of Json::parse. Small generators
 * build texts that sit exactly at a limit or one past it, and a recursive comparison checks that
 * both parsers give the same document down to the number types. Where a text has two faults, the
 * earlier one has to be reported. A last table covers the file name suffix test, which ignores
 * case for ASCII letters only.
 */
#include "records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rurez;

namespace {

// nested_arrays(3) gives "[[[]]]", the innermost array being empty. The depth must not be
// negative, since it is cast to an unsigned size.
std::string nested_arrays(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Objects and arrays taking turns, `depth` containers in all.
std::string nested_mixed(int depth) {
    // Closers go in at the front so that they come out in reverse order of the openers. Even
    // levels are objects: nested_mixed(3) gives {"a": [{"a": 1}]}.
    std::string open, close;
    for (int level = 0; level < depth; ++level) {
        if (level % 2 == 0) {
            open += R"({"a": )";
            close.insert(0, "}");
        } else {
            open += "[";
            close.insert(0, "]");
        }
    }
    return open + "1" + close;
}

// The names k0, k1 and so on are distinct, so the number of names and the number of members kept
// are the same.
std::string object_with_members(std::size_t members) {
    std::string text = "{";
    for (std::size_t i = 0; i < members; ++i)
        text += (i == 0 ? "" : ",") + ("\"k" + std::to_string(i) + "\": 0");
    return text + "}";
}

// Returns the members without braces, which the caller adds. The first one is written before the
// loop, so times must be at least 1.
std::string repeated_member(std::size_t times) {
    std::string text = "\"a\": 0";
    for (std::size_t i = 1; i < times; ++i)
        text += ", \"a\": 0";
    return text;
}

// The same value and, all the way down, the same types (1 and 1.0 compare equal).
void expect_same_document(const Json &a, const Json &b, const std::string &where) {
    // The ASSERT macros leave only the current call, so a caller higher up goes on with its next
    // member. Equal sizes, checked here, keep the paired iterators below from running past the end
    // of a.
    ASSERT_EQ(a.type(), b.type()) << where;
    ASSERT_EQ(a.size(), b.size()) << where;
    if (a.is_object()) {
        auto x = a.begin();
        for (auto y = b.begin(); y != b.end(); ++x, ++y) {
            ASSERT_EQ(x.key(), y.key()) << where;
            expect_same_document(*x, *y, where + "/" + x.key());
        }
    } else if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            expect_same_document(a[i], b[i], where + "/" + std::to_string(i));
    } else {
        EXPECT_EQ(a, b) << where;
    }
}

std::string array_of_ones(std::size_t elements) {
    std::string text = "[1";
    for (std::size_t i = 1; i < elements; ++i)
        text += ",1";
    return text + "]";
}

} // namespace

TEST(ParseJson, DepthAndMemberLimits) {
    struct Case {
        const char *name;
        std::string text;
        bool accepted;
    };
    // The limits are tried from both sides. For the 10,000 members, substr(1) cuts the opening
    // brace off an object of 9,999 so that "inner" can be put in front: 1 + 9,999.
    const std::vector<Case> cases = {
        {"100 nested arrays", nested_arrays(100), true},
        {"101 nested arrays", nested_arrays(101), false},
        {"100 objects and arrays", nested_mixed(100), true},
        {"101 objects and arrays", nested_mixed(101), false},
        // The inner object's member is its own, not a 10,001st of the outer one.
        {"10,000 members", R"({"inner": {"a": 1},)" + object_with_members(9999).substr(1), true},
        {"10,001 members", object_with_members(10001), false},
        {"10,001 members of an inner object", "[" + object_with_members(10001) + "]", false},
        // A name given again is one member, but every name is read.
        {"10,001 names, all one", "{" + repeated_member(10001) + "}", false},
        {"20,000 elements of an array", array_of_ones(20000), true},
    };
    for (const auto &c : cases) {
        if (c.accepted) {
            EXPECT_NO_THROW(parse_json(c.text)) << c.name;
        } else {
            // A limit passed is thrown as the same type as a syntax error, so a caller needs one
            // handler for both.
            EXPECT_THROW(parse_json(c.text), Json::parse_error) << c.name;
        }
    }
}

TEST(ParseJson, AHundredThousandLevelsAreRefusedBeforeAnythingIsBuilt) {
    // The second text puts the arrays inside an object member, so the depth has to be counted
    // there too and not just at the top.
    for (const std::string &text :
         {nested_arrays(100000), R"({"school_name": )" + nested_arrays(100000) + "}"}) {
        try {
            parse_json(text);
            FAIL() << "accepted";
        } catch (const Json::exception &error) {
            EXPECT_NE(std::string(error.what()).find("deeper than 100 levels"), std::string::npos)
                << error.what();
        }
    }
}

TEST(ParseJson, SyntaxErrorsAreReportedAsBeforeAndTheResultIsWhole) {
    try {
        parse_json(R"({"a": 1,})");
        FAIL() << "accepted";
    } catch (const Json::parse_error &error) {
        // The position counts from 1: in {"a": 1,} the closing brace after the comma is the ninth
        // byte.
        EXPECT_EQ(error.byte, 9u) << "the position of the fault is reported";
    }
    // A leading UTF-8 byte order mark is skipped and takes up none of the 100 levels.
    EXPECT_EQ(parse_json("\xEF\xBB\xBF" + nested_mixed(100)), Json::parse(nested_mixed(100)));
}

TEST(ParseJson, BuildsWhatJsonParseBuilds) {
    // Names are repeated at three places, where the last value must win, and the numbers cover
    // signed, unsigned and floating types, up to the largest unsigned 64-bit value.
    const std::string text = R"({
        "b": 1, "a": {"x": [], "y": {}, "x": [1, -2, 3.5, 1e2, -0.0, 18446744073709551615]},
        "b": "δεύτερο \u00e9\ud83d\ude00", "c": [[{"k": null}, {"k": true, "k": false}], []],
        "": "", "a": {"y": "το τελευταίο κερδίζει"}})";
    for (const std::string &document :
         {text, std::string("[]"), std::string("\"λέξη\""), std::string("-7"),
          std::string(" null "), nested_mixed(100)})
        expect_same_document(parse_json(document), Json::parse(document), document.substr(0, 40));
}

// The limits are checked in the same pass that builds the document: a syntax
// fault still reads exactly as Json::parse words it, and of a syntax fault and
// a container past a limit the one earlier in the text is reported.
TEST(ParseJson, TheFirstFaultInTheTextIsReportedAsJsonParseReportsIt) {
    for (const std::string &text :
         {std::string(R"({"a": tru})"), std::string("[1, 2"), std::string("{} x"),
          std::string("{\"a\": \"\xFF\"}"), std::string(""),
          R"({"a": tru, "b": )" + nested_arrays(101) + "}"}) {
        std::string expected;
        // The expected wording is taken from Json::parse at run time, so the test does not depend
        // on how the library phrases it.
        try {
            const Json parsed = Json::parse(text);
            ADD_FAILURE() << "Json::parse accepted: " << parsed.dump();
        } catch (const Json::parse_error &error) {
            expected = error.what();
        }
        try {
            parse_json(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Json::parse_error &error) {
            EXPECT_EQ(error.what(), expected) << text;
        }
    }
    // The other order: the arrays pass the limit before the stray comma is reached, so the depth
    // is what gets reported.
    try {
        parse_json(R"({"b": )" + nested_arrays(101) + ", }");
        FAIL() << "accepted";
    } catch (const Json::parse_error &error) {
        EXPECT_NE(std::string(error.what()).find("deeper than 100 levels"), std::string::npos)
            << error.what();
    }
}

// Only ASCII letters fold: a Greek capital is another byte sequence, not
// another case.
TEST(EndsWithIgnoringAsciiCase, FileNameSuffixes) {
    // A suffix longer than the text does not match, an empty one does, and a match in the middle
    // of the name does not count.
    const struct {
        const char *text;
        const char *suffix;
        bool ends;
    } cases[] = {
        {"κάρτα.pdf", ".pdf", true},
        {"ΚΑΡΤΑ.PDF", ".pdf", true},
        {"card.PdF", ".pDf", true},
        {"έργο.ORVIK.json", ".orvik.json", true},
        {".pdf", ".pdf", true},
        {"card", "", true},
        {"", ".pdf", false},
        {"pdf", ".pdf", false},
        {"card.pdf.json", ".pdf", false},
        {"card_pdf", ".pdf", false},
        {"ΚΆΡΤΑ.pdf", "κάρτα.pdf", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ends_with_ignoring_ascii_case(c.text, c.suffix), c.ends)
            << c.text << " " << c.suffix;
}
