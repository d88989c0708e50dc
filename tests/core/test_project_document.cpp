// The project document as a record: gathering, reading and the proposed names.
#include "project_document.h"
#include "storage.h"

#include <gtest/gtest.h>

using namespace rurez;

namespace {

// Two full programs and a third with neither number nor category, which has a raw text but must
// not appear among the protocol entries.
Json two_programs() {
    return Json::parse(R"([
        {"protocol_number": "P", "requested_category": "B", "protocol_raw": "ΑΡ. P - B",
         "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "default_instructor": "Κ1",
         "lessons": [{"date": "05/03/2025"}]},
        {"protocol_number": "Q", "requested_category": "A1", "protocol_raw": "ΑΡ. Q - A1",
         "training_category": "ΜΟΤΟ", "default_instructor": "", "lessons": []},
        {"protocol_number": "", "requested_category": "", "protocol_raw": "x",
         "training_category": "", "default_instructor": "", "lessons": []}
    ])");
}

// Lists the members in the order the object holds them. `Json` keeps the order of insertion, and
// the comparisons below depend on it.
std::vector<std::string> keys(const Json &object) {
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out.push_back(it.key());
    return out;
}

} // namespace

TEST(ProjectDocument, MembersInFileOrderWithTheCandidateComputedOverThePrograms) {
    Json settings = default_settings();
    settings["school_name"] = "Σχολή";
    // Removed altogether rather than emptied, so that the document has to fall back on the study
    // director.
    settings.erase("school_owner");
    settings["study_director"] = "Διευθυντής";
    // The candidate's own protocol values are given only to be overridden: number, category and
    // raw text are put together from the programs. The last name is trimmed on the way.
    Json student = candidate_object({{"last_name", " Π "},
                                     {"protocol_number", "ignored"},
                                     {"protocol_raw", "ignored"},
                                     {"source_pdf", "/a.pdf"}},
                                    two_programs());
    EXPECT_EQ(student["last_name"], "Π");
    // Each member has its own separator, and the third program adds neither an empty part nor its
    // raw text.
    EXPECT_EQ(student["protocol_number"], "P | Q");
    EXPECT_EQ(student["requested_category"], "B / A1");
    EXPECT_EQ(student["protocol_raw"], "ΑΡ. P - B\nΑΡ. Q - A1");
    EXPECT_EQ(student["protocol_entries"].size(), 2u) << "a program without either is left out";
    EXPECT_EQ(keys(student["protocol_entries"][0]),
              (std::vector<std::string>{"protocol_number", "requested_category", "protocol_raw"}));

    // The member order checked here is the order in the saved file, so a new member has to be
    // added to the list in its place.
    Json document = project_document(settings, student, two_programs(), Json::array(),
                                     Json::array({Json::object()}));
    EXPECT_EQ(
        keys(document),
        (std::vector<std::string>{
            "version", "school_name", "school_licences", "school_address", "school_phone",
            "school_email", "school_afm", "school_doy", "school_owner", "study_director",
            "school_stamp_extra", "training_category", "default_instructor", "student", "lessons",
            "theory_programs", "protocol_entries", "practice_programs", "practice_lessons"}));
    EXPECT_EQ(document["version"], 8);
    EXPECT_EQ(document["school_owner"], "Διευθυντής")
        << "the director stands in for a missing owner";
    // The training category, instructor and lessons at the top level repeat those of the first
    // program.
    EXPECT_EQ(document["training_category"], "ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    EXPECT_EQ(document["lessons"], two_programs()[0]["lessons"]);
    EXPECT_EQ(document["protocol_entries"], student["protocol_entries"]);
}

TEST(ProjectDocument, OlderSingleProgramFormAndMissingMembers) {
    // Here the one program is spread over the document: number and category in the student, the
    // rest at the top level. Reading gathers them into a list of one.
    OpenedProject opened = read_project_document(Json::parse(R"({
        "student": {"last_name": "Π", "protocol_number": "7/2020", "requested_category": "B"},
        "training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "default_instructor": "Κ1",
        "lessons": [{"date": "01/02/2020"}]
    })"));
    ASSERT_EQ(opened.programs.size(), 1u);
    EXPECT_EQ(opened.programs[0]["protocol_number"], "7/2020");
    EXPECT_EQ(opened.programs[0]["training_category"], "ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    EXPECT_EQ(opened.programs[0]["lessons"][0]["date"], "01/02/2020");
    EXPECT_TRUE(opened.practice_lessons.empty());

    // A null student reads as an empty object, and one blank program is still made, so there is a
    // first program even here.
    OpenedProject bare = read_project_document(Json::parse(R"({"student": null})"));
    EXPECT_EQ(bare.student, Json::object());
    ASSERT_EQ(bare.programs.size(), 1u);
    EXPECT_EQ(bare.programs[0]["training_category"], "");
}

TEST(ProjectDocument, WrongShapesAreRefusedWhole) {
    // Each text breaks one rule: the document and the student must be objects, the lists must be
    // arrays, and their items must be objects. A null lesson is refused although a null student is
    // accepted.
    const char *cases[] = {
        R"([])",
        R"("text")",
        R"({"student": []})",
        R"({"student": "Π"})",
        R"({"theory_programs": {}})",
        R"({"theory_programs": [1]})",
        R"({"theory_programs": [{"lessons": {}}]})",
        R"({"theory_programs": [{"lessons": ["x"]}]})",
        R"({"lessons": 3})",
        R"({"lessons": [null]})",
        R"({"practice_programs": "x"})",
        R"({"practice_lessons": [[]]})",
    };
    for (const char *text : cases)
        EXPECT_THROW(read_project_document(Json::parse(text)), ProjectFormatError) << text;
}

TEST(ProjectDocument, MoreProgramsThanACardHoldsAreRefused) {
    for (const char *key : {"theory_programs", "practice_programs"}) {
        Json document = {{key, Json::array()}};
        // Fills the list to exactly the limit of 50, which must still be read; the one added after
        // that makes 51. Both lists have the limit on their own.
        for (std::size_t i = 0; i < MAX_PROJECT_PROGRAMS; ++i)
            document[key].push_back({{"lessons", Json::array()}});
        EXPECT_NO_THROW(read_project_document(document)) << key;
        document[key].push_back({{"lessons", Json::array()}});
        try {
            read_project_document(document);
            // Reached only if nothing was thrown. A plain `EXPECT_THROW` could not check the
            // message as well.
            ADD_FAILURE() << key << " accepted";
        } catch (const ProjectFormatError &error) {
            EXPECT_EQ(std::string(error.what()),
                      "το έργο έχει 51 προγράμματα, ενώ ένα ΔΕΕ δεν έχει ποτέ περισσότερα από 50.");
        }
    }
}

TEST(ProjectDocument, UnknownTrainingTypesAreListedUntrimmed) {
    Json catalogue = Json::parse(R"({"ΜΟΤΟ": [], "ΕΡΑΣΙΤΕΧΝΙΚΗ Β": []})");
    // Types are compared as stored, so " ΜΟΤΟ" with its blank is unknown, while blank ones are
    // skipped. The inferred type counts only where `training_category` is absent: Ψ is listed, Ω
    // is not, because an empty category stands beside it.
    Json programs = Json::parse(R"([
        {"training_category": "ΜΟΤΟ"}, {"training_category": "  "}, {"training_category": "Χ"},
        {"training_category": " ΜΟΤΟ"}, {"inferred_training_type": "Ψ"},
        {"training_category": "", "inferred_training_type": "Ω"}
    ])");
    EXPECT_EQ(unknown_training_types(programs, catalogue),
              (std::vector<std::string>{"Χ", " ΜΟΤΟ", "Ψ"}));
}

// Blanks, the apostrophe and slashes become underscores, and a run of them becomes one: "Ο' Νηλ
// Σμιθ" gives "Ο_Νηλ_Σμιθ". Without a requested category the training category is used, and
// without either, or without a name, a fixed word.
TEST(ProjectDocument, SuggestedFileNames) {
    struct Case {
        std::string last_name;
        std::string programs;
        std::string extension, name;
    } cases[] = {
        {"ΠΑΠΑΔΟΠΟΥΛΟΣ", R"([{"requested_category": "B"}, {"requested_category": "A1"}])", "xlsx",
         "ΠΑΠΑΔΟΠΟΥΛΟΣ_B_A1.xlsx"},
        {"  ", R"([{}])", "orvik.json", "Υποψηφιος_Προγραμμα.orvik.json"},
        {"Άννα", R"([{"training_category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}])", "pdf", "Άννα_ΕΡΑΣΙΤΕΧΝΙΚΗ_Β.pdf"},
        {"Ο' Νηλ  Σμιθ", R"([{"requested_category": "C1E"}])", "praktika.pdf",
         "Ο_Νηλ_Σμιθ_C1E.praktika.pdf"},
        {"ΐ/ΰ", R"([{"requested_category": "B/E"}])", "xlsx", "ΐ_ΰ_B_E.xlsx"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(suggested_filename(c.last_name,
                                     theory_programs_from_records(Json::parse(c.programs)),
                                     c.extension),
                  c.name)
            << c.last_name;
}

// A file of a later version: unknown members at every level, and known ones
// left out where absence means something (a lesson without a kind, a practice
// list without lessons). Through the typed records and back, byte for byte.
TEST(ProjectDocument, TypedRoundTripKeepsEveryMemberKnownOrNot) {
    Json settings = default_settings();
    settings["school_name"] = "Σχολή";
    Project project;
    project.candidate.last_name = "ΠΑΠΑΔΟΠΟΥΛΟΣ";
    project.candidate.created_at = "15/01/2025 10:32:11";
    project.candidate.source_pdf = "/κάρτες/α.pdf";
    project.theory_programs.push_back(theory_program_from_record(two_programs()[0]));
    project.theory_programs.push_back(theory_program_from_record(two_programs()[1]));
    PracticeProgram practice;
    practice.protocol_number = "P";
    practice.lessons.push_back(practice_lesson_from_record(
        Json::parse(R"({"date": "10/03/2025", "vehicle": "ΙΡΧ-1", "teaching_hours": "2"})")));
    project.practice_programs.push_back(practice);
    Json document = project_document(settings, project);

    // From here on the document gets members the typed records have no field for, at the top, in
    // the student, in programs and in lessons.
    document["future"] = {{"a", 1}};
    document["student"]["nickname"] = "Τάκης";
    document["theory_programs"][0]["colour"] = "red";
    document["theory_programs"][0]["lessons"][0]["room"] = 3;
    // The top level repeats the first program's lessons when written, so the copy has to receive
    // the new member too or the comparison at the end would fail.
    document["lessons"] = document["theory_programs"][0]["lessons"]; // the first program's
    document["theory_programs"][1]["lessons"] = Json::parse(R"([{"date": "01/04/2025"}])");
    document["practice_programs"][0]["note"] = "x";
    document["practice_programs"][0]["lessons"][0]["mileage"] = 12.5;
    // Has a number and nothing else. Reading must remember that the lessons were absent, or
    // writing would add an empty list.
    document["practice_programs"].push_back(Json::parse(R"({"protocol_number": "Q"})"));
    // Differs on purpose from the lessons inside the practice programs: the flat list is carried
    // through as read, not made again from them.
    document["practice_lessons"] =
        Json::parse(R"([{"date": "10/03/2025", "protocol_number": "P", "extra": [1]}])");

    const Project typed = project_from_document(document);
    EXPECT_EQ(typed.candidate.extra, Json({{"nickname", "Τάκης"}}));
    // The record remembers which known members were absent, so that writing can leave them out
    // again.
    EXPECT_EQ(typed.theory_programs[1].lessons[0].missing.size(), 7u) << "only the date was there";
    EXPECT_EQ(typed.practice_programs[1].missing.back(), "lessons");
    // Comparing the texts covers the order of the members as well as their values.
    EXPECT_EQ(dump_json(project_document(settings, typed)), dump_json(document));
    EXPECT_EQ(project_from_document(project_document(settings, typed)), typed);
}
