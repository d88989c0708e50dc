/*
 * Turns a project's JSON document into typed records and back, and checks a document's shape
 * before anything is taken from it. Both readers, typed and untyped, start from document_parts,
 * which throws on a wrong shape and otherwise points into the caller's document. Lessons and
 * practice programs keep in `missing` and `extra` what their record lacked or held beyond the
 * known members, and the writers consult both. Writing goes the other way: the theory program
 * records are built first, because the candidate's protocol members are computed from them, and
 * then the whole document is put together. The key tables near the top serve both directions.
 */
#include "project_document.h"

#include "catalogue.h"
#include "theory_program.h"
#include "unicode_text.h"

#include <algorithm>
#include <initializer_list>

namespace rurez {

namespace {

// project_document fills these from the settings on each call. project_from_document does not read
// them; it counts them as known so that the school details in a file do not end up in the
// project's `extra`.
const char *const SCHOOL_KEYS[] = {
    "school_name", "school_licences", "school_address", "school_phone",   "school_email",
    "school_afm",  "school_doy",      "school_owner",   "study_director", "school_stamp_extra"};

// The entries of the programs that name a protocol or a category.
Json protocol_entries_of(const Json &programs) {
    Json entries = Json::array();
    for (const Json &program : programs) {
        std::string number = trimmed_text_of(program, "protocol_number");
        std::string category = trimmed_text_of(program, "requested_category");
        // A program with neither text gives no entry, even when it has a `protocol_raw`. One of
        // the two is enough: a number without a category gives an entry whose `requested_category`
        // is empty.
        if (number.empty() && category.empty())
            continue;
        Json entry = Json::object();
        entry["protocol_number"] = number;
        entry["requested_category"] = category;
        entry["protocol_raw"] = trimmed_text_of(program, "protocol_raw");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string joined(const Json &entries, const char *key, std::string_view separator) {
    std::vector<std::string> parts;
    for (const Json &entry : entries)
        parts.push_back(text_of(entry, key));
    // Empty texts are left out, so the joined members need not line up with each other: categories
    // B, empty and A give "B / A" beside three protocol numbers.
    return join_non_empty(parts, separator);
}

bool kept_in_filename(char32_t c) {
    // The last Greek range contains the two before it and adds the accented letters, so ά and Ώ
    // stay. Spaces, dots and slashes are not kept, which stops a category such as "A/B" from
    // adding a folder to the name.
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0x0391 && c <= 0x03A9) || (c >= 0x03B1 && c <= 0x03C9) ||
           (c >= 0x0386 && c <= 0x03CE) || c == U'_' || c == U'-';
}

// Every run of other characters becomes one underscore.
std::string filename_part(std::string_view text) {
    // The text is judged by code points, since a Greek letter takes two bytes in UTF-8 and neither
    // byte alone would pass the test. "B / A" becomes "B_A", the three characters between the
    // letters being one run.
    return u32_to_utf8(replace_runs(utf8_to_u32(text), kept_in_filename, U'_'));
}

// Callers pass the detail that goes inside the brackets of the Greek sentence. Being noreturn, it
// lets them carry on after the check as if the shape were proved.
[[noreturn]] void refuse(const std::string &what) {
    throw ProjectFormatError("το αρχείο δεν έχει τη μορφή έργου (" + what + ").");
}

// The list is static because document_parts keeps the address of what list_of_records returns; a
// temporary would leave that pointer dangling.
const Json &empty_list() {
    static const Json empty = Json::array();
    return empty;
}

// Static for the same reason: DocumentParts points its student here until a real one is found, so
// that pointer is never null.
const Json &empty_record() {
    static const Json empty = Json::object();
    return empty;
}

// A member that must be a list of objects when present; null counts as absent.
const Json &list_of_records(const Json &document, const char *key, const std::string &where) {
    const auto found = document.find(key);
    if (found == document.end() || found->is_null())
        return empty_list();
    const Json &list = *found;
    // `where` goes before the quoted key in the message: "πρόγραμμα με " with the key `lessons`
    // gives "πρόγραμμα με «lessons» δεν είναι λίστα".
    if (!list.is_array())
        refuse(where + "«" + key + "» δεν είναι λίστα");
    for (const Json &item : list)
        if (!item.is_object())
            refuse(where + "«" + key + "» περιέχει στοιχείο που δεν είναι εγγραφή");
    // The result refers into `document` and is valid only as long as the document is alive and
    // unchanged.
    return list;
}

// The members of `record` that are none of `known`, in file order.
Json extras_of(const Json &record, const std::vector<std::string_view> &known) {
    // A value that is not an object has no members to keep and gives an empty object, so callers
    // need not test it first.
    Json extra = Json::object();
    if (!record.is_object())
        return extra;
    for (auto it = record.begin(); it != record.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            extra[it.key()] = it.value();
    return extra;
}

// The members of `known` that `record` lacks.
std::vector<std::string> missing_of(const Json &record,
                                    const std::vector<std::string_view> &known) {
    std::vector<std::string> missing;
    // Presence is what counts, not content: a member holding null or "" is not missing. A record
    // that is not an object lacks every known member.
    for (std::string_view key : known)
        if (!record.is_object() || !record.contains(key))
            missing.emplace_back(key);
    return missing;
}

// Writes the known members a record's file held, in the system's order.
class RecordWriter {
public:
    explicit RecordWriter(const std::vector<std::string> &missing) : missing_(missing) {}
    template <typename Value> void put(const char *key, Value &&value) {
        // A key the file did not have is passed over, so a record written back does not gain
        // members it never held. With an empty `missing` every key is written.
        if (std::find(missing_.begin(), missing_.end(), key) == missing_.end())
            record[key] = std::forward<Value>(value);
    }
    Json record = Json::object();

private:
    // Held by reference, so the record that owns the list must outlive the writer. The writers
    // here are locals inside functions that were given that record.
    const std::vector<std::string> &missing_;
};

// Unknown members go after the known ones; a known one of the same name wins.
void append_extras(Json &record, const Json &extra) {
    for (auto it = extra.begin(); it != extra.end(); ++it)
        if (!record.contains(it.key()))
            record[it.key()] = it.value();
}

template <typename Record, typename Convert>
std::vector<Record> records_of(const Json &list, Convert convert) {
    // `Record` cannot be deduced from the arguments, so callers name it. A value that is not a
    // list gives no records, and entries that are not objects are passed over: an object, a 3 and
    // another object give two records.
    std::vector<Record> out;
    if (list.is_array())
        for (const Json &item : list)
            if (item.is_object())
                out.push_back(convert(item));
    return out;
}

// A text member of a record and its key in the file, in the file's order: one
// table per record serves its reading and its writing.
template <typename Record> struct TextMember {
    const char *key;
    // A pointer to member names the field without an instance, so one constant table serves every
    // record through `record.*member`.
    std::string Record::*member;
};
// `lesson_id` is not here because it is kept as JSON and handled by the lesson's own reader and
// writer. field_key, which names edited fields for listeners, repeats these pairs; a member added
// here but not there would be announced with an empty name.
const TextMember<TheoryLesson> THEORY_LESSON_TEXTS[] = {
    {"date", &TheoryLesson::date},
    {"instructor", &TheoryLesson::instructor},
    {"kind", &TheoryLesson::kind},
    {"hours", &TheoryLesson::hours},
    {"start", &TheoryLesson::start},
    {"end", &TheoryLesson::end},
    {"description", &TheoryLesson::description}};
// The hours go by `teaching_hours` here but by `hours` in a theory lesson. A lesson read with the
// wrong table would have its hours treated as an unknown member and put in `extra`.
const TextMember<PracticeLesson> PRACTICE_LESSON_TEXTS[] = {
    {"date", &PracticeLesson::date},
    {"vehicle", &PracticeLesson::vehicle},
    {"category", &PracticeLesson::category},
    {"instructor", &PracticeLesson::instructor},
    {"teaching_hours", &PracticeLesson::teaching_hours},
    {"start", &PracticeLesson::start},
    {"end", &PracticeLesson::end}};
// `lessons` is a list and not a text, so practice_program_from_record names it among the `others`
// and reads it itself.
const TextMember<PracticeProgram> PRACTICE_PROGRAM_TEXTS[] = {
    {"protocol_number", &PracticeProgram::protocol_number},
    {"requested_category", &PracticeProgram::requested_category},
    {"protocol_raw", &PracticeProgram::protocol_raw},
    {"training_category", &PracticeProgram::training_category},
    {"practice_category", &PracticeProgram::practice_category},
    {"default_instructor", &PracticeProgram::default_instructor}};

// Reads the table's texts into `out`, and what the file holds beyond them and
// the `others` known members, and which known ones it lacks.
template <typename Record, std::size_t N>
void read_texts(const Json &record, Record &out, const TextMember<Record> (&texts)[N],
                std::initializer_list<std::string_view> others) {
    // The views point at string literals in the tables and at the caller's list, which both
    // outlast this call. For a practice program they come to 7 keys: six texts and `lessons`.
    std::vector<std::string_view> known;
    known.reserve(N + others.size());
    for (const TextMember<Record> &text : texts) {
        out.*text.member = text_of(record, text.key);
        known.emplace_back(text.key);
    }
    // The `others` are merely marked as known here. The caller has to read each of them, or its
    // value is lost, being neither in a member nor in `extra`.
    known.insert(known.end(), others.begin(), others.end());
    out.extra = extras_of(record, known);
    out.missing = missing_of(record, known);
}

template <typename Record, std::size_t N>
void write_texts(RecordWriter &out, const Record &record, const TextMember<Record> (&texts)[N]) {
    // The table's order is the order in the file. Going through put keeps out the keys the
    // record's `missing` names.
    for (const TextMember<Record> &text : texts)
        out.put(text.key, record.*text.member);
}

// The document computes these from the programs each time it is written. candidate_from_record
// leaves them out of `extra`, so an old copy is not carried along with the candidate.
const char *const CANDIDATE_PROGRAM_KEYS[] = {"protocol_number", "requested_category",
                                              "protocol_raw", "protocol_entries"};

} // namespace

Json candidate_object(const std::vector<std::pair<std::string, std::string>> &holders,
                      const Json &programs) {
    Json student = Json::object();
    // A key given twice keeps its last text. A protocol member among the holders just marks its
    // place, since the lines below overwrite it.
    for (const auto &[key, text] : holders)
        student[key] = trim(text);
    Json entries = protocol_entries_of(programs);
    student["protocol_number"] = joined(entries, "protocol_number", " | ");
    student["requested_category"] = joined(entries, "requested_category", " / ");
    student["protocol_raw"] = joined(entries, "protocol_raw", "\n");
    // Moved last, because the three joined texts above are made from the same entries.
    student["protocol_entries"] = std::move(entries);
    return student;
}

Json project_document(const Json &settings, const Json &student, const Json &programs,
                      const Json &practice_programs, const Json &practice_lessons) {
    Json document = Json::object();
    document["version"] = PROJECT_VERSION;
    for (const char *key : SCHOOL_KEYS)
        document[key] = text_of(settings, key);
    // The test is for presence, so settings that hold an empty `school_owner` keep it empty, and
    // settings without that member show the study director instead.
    if (!settings.contains("school_owner"))
        document["school_owner"] = text_of(settings, "study_director");
    // The first program is repeated at the top level, where the older single-program form keeps
    // its one program and where document_parts looks when there is no program list. With no
    // programs the empty object makes the texts below empty.
    const Json first = programs.empty() ? Json::object() : programs[0];
    document["training_category"] = text_of(first, "training_category");
    document["default_instructor"] = text_of(first, "default_instructor");
    document["student"] = student;
    // contains has to come before the index, because `first` is constant and indexing a constant
    // object by a key it lacks is undefined.
    document["lessons"] =
        first.contains("lessons") && first["lessons"].is_array() ? first["lessons"] : Json::array();
    document["theory_programs"] = programs;
    // `student` must be an object, since value() throws on anything else. A candidate object
    // without entries gives an empty list.
    document["protocol_entries"] = student.value("protocol_entries", Json::array());
    document["practice_programs"] = practice_programs;
    document["practice_lessons"] = practice_lessons;
    return document;
}

namespace {

// The document's parts, checked, where they stand in it, so that reading a
// project copies none of its lists.
struct DocumentParts {
    const Json *student = &empty_record();
    // These pointers lead into the document given to document_parts, or to the static empty
    // values, so the parts must not be used after that document is gone.
    const Json *programs = nullptr;
    Json older_programs = Json::array(); // the older single-program form's one program
    const Json *practice_programs = nullptr;
    const Json *practice_lessons = nullptr;

    // Chosen on each call and not stored as a pointer, because a pointer to this struct's own
    // `older_programs` would go stale when the struct is copied or moved. `programs` must already
    // be set.
    const Json &theory_programs() const { return programs->empty() ? older_programs : *programs; }
};

DocumentParts document_parts(const Json &document) {
    if (!document.is_object())
        refuse("δεν περιέχει αντικείμενο JSON");
    DocumentParts parts;
    // An absent or null student is accepted and stays the empty record; any other value that is
    // not an object refuses the whole document.
    if (const auto student = document.find("student");
        student != document.end() && !student->is_null()) {
        if (!student->is_object())
            refuse("το «student» δεν είναι εγγραφή");
        parts.student = &*student;
    }
    parts.programs = &list_of_records(document, "theory_programs", "το ");
    // The result is dropped, as the call is made for its check. Without it, records_of would later
    // pass over the bad entries of a lesson list in silence.
    for (const Json &program : *parts.programs)
        list_of_records(program, "lessons", "πρόγραμμα με ");
    // An empty or absent program list is taken as the older form, which always gives exactly one
    // program. Even an empty object opens this way, as one program with empty texts and no
    // lessons.
    if (parts.programs->empty()) {
        const Json &student = *parts.student;
        Json older = Json::object();
        for (const char *key : {"protocol_number", "requested_category", "protocol_raw"})
            older[key] = text_of(student, key);
        older["training_category"] = text_of(document, "training_category");
        older["default_instructor"] = text_of(document, "default_instructor");
        // The top-level lessons are checked in this form alone; when there are programs, that list
        // is a repeat of the first one's and is not looked at.
        older["lessons"] = list_of_records(document, "lessons", "το ");
        parts.older_programs.push_back(std::move(older));
    }
    parts.practice_programs = &list_of_records(document, "practice_programs", "το ");
    parts.practice_lessons = &list_of_records(document, "practice_lessons", "το ");
    // A card holds a few protocols; thousands of programs are no project, and
    // every document's cost grows with them.
    const std::size_t programs =
        std::max(parts.theory_programs().size(), parts.practice_programs->size());
    // Exactly 50 programs still open and 51 are refused. The larger of the two counts decides, not
    // their sum: 30 theory and 40 practice programs count as 40.
    if (programs > MAX_PROJECT_PROGRAMS)
        throw ProjectFormatError("το έργο έχει " + std::to_string(programs) +
                                 " προγράμματα, ενώ ένα ΔΕΕ δεν έχει ποτέ περισσότερα από " +
                                 std::to_string(MAX_PROJECT_PROGRAMS) + ".");
    return parts;
}

} // namespace

OpenedProject read_project_document(const Json &document) {
    const DocumentParts parts = document_parts(document);
    OpenedProject opened;
    // The parts are copied here, so the result stands on its own once `document` is gone.
    opened.student = *parts.student;
    opened.programs = parts.theory_programs();
    opened.practice_programs = *parts.practice_programs;
    opened.practice_lessons = *parts.practice_lessons;
    return opened;
}

TheoryLesson theory_lesson_from_record(const Json &record) {
    TheoryLesson lesson;
    read_texts(record, lesson, THEORY_LESSON_TEXTS, {"lesson_id"});
    // Kept as JSON, so an id that is a number in the file is written back as a number. The object
    // test is needed because value() throws on other types.
    lesson.lesson_id = record.is_object() ? record.value("lesson_id", Json("")) : Json("");
    return lesson;
}

Json theory_lesson_record(const TheoryLesson &lesson) {
    RecordWriter out(lesson.missing);
    write_texts(out, lesson, THEORY_LESSON_TEXTS);
    out.put("lesson_id", lesson.lesson_id);
    append_extras(out.record, lesson.extra);
    // A member of a local is not moved by a plain return, so without std::move the whole record
    // would be copied.
    return std::move(out.record);
}

TheoryProgram theory_program_from_record(const Json &record) {
    TheoryProgram program;
    program.protocol_number = text_of(record, "protocol_number");
    program.requested_category = text_of(record, "requested_category");
    program.protocol_raw = text_of(record, "protocol_raw");
    program.training_category = training_type_of(record);
    program.default_instructor = text_of(record, "default_instructor");
    if (record.is_object() && record.contains("lessons"))
        program.lessons = records_of<TheoryLesson>(record["lessons"], theory_lesson_from_record);
    // `inferred_training_type` counts as known because training_type_of has already taken it into
    // account. It is therefore not kept, and the program is written with `training_category`
    // alone.
    program.extra = extras_of(record, {"protocol_number", "requested_category", "protocol_raw",
                                       "training_category", "default_instructor", "lessons",
                                       "inferred_training_type"});
    return program;
}

std::vector<TheoryLesson> theory_lessons_from_records(const Json &records) {
    return records_of<TheoryLesson>(records, theory_lesson_from_record);
}

std::vector<TheoryProgram> theory_programs_from_records(const Json &records) {
    return records_of<TheoryProgram>(records, theory_program_from_record);
}

Json theory_program_record(const TheoryProgram &program) {
    Json lessons = Json::array();
    for (const TheoryLesson &lesson : program.lessons)
        lessons.push_back(theory_lesson_record(lesson));
    Json record = Json::object();
    // Theory programs keep no `missing` list, so all of these members are written even when the
    // file lacked some.
    record["protocol_number"] = trim(program.protocol_number);
    record["requested_category"] = trim(program.requested_category);
    record["protocol_raw"] = trim(program.protocol_raw);
    record["training_category"] = trim(program.training_category);
    record["default_instructor"] = trim(program.default_instructor);
    record["lessons"] = std::move(lessons);
    append_extras(record, program.extra);
    return record;
}

PracticeLesson practice_lesson_from_record(const Json &record) {
    PracticeLesson lesson;
    // There are no other known members: a practice lesson is all texts, and anything else in its
    // record goes to `extra`.
    read_texts(record, lesson, PRACTICE_LESSON_TEXTS, {});
    return lesson;
}

Json practice_lesson_record(const PracticeLesson &lesson) {
    RecordWriter out(lesson.missing);
    write_texts(out, lesson, PRACTICE_LESSON_TEXTS);
    append_extras(out.record, lesson.extra);
    return std::move(out.record);
}

PracticeProgram practice_program_from_record(const Json &record) {
    PracticeProgram program;
    read_texts(record, program, PRACTICE_PROGRAM_TEXTS, {"lessons"});
    if (record.is_object() && record.contains("lessons"))
        program.lessons =
            records_of<PracticeLesson>(record["lessons"], practice_lesson_from_record);
    return program;
}

Json practice_program_record(const PracticeProgram &program) {
    RecordWriter out(program.missing);
    write_texts(out, program, PRACTICE_PROGRAM_TEXTS);
    out.put("lessons", practice_lesson_records(program.lessons));
    append_extras(out.record, program.extra);
    return std::move(out.record);
}

std::vector<PracticeLesson> practice_lessons_from_records(const Json &records) {
    return records_of<PracticeLesson>(records, practice_lesson_from_record);
}

std::vector<PracticeProgram> practice_programs_from_records(const Json &records) {
    return records_of<PracticeProgram>(records, practice_program_from_record);
}

Json practice_lesson_records(const std::vector<PracticeLesson> &lessons) {
    Json records = Json::array();
    for (const PracticeLesson &lesson : lessons)
        records.push_back(practice_lesson_record(lesson));
    return records;
}

Json practice_program_records(const std::vector<PracticeProgram> &programs) {
    Json records = Json::array();
    for (const PracticeProgram &program : programs)
        records.push_back(practice_program_record(program));
    return records;
}

Candidate candidate_from_record(const Json &student) {
    Candidate candidate;
    std::vector<std::string_view> known;
    // A field without a member is marked as known and nothing more: its text is neither stored nor
    // kept in `extra`.
    for (const CandidateField &field : CANDIDATE_FIELDS) {
        known.emplace_back(field.key);
        if (field.member)
            candidate.*field.member = text_of(student, field.key);
    }
    candidate.source_pdf = text_of(student, "source_pdf");
    // What is left after the fields, `source_pdf` and the protocol members is the candidate's
    // `extra`, kept with its JSON type.
    if (student.is_object())
        for (auto it = student.begin(); it != student.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end() &&
                it.key() != "source_pdf" &&
                std::find(std::begin(CANDIDATE_PROGRAM_KEYS), std::end(CANDIDATE_PROGRAM_KEYS),
                          it.key()) == std::end(CANDIDATE_PROGRAM_KEYS))
                candidate.extra[it.key()] = it.value();
    return candidate;
}

Json candidate_record(const Candidate &candidate, const Json &programs) {
    std::vector<std::pair<std::string, std::string>> holders;
    holders.reserve(CANDIDATE_FIELDS.size() + 2);
    // A field without a member is written as an empty text, which keeps its place in the field
    // order.
    for (const CandidateField &field : CANDIDATE_FIELDS)
        holders.emplace_back(field.key, field.member ? candidate.*field.member : std::string());
    // Reserves the place of `protocol_raw` ahead of `source_pdf`; candidate_object then fills in
    // the text joined from the programs.
    holders.emplace_back("protocol_raw", "");
    holders.emplace_back("source_pdf", candidate.source_pdf);
    Json student = candidate_object(holders, programs);
    append_extras(student, candidate.extra);
    return student;
}

Json project_document(const Json &settings, const Project &project) {
    // Built before the call because the records are used twice, for the candidate's protocol
    // members and as the document's program list.
    Json programs = Json::array();
    for (const TheoryProgram &program : project.theory_programs)
        programs.push_back(theory_program_record(program));
    Json document = project_document(settings, candidate_record(project.candidate, programs),
                                     programs, practice_program_records(project.practice_programs),
                                     practice_lesson_records(project.practice_lessons));
    append_extras(document, project.extra);
    return document;
}

Project project_from_document(const Json &document) {
    // This throws before any typed record is built, so a caller gets a whole project or an
    // exception.
    const DocumentParts parts = document_parts(document);
    Project project;
    project.candidate = candidate_from_record(*parts.student);
    project.theory_programs =
        records_of<TheoryProgram>(parts.theory_programs(), theory_program_from_record);
    project.practice_programs = practice_programs_from_records(*parts.practice_programs);
    project.practice_lessons = practice_lessons_from_records(*parts.practice_lessons);
    // Members read elsewhere or computed anew at each writing. `version`, for one, is dropped here
    // and written again as PROJECT_VERSION, so an older file is saved in the current form.
    const std::string_view document_keys[] = {
        "version",         "training_category", "default_instructor", "student",         "lessons",
        "theory_programs", "protocol_entries",  "practice_programs",  "practice_lessons"};
    auto known = [&](const std::string &key) {
        return std::find(std::begin(document_keys), std::end(document_keys), key) !=
                   std::end(document_keys) ||
               std::find(std::begin(SCHOOL_KEYS), std::end(SCHOOL_KEYS), key) !=
                   std::end(SCHOOL_KEYS);
    };
    for (auto it = document.begin(); it != document.end(); ++it)
        if (!known(it.key()))
            project.extra[it.key()] = it.value();
    return project;
}

std::vector<std::string> unknown_training_types(const Json &programs, const Json &catalogue) {
    std::vector<std::string> unknown;
    for (const Json &program : programs) {
        const std::string training = training_type_of(program);
        // A blank type is not reported, as nothing was chosen. Two programs with the same unknown
        // type give it twice.
        if (!trim(training).empty() && !has_category(catalogue, training))
            unknown.push_back(training);
    }
    return unknown;
}

std::string suggested_filename(std::string_view last_name,
                               const std::vector<TheoryProgram> &programs,
                               std::string_view extension) {
    // Trimmed first, or a space around the name would turn into an underscore.
    std::string surname = filename_part(trim(last_name));
    if (surname.empty())
        surname = "Υποψηφιος";
    std::vector<std::string> categories;
    for (const TheoryProgram &program : programs) {
        std::string category = trim(program.requested_category);
        // Each program gives its requested category, or its training category when that is blank.
        // Repeats stay: two programs for B give "B_B".
        categories.push_back(category.empty() ? trim(program.training_category) : category);
    }
    std::string category = join_non_empty(categories, "_");
    if (category.empty())
        category = "Προγραμμα";
    // The extension comes without its dot. "ΑΒΓ" with categories B and A and "pdf" gives
    // "ΑΒΓ_B_A.pdf"; with no name and no categories it is "Υποψηφιος_Προγραμμα.pdf".
    return surname + "_" + filename_part(category) + "." + std::string(extension);
}

} // namespace rurez
