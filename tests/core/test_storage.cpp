/*
 * Checks the storage functions against real files: settings, projects and source PDFs are saved
 * and loaded, and the bytes, names, permissions and times left on disk are compared with exact
 * expectations. Tests of the data folder hold a ScopedDataHome or set the environment variables
 * themselves, while project tests work in a TempDir. The scope object has to exist before the
 * first call that builds a path, because paths follow the environment at the time of the call. The
 * failure tests plant a folder, pipe, link or read-only target first, then check both the error
 * and that the old content survived. The helpers supply the expectations that depend on the
 * machine: default permissions and local time stamps.
 */
#include "storage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <regex>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace rurez;
using rurez::testing::read_text;
using rurez::testing::ScopedDataHome;
using rurez::testing::ScopedEnv;
using rurez::testing::system_line_ends;
using rurez::testing::TempDir;
using rurez::testing::write_text;

namespace {

// The permissions a file made now in `folder` gets: the user's default.
fs::perms new_file_permissions(const fs::path &folder) {
    // The mode is read from a real file because it depends on the process umask, and umask() can
    // only be read by changing it. The probe is removed again so that later listings of the folder
    // do not count it.
    fs::path probe = folder / "probe-for-permissions";
    write_text(probe, "");
    fs::perms perms = fs::status(probe).permissions();
    fs::remove(probe);
    return perms;
}

// Sorted because directory_iterator gives entries in no specified order; without that, comparing
// with a fixed vector would depend on the file system.
std::vector<std::string> names_in(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(path_to_utf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the stamp in the same form as the names of broken settings copies: 5 March 2025, 10:15:00
// local time, gives "20250305-101500". That is 15 characters, so the buffer of 32 has room for it
// and the closing zero.
std::string local_stamp_at(std::time_t when) {
    std::tm tm{};
#ifdef _WIN32
    // The Windows function takes the result first and the time second, the reverse of localtime_r
    // below.
    localtime_s(&tm, &when);
#else
    localtime_r(&when, &tm);
#endif
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

} // namespace

TEST(Storage, EnvPathReadsAVariableAsAPath) {
    // Greek letters and a space in the path show that the value survives the trip through the
    // environment without being narrowed to a code page.
    const fs::path folder = path_from_utf8("/srv/Σχολή οδηγών/δεδομένα");
    {
        ScopedEnv set("RUREZ_TEST_FOLDER", folder);
        EXPECT_EQ(env_path("RUREZ_TEST_FOLDER"), folder);
    }
    // Once the scope has ended the variable is gone again, and an unset variable reads as an empty
    // path, not as an error.
    EXPECT_EQ(env_path("RUREZ_TEST_FOLDER"), fs::path());
}

TEST(Storage, ScopedDataHomeCoversEverySystemsDataFolderAndRestoresIt) {
    // The outer pair gives both variables a known value, so that the last two checks can tell
    // restoring from merely unsetting.
    ScopedEnv xdg("XDG_DATA_HOME", "/outer/xdg");
    ScopedEnv local("LOCALAPPDATA", "/outer/local");
    {
        // Both variables must be covered whatever the platform, or a test could write into the
        // user's real data folder on the system whose variable was left out.
        ScopedDataHome home;
        EXPECT_EQ(env_path("XDG_DATA_HOME"), home.path());
        EXPECT_EQ(env_path("LOCALAPPDATA"), home.path());
        EXPECT_EQ(app_data_dir(), home.path() / "Zozav_Adevavu");
    }
    EXPECT_EQ(env_path("XDG_DATA_HOME"), fs::path("/outer/xdg"));
    EXPECT_EQ(env_path("LOCALAPPDATA"), fs::path("/outer/local"));
}

TEST(Storage, DataFolderFollowsXdgAndIsCreated) {
    ScopedDataHome home;
    EXPECT_EQ(app_data_dir(), home.path() / "Zozav_Adevavu");
    // Nothing in this test makes the folder, so the call to documents_dir() itself has to create
    // it.
    EXPECT_TRUE(fs::is_directory(documents_dir()));
    EXPECT_EQ(settings_path(), home.path() / "Zozav_Adevavu" / "settings.json");
}

#ifdef _WIN32
// LOCALAPPDATA, Greek letters and spaces included; without it, the profile's AppData\Local.
TEST(Storage, WindowsDataFolderIsLocalAppDataOrTheProfilesOwn) {
    // USERPROFILE is set for the whole test, so the first block also shows that LOCALAPPDATA wins
    // when both have a value.
    TempDir profile;
    ScopedEnv user("USERPROFILE", profile.path());
    {
        ScopedEnv local("LOCALAPPDATA", profile.path() / path_from_utf8("Τοπικά δεδομένα"));
        EXPECT_EQ(app_data_dir(),
                  profile.path() / path_from_utf8("Τοπικά δεδομένα") / "Zozav_Adevavu");
        EXPECT_TRUE(fs::is_directory(documents_dir()));
    }
    // An empty value counts the same as no LOCALAPPDATA, and the path is then built from
    // USERPROFILE.
    ScopedEnv unset("LOCALAPPDATA", "");
    EXPECT_EQ(app_data_dir(), profile.path() / "AppData" / "Local" / "Zozav_Adevavu");
}
#endif

TEST(Storage, MissingSettingsGiveTheThirteenDefaultsAndWriteNothing) {
    ScopedDataHome home;
    Json settings = load_settings();
    std::vector<std::string> keys;
    // Iteration yields the keys in the order the Json object stores them. The expected list is not
    // alphabetical, so the comparison fails if the object type sorts its keys or a default is
    // added in another place.
    for (auto it = settings.begin(); it != settings.end(); ++it)
        keys.push_back(it.key());
    std::vector<std::string> expected{"instructors",     "vehicles",       "school_name",
                                      "school_licences", "school_address", "school_phone",
                                      "school_email",    "school_afm",     "school_doy",
                                      "school_owner",    "study_director", "school_stamp_extra",
                                      "last_day_hours"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(settings["last_day_hours"], 1);
    EXPECT_TRUE(settings["instructors"].is_array());
    // Loading has to stay free of side effects: the file may only appear through a save.
    EXPECT_FALSE(fs::exists(settings_path()));
}

// One settings file and the single key to look at after loading it. A file whose repair touches
// two keys gets two rows, as with the owner and the director.
struct SettingsCase {
    const char *name;
    std::string file;
    const char *key;
    Json expected;
};

TEST(Storage, LoadingSettingsRepairsAndMirrors) {
    // An owner or director left empty is filled from the other, trimmed: "  Μαρία  " gives the
    // director "Μαρία", while the owner keeps the blanks as typed. If both are set, neither
    // changes. A list key holding another type becomes an empty array and the other keys stay, but
    // text that cannot be parsed, or is no object, falls back to the defaults as a whole. The
    // 100,000 nested arrays must end there too, not in an exhausted stack.
    const std::vector<SettingsCase> cases = {
        {"director only", R"({"study_director": "Γιώργος Π."})", "school_owner", "Γιώργος Π."},
        {"director only keeps itself", R"({"study_director": "Γιώργος Π."})", "study_director",
         "Γιώργος Π."},
        {"owner with blanks, director empty",
         R"({"school_owner": "  Μαρία  ", "study_director": ""})", "study_director", "Μαρία"},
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
        {"100,000 nested arrays",
         R"({"school_name": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "school_name", ""},
    };
    // A new home for each row keeps the file of one case from being read by the next.
    for (const auto &c : cases) {
        ScopedDataHome home;
        write_text(settings_path(), c.file);
        Json settings = load_settings();
        // Indexing a non-const Json object with a missing key inserts null. None of the expected
        // values is null, so a missing key still fails here.
        EXPECT_EQ(settings[c.key], c.expected) << c.name;
        EXPECT_EQ(settings.size(), 13u) << c.name;
    }
}

TEST(Storage, ExtraKeysSurviveASaveAfterTheKnownKeys) {
    ScopedDataHome home;
    // The unknown keys stand around a known one and are not in alphabetical order. After the save
    // they must follow the thirteen known keys, with zeta still before alpha.
    write_text(settings_path(), R"({"zeta": 1, "school_name": "Σχολή", "alpha": [1]})");
    Json settings = load_settings();
    settings["instructors"].push_back("Κ1 / Νίκος");
    save_settings(settings);
    // The whole text is compared, which fixes the two-space indent, the Greek letters written as
    // they are instead of as escapes, the empty list on one line and the lack of a final newline.
    EXPECT_EQ(read_text(settings_path()), system_line_ends("{\n"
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
                                                           "}"));
}

TEST(Storage, SavingOverABrokenSettingsFileKeepsItBesideFirst) {
    // Little-endian UTF-16 made by hand: the two-byte mark, then every ASCII character followed by
    // a zero byte. The 26 characters become 54 bytes. std::string carries its length, so the zero
    // bytes do not cut the content short.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string(R"({"school_name": "Driving"})")) {
        utf16 += c;
        utf16 += '\0';
    }
    struct Case {
        const char *name;
        std::string file;
        // Whether the save must put the old file aside. It is false where the old content was read
        // in full or where there was no content to lose.
        bool kept;
    };
    const std::vector<Case> cases = {
        {"stray comma", R"({"school_name": "Σχολή", "school_afm": "1",})", true},
        {"saved as UTF-16", utf16, true},
        {"not an object", R"(["Σχολή"])", true},
        {"nested too deep", std::string(101, '[') + std::string(101, ']'), true},
        {"a good file", R"({"school_name": "Σχολή"})", false},
        {"an empty file holds nothing", "", false},
    };
    // regex_match has to cover the whole name, so a numbered suffix such as "-2" would fail here;
    // in a fresh folder the first copy must take the plain name.
    const std::regex copy_name(R"(settings\.broken-\d{8}-\d{6}\.json)");
    for (const auto &c : cases) {
        ScopedDataHome home;
        write_text(settings_path(), c.file);
        Json settings = load_settings();
        settings["school_name"] = "Νέα σχολή";
        // The result is the path of the copy put aside, or nullopt when none was needed.
        std::optional<fs::path> kept = save_settings(settings);
        // The new settings must be written in every case, whether or not a copy was kept.
        EXPECT_EQ(read_text(settings_path()), dump_json(settings)) << c.name;
        if (!c.kept) {
            EXPECT_EQ(kept, std::nullopt) << c.name;
            // The exact listing also catches a leftover temporary file or an empty copy, which the
            // nullopt alone would not show.
            EXPECT_EQ(names_in(app_data_dir()), std::vector<std::string>{"settings.json"})
                << c.name;
            continue;
        }
        // ASSERT instead of EXPECT, because the next lines dereference the optional.
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(kept->parent_path(), app_data_dir()) << c.name;
        EXPECT_TRUE(std::regex_match(path_to_utf8(kept->filename()), copy_name))
            << c.name << ": " << *kept;
        // The copy must hold the old bytes unchanged. Decoding and writing them again would spoil
        // the UTF-16 case, and with it the user's chance of recovering the data.
        EXPECT_EQ(read_text(*kept), c.file) << c.name;
        EXPECT_EQ(names_in(app_data_dir()).size(), 2u) << c.name;
    }
}

TEST(Storage, ABrokenSettingsCopyNeverReplacesAnEarlierOne) {
    ScopedDataHome home;
    // Earlier copies under every name the next seconds can give: the new one takes a suffix.
    std::time_t now = std::time(nullptr);
    // The stamp counts whole seconds and the save may run a little later than this line. Taking
    // the names for now up to now + 9 seconds makes a clash certain as long as the save happens
    // within that time.
    std::vector<fs::path> earlier;
    for (int ahead = 0; ahead < 10; ++ahead) {
        earlier.push_back(app_data_dir() /
                          ("settings.broken-" + local_stamp_at(now + ahead) + ".json"));
        write_text(earlier.back(), "earlier copy");
    }
    write_text(settings_path(), "{,}");
    // No load comes before this save, so save_settings has to examine the file on disk itself and
    // cannot rely on an earlier load having noticed the damage.
    std::optional<fs::path> kept = save_settings(default_settings());
    ASSERT_TRUE(kept);
    // The first copy of a second carries no number and the next one carries 2, as in
    // "settings.broken-20250305-101500-2.json".
    EXPECT_TRUE(path_to_utf8(kept->filename()).ends_with("-2.json")) << *kept;
    EXPECT_EQ(read_text(*kept), "{,}");
    for (const auto &path : earlier)
        EXPECT_EQ(read_text(path), "earlier copy") << path;
}

TEST(Storage, ProjectRoundTripKeepsLayoutAndOrder) {
    TempDir dir;
    Json project = Json::object();
    project["version"] = 8;
    project["student"] = Json::object();
    // A line break, quotes and a backslash must be escaped in the file, while the Greek letters
    // stay readable. One value tests all of it.
    project["note"] = "γραμμή 1\nγραμμή 2 \"με\" \\";
    project["lessons"] = Json::array();
    fs::path path = dir.path() / path_from_utf8("έργο.orvik.json");
    save_project(path, project);
    std::string text = read_text(path);
    EXPECT_EQ(text, system_line_ends("{\n  \"version\": 8,\n  \"student\": {},\n"
                                     "  \"note\": \"γραμμή 1\\nγραμμή 2 \\\"με\\\" \\\\\",\n"
                                     "  \"lessons\": []\n}"));
    // 0xEF is the first byte of the UTF-8 mark. The cast matters: where char is signed that byte
    // would compare as -17, and the check could never fail.
    EXPECT_NE(static_cast<unsigned char>(text[0]), 0xEF) << "no byte-order mark";
    EXPECT_EQ(load_project(path), project);
    // Equal values alone would not prove equal text. Dumping the loaded project again shows that
    // key order and layout survive, so saving an unchanged project leaves the same bytes.
    EXPECT_EQ(dump_json(load_project(path)), text);
}

TEST(Storage, LoadingABrokenProjectThrows) {
    TempDir dir;
    // A missing file is reported as a filesystem error, so a caller can tell it by type. The
    // cut-off text below is only required to throw something derived from std::exception.
    EXPECT_THROW(load_project(dir.path() / "missing.json"), fs::filesystem_error);
    write_text(dir.path() / "broken.json", "{\"version\": ");
    EXPECT_THROW(load_project(dir.path() / "broken.json"), std::exception);
}

// A save also sweeps its folder for temporary files left by saves that never finished. The sweep
// must recognise its own files strictly, since it deletes without asking.
TEST(Storage, StaleTemporaryFilesAreRemovedByTheNextSave) {
    TempDir dir;
    struct Case {
        const char *name;
        int minutes_old;
        bool removed;
    };
    // A name qualifies as a dot, some target name, ".rurez-", sixteen lower-case hex digits and
    // ".tmp", with nothing after it. Fifteen digits, a missing target name or an added ".bak"
    // leave the file alone. The target need not be the one being saved, as the second row shows.
    // Age decides next: five minutes is old enough, while a file written just now may belong to
    // another running save.
    const std::vector<Case> cases = {
        {".project.json.rurez-0123456789abcdef.tmp", 5, true},
        {".other.orvik.json.rurez-00000000000000ff.tmp", 90, true},
        {".project.json.rurez-0123456789abcdef.tmp.bak", 5, false},
        {".project.json.rurez-fedcba9876543210.tmp", 0, false}, // a save still under way
        {"notes.tmp", 5, false},
        {".notes.42.tmp", 5, false}, // the user's own, or another program's
        {".project.json.123456789.tmp", 5, false},
#ifndef _WIN32 // the same file as the lower-case one above, where names ignore case
        {".project.json.rurez-0123456789ABCDEF.tmp", 5, false},
#endif
        {".project.json.rurez-0123456789abcde.tmp", 5, false},
        {".rurez-0123456789abcdef.tmp", 5, false},
    };
    // File times have a clock of their own, which need not share its epoch with system_clock, so
    // the ages are counted back from this one.
    const auto now = fs::file_time_type::clock::now();
    for (const auto &c : cases) {
        write_text(dir.path() / c.name, "left over");
        // Set after the write, because writing would bring the time back to the present.
        fs::last_write_time(dir.path() / c.name, now - std::chrono::minutes(c.minutes_old));
    }
    save_project(dir.path() / "project.json", Json{{"version", 8}});
    // All the files are in place before the single save, so this loop shows what one sweep does
    // with the whole mixture.
    for (const auto &c : cases)
        EXPECT_EQ(!fs::exists(dir.path() / c.name), c.removed) << c.name;
    EXPECT_EQ(read_text(dir.path() / "project.json"), system_line_ends("{\n  \"version\": 8\n}"));
}

#ifndef _WIN32
TEST(Storage, SavingThroughALinkReplacesTheFileAtTheEndOfTheChain) {
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    fs::path real = dir.path() / "real" / "project.json";
    save_project(real, Json{{"version", 8}});
    // A relative link target counts from the folder of the link, not from the working directory. A
    // save that followed the text as it stands would write somewhere else.
    fs::create_symlink("real/project.json", dir.path() / "link");
    fs::create_symlink(dir.path() / "link", dir.path() / "link to link");
    // A link whose target does not exist yet. The save has to create real/new.json, not put a
    // plain file in place of the link.
    fs::create_symlink("real/new.json", dir.path() / "link to nothing yet");

    save_project(dir.path() / "link to link", Json{{"version", 9}});
    save_project(dir.path() / "link to nothing yet", Json{{"version", 10}});

    // Renaming a finished file onto a link would replace the link itself. Unchanged link texts
    // show that the save resolved the chain first and renamed at its end.
    EXPECT_EQ(fs::read_symlink(dir.path() / "link"), "real/project.json");
    EXPECT_EQ(fs::read_symlink(dir.path() / "link to link"), dir.path() / "link");
    EXPECT_EQ(fs::read_symlink(dir.path() / "link to nothing yet"), "real/new.json");
    EXPECT_EQ(read_text(real), "{\n  \"version\": 9\n}");
    EXPECT_EQ(read_text(dir.path() / "real" / "new.json"), "{\n  \"version\": 10\n}");
    // The folder at the end of the chain must hold the two projects and no temporary file.
    EXPECT_EQ(names_in(dir.path() / "real"),
              (std::vector<std::string>{"new.json", "project.json"}));
}

TEST(Storage, SavingKeepsTheTargetsPermissions) {
    TempDir dir;
    // A save that replaces the file by a new one would give it the new file's mode. These three
    // modes differ from each other, so no single default can satisfy them all.
    for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0755)}) {
        fs::path path = dir.path() / "project.json";
        write_text(path, "{}");
        // Set explicitly after creation, because the umask may strip bits from the mode a new file
        // asks for.
        fs::permissions(path, mode, fs::perm_options::replace);
        save_project(path, Json{{"version", 8}});
        EXPECT_EQ(fs::status(path).permissions(), mode) << static_cast<int>(mode);
        EXPECT_EQ(read_text(path), "{\n  \"version\": 8\n}");
        fs::remove(path);
    }
    // With no old file to copy the mode from, the result must match what an ordinary new file in
    // this folder gets.
    save_project(dir.path() / "new.json", Json{{"version", 8}});
    EXPECT_EQ(fs::status(dir.path() / "new.json").permissions(), new_file_permissions(dir.path()));
}
#endif

#ifndef _WIN32
// Every writer's one check: what the save would lose by replacing is refused
// with the reason, links followed, and nothing is touched. Root too.
TEST(Storage, SavesRefuseFoldersSpecialFilesAndReadOnlyFiles) {
    TempDir dir;
    // Opening a pipe for writing blocks until someone reads from it, so the refusal has to come
    // from looking at the file type. A save that opened it first would hang here.
    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, dir.path() / "to-pipe.orvik.json");
    const fs::path read_only = dir.path() / "read-only.orvik.json";
    write_text(read_only, "{}");
    // Renaming onto a read-only file works when its folder is writable, and root may even open it
    // for writing. The refusal must therefore come from the permission bits, not from a failed
    // attempt.
    fs::permissions(read_only, fs::perms(0444), fs::perm_options::replace);
    fs::create_symlink(read_only, dir.path() / "to-read-only.orvik.json");
    fs::create_directory(dir.path() / "folder.orvik.json");
    const std::string at = path_to_utf8(dir.path()) + "/";
    // Each message ends with the path the caller gave, not the one a link leads to: for
    // "to-pipe.orvik.json" the pipe is the reason, but the link's own name is shown.
    const std::pair<fs::path, std::string> cases[] = {
        {fifo,
         "στη θέση του αρχείου υπάρχει ειδικό αρχείο του συστήματος, όχι έγγραφο: " + at + "pipe"},
        {dir.path() / "to-pipe.orvik.json",
         "στη θέση του αρχείου υπάρχει ειδικό αρχείο του συστήματος, όχι έγγραφο: " + at +
             "to-pipe.orvik.json"},
        {read_only, "το αρχείο επιτρέπει μόνο ανάγνωση: " + at + "read-only.orvik.json"},
        {dir.path() / "to-read-only.orvik.json",
         "το αρχείο επιτρέπει μόνο ανάγνωση: " + at + "to-read-only.orvik.json"},
        {dir.path() / "folder.orvik.json",
         "στη θέση του αρχείου υπάρχει φάκελος: " + at + "folder.orvik.json"},
        {dir.path() / ".", "στη θέση του αρχείου υπάρχει φάκελος: " + at + "."},
    };
    for (const auto &[target, reason] : cases) {
        try {
            save_project(target, Json{{"version", 8}});
            // Reached only if the save returns normally. ADD_FAILURE does not leave the test, so
            // the remaining targets are still tried.
            ADD_FAILURE() << target << " was written";
        } catch (const FileMessageError &error) {
            EXPECT_EQ(std::string(error.what()), reason);
        }
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(read_text(read_only), "{}");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "to-pipe.orvik.json"));
}

