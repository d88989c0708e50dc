#include "launch_args.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace rurez;

// A double-click on a project or a card starts the window with its path.
TEST(LaunchArgs, TheFirstArgumentThatIsNoOptionIsTheFile) {
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> file;
    } cases[] = {
        {{}, std::nullopt},
        {{"--new", "-", "-x"}, std::nullopt},
        {{"--verbose", "έργο.orvik.json"}, "έργο.orvik.json"},
        {{"α.orvik.json", "β.pdf"}, "α.orvik.json"},
        {{"/home/Μαρία/Κάρτα ΔΕΕ 2024.pdf"}, "/home/Μαρία/Κάρτα ΔΕΕ 2024.pdf"},
        {{"-x", " -not an option.pdf"}, " -not an option.pdf"},
        // An empty argument starts with no dash either.
        {{"", "β.pdf"}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(file_argument(c.args), c.file) << testing::PrintToString(c.args);
}
