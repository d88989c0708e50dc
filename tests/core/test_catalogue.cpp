// The curriculum catalogue: the shipped file and the refusal of broken ones.
#include "catalogue.h"
#include "storage.h"
#include "test_support.h"
#include "training_types.h"

#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::TempDir;
using rurez::testing::write_text;

TEST(Catalogue, ShippedCatalogueHasTheSixTypesWithTheirHours) {
    const Json &catalogue = rurez::testing::shipped_catalogue();
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"ΕΡΑΣΙΤΕΧΝΙΚΗ Β", 21},         {"ΜΟΤΟ", 11},
        {"ΕΠΑΓΓΕΛΜΑΤΙΚΗ C", 15},        {"ΕΠΑΓΓΕΛΜΑΤΙΚΗ D", 15},
        {"ΕΠΕΚΤΑΣΗ ΣΕ C αν έχει D", 6}, {"ΕΠΕΚΤΑΣΗ ΣΕ D αν έχει C", 6}};
    std::vector<std::string> names = category_names(catalogue);
    // Stops the test on a different count, since the loop indexes both lists together. The order
    // of the names is checked as well.
    ASSERT_EQ(names.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(names[i], expected[i].first);
        auto items = catalogue_items(catalogue, names[i]);
        EXPECT_EQ(items.size(), expected[i].second) << names[i];
        // Four units a day, and each unit's kind is the kind its day gets.
        std::set<std::string> ids;
        // Units are numbered from 0 and days from 1, so units 0 to 3 belong to day 1 and unit 20
        // of the 21 to day 6.
        for (std::size_t k = 0; k < items.size(); ++k) {
            EXPECT_EQ(text_of(items[k], "kok"),
                      kind_for_day(names[i], static_cast<int>(k / 4) + 1));
            EXPECT_EQ(text_of(items[k], "hours"), "1");
            EXPECT_FALSE(trimmed_text_of(items[k], "desc").empty());
            // The insertion reports false for a repeated identifier. The set is new for each type,
            // so uniqueness is checked within a type.
            EXPECT_TRUE(ids.insert(text_of(items[k], "lesson")).second) << "unique identifiers";
        }
    }
}

TEST(Catalogue, BrokenCataloguesAreRefusedWithTheFileNamed) {
    TempDir dir;
    // An empty file, cut-off JSON, a byte that is not valid UTF-8, a list at the top level and a
    // type whose value is not a list.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "δεν είναι έγκυρο"},
        {"{\"Β\": [", "δεν είναι έγκυρο"},
        {"{\"\xff\": []}", "δεν είναι έγκυρο"},
        {"[1, 2]", "αντικείμενο"},
        {"{\"ΜΟΤΟ\": 3}", "ΜΟΤΟ"},
    };
    for (const auto &[content, fragment] : cases) {
        fs::path path = dir.path() / "categories.json";
        write_text(path, content);
        // Caught by hand because the message has to name both the file and the problem. An
        // exception of another type is not caught here and fails the test.
        try {
            load_catalogue(path);
            ADD_FAILURE() << "accepted: " << content;
        } catch (const CatalogueError &error) {
            std::string text = error.what();
            EXPECT_NE(text.find(path_to_utf8(path)), std::string::npos) << text;
            EXPECT_NE(text.find(fragment), std::string::npos) << text;
        }
    }
    // A missing file is reported with the same exception type as a broken one.
    EXPECT_THROW(load_catalogue(dir.path() / "none.json"), CatalogueError);
}

TEST(Catalogue, FoundBesideTheExecutable) {
    // The path is resolved from the program's own folder, so the working directory does not
    // matter.
    EXPECT_EQ(resource_path("data/categories.json"), executable_dir() / "data" / "categories.json");
    EXPECT_TRUE(fs::exists(executable_dir() / "data" / "categories.json"))
        << "the build puts the catalogue beside every program";
}