TEST(Storage, FailedWriteIntoAReadOnlyFolderLeavesTheOldFileIntact) {
    TempDir dir;
    fs::path folder = dir.path() / "ro";
    fs::create_directory(folder);
    fs::path path = folder / "project.json";
    save_project(path, Json{{"version", 8}});
    // The child may run as another user, who needs to pass through the outer folder. Without this
    // the save could fail at the wrong folder and prove nothing.
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::replace);
    fs::permissions(folder,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                        fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    // Root ignores folder permissions, so the write is tried by an unprivileged child.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // When the tests run as root the child gives up its rights first. Exit code 3 marks that
        // this did not work, which keeps it apart from a write that wrongly succeeded (1) and the
        // expected error (0).
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(3);
        try {
            save_project(path, Json{{"version", 9}});
        } catch (const fs::filesystem_error &) {
            // _exit skips destructors and exit handlers. A normal return would let the child's
            // copy of TempDir clean up the folder that the parent is about to examine.
            _exit(0);
        }
        _exit(1);
    }
    int status = 0;
    // The parent waits for the child to finish before it looks at the files; otherwise its checks
    // could run before the write was even tried.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail with a filesystem error";
    EXPECT_EQ(read_text(path), "{\n  \"version\": 8\n}");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}
#endif

