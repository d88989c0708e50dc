#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::read_text;
using rurez::testing::ScopedDataHome;
using rurez::testing::TempDir;
using rurez::testing::write_text;

TEST(Storage, DataFolderFollowsXdgAndIsCreated) {
    ScopedDataHome home;
    EXPECT_EQ(app_data_dir(), home.path() / "Zozav_Adevavu");
    EXPECT_TRUE(fs::is_directory(documents_dir()));
    EXPECT_EQ(settings_path(), home.path() / "Zozav_Adevavu" / "settings.json");
}

TEST(Storage, MissingSettingsGiveTheThirteenDefaultsAndWriteNothing) {
    ScopedDataHome home;
    Json settings = load_settings();
    std::vector<std::string> keys;
    for (auto it = settings.begin(); it != settings.end(); ++it)
        keys.push_back(it.key());
    std::vector<std::string> expected{"instructors",    "vehicles",       "school_name",
                                      "school_licences", "school_address", "school_phone",
                                      "school_email",    "school_afm",     "school_doy",
                                      "school_owner",    "study_director", "school_stamp_extra",
                                      "last_day_hours"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(settings["last_day_hours"], 1);
    EXPECT_TRUE(settings["instructors"].is_array());
    EXPECT_FALSE(fs::exists(settings_path()));
}

struct SettingsCase {
    const char *name;
    std::string file;
    const char *key;
    Json expected;
};

TEST(Storage, LoadingSettingsRepairsAndMirrors) {
    const std::vector<SettingsCase> cases = {
        {"director only", R"({"study_director": "Γιώργος Π."})", "school_owner", "Γιώργος Π."},
        {"director only keeps itself", R"({"study_director": "Γιώργος Π."})", "study_director",
         "Γιώργος Π."},
        {"owner with blanks, director empty", R"({"school_owner": "  Μαρία  ", "study_director": ""})",
         "study_director", "Μαρία"},
        {"owner keeps its blanks", R"({"school_owner": "  Μαρία  ", "study_director": ""})",
         "school_owner", "  Μαρία  "},
        {"both set stay different", R"({"school_owner": "Α", "study_director": "Β"})",
         "school_owner", "Α"},
        {"top level list", R"(["a", "b"])", "school_name", ""},
        {"cut off text", R"({"school_name": "Σχολή", "instr)", "school_name", ""},
        {"invalid UTF-8", "{\"school_name\": \"\xff\xfe\"}", "school_name", ""},
        {"vehicles a string", R"({"vehicles": "ΙΡΧ", "school_name": "Σχολή"})", "vehicles",
         Json::array()},
        {"vehicles a string, rest kept", R"({"vehicles": "ΙΡΧ", "school_name": "Σχολή"})",
         "school_name", "Σχολή"},
        {"instructors an object", R"({"instructors": {"a": 1}})", "instructors", Json::array()},
        {"number kept as stored", R"({"last_day_hours": 3})", "last_day_hours", 3},
    };
    for (const auto &c : cases) {
        ScopedDataHome home;
        write_text(settings_path(), c.file);
        Json settings = load_settings();
        EXPECT_EQ(settings[c.key], c.expected) << c.name;
        EXPECT_EQ(settings.size(), 13u) << c.name;
    }
}

TEST(Storage, ExtraKeysSurviveASaveAfterTheKnownKeys) {
    ScopedDataHome home;
    write_text(settings_path(), R"({"zeta": 1, "school_name": "Σχολή", "alpha": [1]})");
    Json settings = load_settings();
    settings["instructors"].push_back("Κ1 / Νίκος");
    save_settings(settings);
    EXPECT_EQ(read_text(settings_path()),
              "{\n"
              "  \"instructors\": [\n"
              "    \"Κ1 / Νίκος\"\n"
              "  ],\n"
              "  \"vehicles\": [],\n"
              "  \"school_name\": \"Σχολή\",\n"
              "  \"school_licences\": \"\",\n"
              "  \"school_address\": \"\",\n"
              "  \"school_phone\": \"\",\n"
              "  \"school_email\": \"\",\n"
              "  \"school_afm\": \"\",\n"
              "  \"school_doy\": \"\",\n"
              "  \"school_owner\": \"\",\n"
              "  \"study_director\": \"\",\n"
              "  \"school_stamp_extra\": \"\",\n"
              "  \"last_day_hours\": 1,\n"
              "  \"zeta\": 1,\n"
              "  \"alpha\": [\n"
              "    1\n"
              "  ]\n"
              "}");
}

TEST(Storage, ProjectRoundTripKeepsLayoutAndOrder) {
    TempDir dir;
    Json project = Json::object();
    project["version"] = 8;
    project["student"] = Json::object();
    project["note"] = "γραμμή 1\nγραμμή 2 \"με\" \\";
    project["lessons"] = Json::array();
    fs::path path = dir.path() / "έργο.orvik.json";
    save_project(path, project);
    std::string text = read_text(path);
    EXPECT_EQ(text, "{\n  \"version\": 8,\n  \"student\": {},\n"
                    "  \"note\": \"γραμμή 1\\nγραμμή 2 \\\"με\\\" \\\\\",\n"
                    "  \"lessons\": []\n}");
    EXPECT_NE(static_cast<unsigned char>(text[0]), 0xEF) << "no byte-order mark";
    EXPECT_EQ(load_project(path), project);
    EXPECT_EQ(dump_json(load_project(path)), text);
}

TEST(Storage, LoadingABrokenProjectThrows) {
    TempDir dir;
    EXPECT_THROW(load_project(dir.path() / "missing.json"), fs::filesystem_error);
    write_text(dir.path() / "broken.json", "{\"version\": ");
    EXPECT_THROW(load_project(dir.path() / "broken.json"), std::exception);
}

TEST(Storage, FailedWriteIntoAReadOnlyFolderLeavesTheOldFileIntact) {
    TempDir dir;
    fs::path folder = dir.path() / "ro";
    fs::create_directory(folder);
    fs::path path = folder / "project.json";
    save_project(path, Json{{"version", 8}});
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::replace);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec | fs::perms::group_read |
                                fs::perms::group_exec,
                    fs::perm_options::replace);
    // Root ignores folder permissions, so the write is tried by an unprivileged child.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(3);
        try {
            save_project(path, Json{{"version", 9}});
        } catch (const fs::filesystem_error &) {
            _exit(0);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail with a filesystem error";
    EXPECT_EQ(read_text(path), "{\n  \"version\": 8\n}");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(Storage, FailedWriteOverADirectoryLeavesNoTemporaryFile) {
    // Renaming a file over a folder fails for root too, which makes the failure path testable.
    TempDir dir;
    fs::create_directory(dir.path() / "target.json");
    write_text(dir.path() / "target.json" / "inside", "x");
    EXPECT_THROW(save_project(dir.path() / "target.json", Json{{"version", 8}}),
                 fs::filesystem_error);
    EXPECT_EQ(read_text(dir.path() / "target.json" / "inside"), "x");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Storage, SafeFilenamePart) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ABC-123/45.6", "ABC-123_45_6"},
        {"  Παπαδόπουλος Γιώργος  ", "Παπαδ_πουλος_Γι_ργος"},
        {"...", "ridar_uzuridod"},
        {"", "ridar_uzuridod"},
        {"_", "ridar_uzuridod"},
        {"--Α_ω--", "Α_ω"},
        {"ς final sigma", "ς_final_sigma"},
        {"a\u00a0\u00a0b", "a_b"},
        {std::string(130, 'x'), std::string(120, 'x')},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(_safe_filename_part(in), out) << in;
    EXPECT_EQ(_safe_filename_part("...", ""), "");
    // 130 Greek letters are cut by characters, not bytes.
    std::string greek;
    for (int i = 0; i < 130; ++i)
        greek += "λ";
    EXPECT_EQ(_safe_filename_part(greek).size(), 240u);
}

