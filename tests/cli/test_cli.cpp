// rurez-cli run as a process: its output, its exit codes, nothing else on the terminal.
#include "card_generator.h"
#include "orvik_reader.h"
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::read_text;
using rurez::testing::TempDir;

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

std::string quoted(const std::string &arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

Outcome run_cli(const std::vector<std::string> &args) {
    TempDir dir;
    std::string command = quoted(RUREZ_CLI_PATH);
    for (const std::string &arg : args)
        command += " " + quoted(arg);
    command += " >" + quoted((dir.path() / "out").string()) + " 2>" +
               quoted((dir.path() / "err").string());
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(dir.path() / "out"),
            read_text(dir.path() / "err")};
}

} // namespace

TEST(Cli, Version) {
    Outcome run = run_cli({"--version"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "Rurez Uvoveve Zeduvid 1.0.2\n");
    EXPECT_EQ(run.err, "");
}

TEST(Cli, ReadPrintsTheRecordAsJson) {
    TempDir dir;
    fs::path card = dir.path() / "κάρτα.pdf";
    rurez::testing::write_card_pdf(card, {rurez::testing::sample_card_lines()});
    Outcome run = run_cli({"read", card.string()});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    std::string expected =
        rurez::testing::sample_card_dict(path_to_utf8(fs::canonical(card))).dump(2) + "\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_NE(run.out.find("\"last_name\": \"ΠΑΠΑΔΟΠΟΥΛΟΣ\""), std::string::npos);
}

TEST(Cli, RefusedCardPrintsOnlyTheMessage) {
    TempDir dir;
    fs::path scan = dir.path() / "scan.pdf";
    rurez::testing::write_image_only_pdf(scan);
    std::string expected;
    try {
        read_orvik_pdf(scan);
    } catch (const OrvikReadError &e) {
        expected = std::string(e.what()) + "\n";
    }
    ASSERT_FALSE(expected.empty());
    for (const fs::path &path : {scan, dir.path() / "missing.pdf"}) {
        Outcome run = run_cli({"read", path.string()});
        EXPECT_EQ(run.code, 1) << path;
        EXPECT_EQ(run.out, "") << path;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
    EXPECT_EQ(run_cli({"read", scan.string()}).err, expected);
}

TEST(Cli, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"read"}, {"read", "a.pdf", "b.pdf"}, {"write", "a.pdf"}, {"--version", "x"}};
    for (const auto &args : cases) {
        Outcome run = run_cli(args);
        EXPECT_EQ(run.code, 2) << args.size();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("rurez-cli read"), std::string::npos) << run.err;
    }
}