TEST(Storage, FailedWriteOverADirectoryLeavesNoTemporaryFile) {
    // Renaming a file over a folder fails for root too, which makes the failure path testable.
    TempDir dir;
    fs::create_directory(dir.path() / "target.json");
    write_text(dir.path() / "target.json" / "inside", "x");
    // EXPECT_THROW accepts derived types as well, which is how a more specific error for a folder
    // target still passes.
    EXPECT_THROW(save_project(dir.path() / "target.json", Json{{"version", 8}}),
                 fs::filesystem_error);
    EXPECT_EQ(read_text(dir.path() / "target.json" / "inside"), "x");
    // Only the target folder may remain beside nothing else: a temporary file written before the
    // failure has to be removed again.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Storage, SafeFilenamePart) {
    // Every run of characters that is not allowed becomes one underscore, and underscores and
    // hyphens at the ends are dropped. Plain Greek letters, the final sigma included, are kept,
    // but accented ones are replaced: "Γιώργος" gives "Γι_ργος". If nothing is left the fallback
    // text is returned, and the result is cut at 120 characters.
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
        EXPECT_EQ(safe_filename_part(in), out) << in;
    // The second argument replaces the fallback text, and an empty one lets the caller find out
    // that nothing usable was left.
    EXPECT_EQ(safe_filename_part("...", ""), "");
    // 130 Greek letters are cut by characters, not bytes.
    std::string greek;
    for (int i = 0; i < 130; ++i)
        greek += "λ";
    // λ takes two bytes in UTF-8, so 120 characters are 240 bytes. A cut at 120 bytes would leave
    // only 60 letters.
    EXPECT_EQ(safe_filename_part(greek).size(), 240u);
}

