// The project as typed records: the candidate, the theory programs with their
// lessons, the practice programs with theirs, and the school's details that
// the documents print. Only the project document turns them into JSON and back.
//
// Every record keeps the members of its file that this version does not know
// (`extra`, in file order), so a project from a later version loses nothing
// when this one saves it; and the known members its file lacked (`missing`),
// which stay absent, because an absent member and an empty one are read
// differently (a lesson without a kind takes the catalogue's, a practice list
// without lessons is the older form).
#pragma once

#include "records.h"

#include <array>
#include <string>
#include <vector>

namespace rurez {

struct Candidate {
    std::string last_name, first_name, father_name, birth_date, identity_document, afm,
        driving_licence_number, driving_licence_categories, issue_date, expiry_date, created_at,
        theory_language, document_code, source_pdf;
    Json extra = Json::object();
    bool operator==(const Candidate &) const = default;
};

// A member of the candidate's grid: its key in the files, its label in the
// window and in the documents, and the record's member (none for the two that
// show the current program's protocol, which belong to the programs). Every
// place that lists the candidate's members uses this table.
struct CandidateField {
    const char *key;
    const char *label;
    const char *document_label;
    std::string Candidate::*member;
};
inline constexpr std::array<CandidateField, 15> CANDIDATE_FIELDS = {{
    {"last_name", "ΕΠΩΝΥΜΟ", "ΕΠΩΝΥΜΟ", &Candidate::last_name},
    {"first_name", "ΟΝΟΜΑ", "ΟΝΟΜΑ", &Candidate::first_name},
    {"father_name", "ΟΝΟΜΑ ΠΑΤΕΡΑ", "ΟΝΟΜΑ ΠΑΤΕΡΑ", &Candidate::father_name},
    {"birth_date", "ΗΜ/ΝΙΑ ΓΕΝΝΗΣΗΣ", "ΗΜ/ΝΙΑ ΓΕΝΝΗΣΗΣ", &Candidate::birth_date},
    {"identity_document", "ΑΡΙΘΜ. ΕΓΓΡΑΦΟΥ ΤΑΥΤΟΠΟΙΗΣΗΣ", "ΑΡΙΘΜ. ΕΓΓΡΑΦΟΥ ΤΑΥΤΟΠΟΙΗΣΗΣ",
     &Candidate::identity_document},
    {"afm", "ΑΦΜ", "ΑΦΜ", &Candidate::afm},
    {"driving_licence_number", "ΑΡΙΘΜΟΣ ΑΔΕΙΑΣ ΟΔΗΓΗΣΗΣ", "ΑΡΙΘΜΟΣ ΑΔΕΙΑΣ ΟΔΗΓΗΣΗΣ",
     &Candidate::driving_licence_number},
    {"driving_licence_categories", "ΥΠΑΡΧ. ΚΑΤΗΓΟΡΙΕΣ", "ΥΠΑΡΧΟΥΣΕΣ ΚΑΤΗΓΟΡΙΕΣ",
     &Candidate::driving_licence_categories},
    {"issue_date", "ΗΜ/ΝΙΑ ΕΚΔΟΣΗΣ", "ΗΜ/ΝΙΑ ΕΚΔΟΣΗΣ", &Candidate::issue_date},
    {"expiry_date", "ΗΜ/ΝΙΑ ΛΗΞΗΣ", "ΗΜ/ΝΙΑ ΛΗΞΗΣ", &Candidate::expiry_date},
    {"created_at", "Ημερομηνία δημιουργίας", "ΗΜΕΡΟΜΗΝΙΑ ΔΗΜΙΟΥΡΓΙΑΣ", &Candidate::created_at},
    {"protocol_number", "ΑΡΙΘΜ. ΠΡΩΤΟΚΟΛΛΟΥ", "ΑΡΙΘΜ. ΠΡΩΤΟΚΟΛΛΟΥ", nullptr},
    {"requested_category", "ΚΑΤΗΓΟΡΙΑ ΔΕΕ", "ΚΑΤΗΓΟΡΙΑ", nullptr},
    {"theory_language", "ΓΛΩΣΣΑ ΘΕΩΡΗΤΙΚΗΣ ΕΞΕΤΑΣΗΣ", "ΓΛΩΣΣΑ ΘΕΩΡΗΤΙΚΗΣ ΕΞΕΤΑΣΗΣ",
     &Candidate::theory_language},
    {"document_code", "ΚΩΔΙΚΟΣ ΕΓΓΡΑΦΟΥ", "ΚΩΔΙΚΟΣ ΕΓΓΡΑΦΟΥ", &Candidate::document_code},
}};

struct TheoryLesson {
    std::string date, instructor, kind, hours, start, end, description;
    Json lesson_id = "";
    Json extra = Json::object();
    std::vector<std::string> missing;
    bool operator==(const TheoryLesson &) const = default;
};

struct TheoryProgram {
    std::string protocol_number, requested_category, protocol_raw, training_category,
        default_instructor;
    std::vector<TheoryLesson> lessons;
    Json extra = Json::object();
    std::vector<std::string> missing;
    bool operator==(const TheoryProgram &) const = default;
};

struct PracticeLesson {
    std::string date, vehicle, category, instructor, teaching_hours, start, end;
    Json extra = Json::object();
    std::vector<std::string> missing;
    bool operator==(const PracticeLesson &) const = default;
};

struct PracticeProgram {
    std::string protocol_number, requested_category, protocol_raw, training_category,
        practice_category, default_instructor;
    std::vector<PracticeLesson> lessons;
    Json extra = Json::object();
    std::vector<std::string> missing;
    bool operator==(const PracticeProgram &) const = default;
};

// The school's part of the settings, as the documents print it.
struct School {
    std::string name, licences, address, phone, email, afm, doy, owner, study_director, stamp_extra;
    bool operator==(const School &) const = default;
};

struct Project {
    Candidate candidate;
    std::vector<TheoryProgram> theory_programs;
    std::vector<PracticeProgram> practice_programs;
    // The practice lessons as the file lists them, each with its program's keys.
    std::vector<PracticeLesson> practice_lessons;
    // Members of the document itself that this version does not know.
    Json extra = Json::object();
    bool operator==(const Project &) const = default;
};

} // namespace rurez