TEST(Storage, StoreSourcePdfNaming) {
    ScopedDataHome home;
    TempDir dir;
    fs::path source = dir.path() / "κάρτα υποψηφίου.pdf";
    write_text(source, "%PDF-1.4 first");

    // A document code names the copy alone, and a second call replaces it.
    fs::path stored = store_source_pdf(source, "ΔΕΕ/2024 77", "Παπάς_Νίκος");
    EXPECT_EQ(stored, documents_dir() / "ΔΕΕ_2024_77.pdf");
    EXPECT_TRUE(stored.is_absolute());
    write_text(source, "%PDF-1.4 second");
    EXPECT_EQ(store_source_pdf(source, "ΔΕΕ/2024 77"), stored);
    EXPECT_EQ(read_text(stored), "%PDF-1.4 second");
    EXPECT_EQ(fs::last_write_time(stored), fs::last_write_time(source));

    // No code: the candidate's name and a fifteen-character stamp.
    std::string name = path_to_utf8(store_source_pdf(source, "", "Νίκος_Πάπας").filename());
    EXPECT_TRUE(name.starts_with("Ν_κος_Π_πας_")) << name;
    EXPECT_EQ(name.size() - std::string("Ν_κος_Π_πας_").size(), 15u + 4u) << name;

    // Neither code nor name (the joining underscore alone): the source's own name.
    name = path_to_utf8(store_source_pdf(source, "", "_").filename());
    EXPECT_TRUE(name.starts_with("κ_ρτα_υποψηφ_ου_")) << name;

    // The stored copy itself copies nothing and comes back as it is.
    EXPECT_EQ(store_source_pdf(stored, "ΔΕΕ/2024 77"), stored);
    EXPECT_EQ(read_text(stored), "%PDF-1.4 second");
}

TEST(Storage, StoreSourcePdfRefusesAMissingFile) {
    ScopedDataHome home;
    TempDir dir;
    fs::path missing = dir.path() / "none.pdf";
    try {
        store_source_pdf(missing, "X");
        FAIL() << "no error";
    } catch (const fs::filesystem_error &error) {
        EXPECT_EQ(std::string(error.what()), "Δεν βρέθηκε το PDF: " + missing.string());
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
    EXPECT_THROW(store_source_pdf(dir.path(), "X"), fs::filesystem_error) << "a folder is no PDF";
}