TEST(Storage, StoreSourcePdfNaming) {
    ScopedDataHome home;
    TempDir dir;
    fs::path source = dir.path() / path_from_utf8("κάρτα υποψηφίου.pdf");
    write_text(source, "%PDF-1.4 first");

    // A document code names the copy alone, and a second call replaces it.
    fs::path stored = store_source_pdf(source, "ΔΕΕ/2024 77", "Παπάς_Νίκος");
    EXPECT_EQ(stored, documents_dir() / path_from_utf8("ΔΕΕ_2024_77.pdf"));
    EXPECT_TRUE(stored.is_absolute());
    write_text(source, "%PDF-1.4 second");
    EXPECT_EQ(store_source_pdf(source, "ΔΕΕ/2024 77"), stored);
    EXPECT_EQ(read_text(stored), "%PDF-1.4 second");
    // The copy keeps the modification time of the source, not the moment of copying.
    EXPECT_EQ(fs::last_write_time(stored), fs::last_write_time(source));

    // No code: the candidate's name and a fifteen-character stamp.
    std::string name = path_to_utf8(store_source_pdf(source, "", "Νίκος_Πάπας").filename());
    EXPECT_TRUE(name.starts_with("Ν_κος_Π_πας_")) << name;
    // The size is counted in bytes on both sides. The stamp is plain ASCII, eight digits, a hyphen
    // and six digits, and ".pdf" adds four.
    EXPECT_EQ(name.size() - std::string("Ν_κος_Π_πας_").size(), 15u + 4u) << name;

    // Neither code nor name (the joining underscore alone): the source's own name.
    name = path_to_utf8(store_source_pdf(source, "", "_").filename());
    EXPECT_TRUE(name.starts_with("κ_ρτα_υποψηφ_ου_")) << name;

    // The stored copy itself copies nothing and comes back as it is.
    EXPECT_EQ(store_source_pdf(stored, "ΔΕΕ/2024 77"), stored);
    EXPECT_EQ(read_text(stored), "%PDF-1.4 second");
}

TEST(Storage, AReadOnlyCardCanBeStoredAgain) {
    ScopedDataHome home;
    TempDir dir;
    fs::path source = dir.path() / "card.pdf";
    // The file must exist before the first call of store, which begins by adding a permission to
    // it.
    write_text(source, "");
    const fs::perms read_only =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // Makes the source writable, changes it and sets it read-only again before storing, so each
    // call hands over a read-only card with new content.
    auto store = [&](const std::string &content) {
        fs::permissions(source, fs::perms::owner_write, fs::perm_options::add);
        write_text(source, content);
        fs::permissions(source, read_only, fs::perm_options::replace);
        return store_source_pdf(source, "ΔΕΕ 1");
    };

    fs::path stored = store("%PDF-1.4 first");
    const fs::perms ordinary = new_file_permissions(documents_dir());
    // The copy gets the permissions of an ordinary new file here, not the source's read-only bits.
    EXPECT_EQ(fs::status(stored).permissions(), ordinary);

    EXPECT_EQ(store("%PDF-1.4 second"), stored);
    EXPECT_EQ(read_text(stored), "%PDF-1.4 second");

    // A copy that an earlier run left read-only is replaced as well.
    fs::permissions(stored, read_only, fs::perm_options::replace);
    EXPECT_EQ(store("%PDF-1.4 third"), stored);
    EXPECT_EQ(read_text(stored), "%PDF-1.4 third");
    EXPECT_EQ(fs::status(stored).permissions(), ordinary);
    EXPECT_EQ(fs::last_write_time(stored), fs::last_write_time(source));
    // Three stores under one code leave one file: no numbered variants, no temporary files and no
    // trace of the permission probe.
    EXPECT_EQ(names_in(documents_dir()), std::vector<std::string>{"ΔΕΕ_1.pdf"});
}

TEST(Storage, StoreSourcePdfRefusesAMissingFile) {
    ScopedDataHome home;
    TempDir dir;
    fs::path missing = dir.path() / "none.pdf";
    try {
        store_source_pdf(missing, "X");
        FAIL() << "no error";
    } catch (const fs::filesystem_error &error) {
        // The text must match in full. The usual what() of a filesystem error adds its own wording
        // around the message, which would show up here.
        EXPECT_EQ(std::string(error.what()), "Δεν βρέθηκε το PDF: " + path_to_utf8(missing));
        // Comparing with std::errc tests for an equivalent condition, so the check holds for the
        // error codes of either platform.
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
    EXPECT_THROW(store_source_pdf(dir.path(), "X"), fs::filesystem_error) << "a folder is no PDF";
}
