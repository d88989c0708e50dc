// The school's projects folder at a glance: every candidate's project read as
// the window opens it, a summary of each, and the clashes across candidates
// (an instructor or a car booked twice at once). Clashes within one project
// are left to that project's own check.
#pragma once

#include "dates.h"
#include "records.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rurez {

// A plate as clashes compare it: trimmed, upper-cased, and the Greek capitals
// that look like Latin ones written as those (ΙΡΧ-1234 and irx-1234 are one car).
std::string plate_key(std::string_view plate);

// A timed lesson of one day as the clash rule reads it.
struct BookedLesson {
    int start = 0, end = 0; // minutes since midnight
    bool practice = false;
    std::string_view instructor; // trimmed; "" is nobody
    std::string_view plate_key;  // `plate_key` of a practice lesson's car; "" is none
    std::string_view kind;       // a theory lesson's kind, trimmed
};

// What two overlapping lessons of different candidates on one day both need
// at once. The school's clashes, the warnings before an export and the
// planner all ask this one rule.
struct SharedBooking {
    // The same instructor, unless both are classroom lessons of one kind: one
    // class taught to several candidates at once.
    bool instructor = false;
    // The same car, both being practice lessons.
    bool vehicle = false;
    explicit operator bool() const { return instructor || vehicle; }
};
SharedBooking clash_between(const BookedLesson &a, const BookedLesson &b);

// One candidate's line of the school's list.
struct CandidateSummary {
    std::string name;                  // last name and first name
    std::string file;                  // relative to the folder, '/' between folders
    std::vector<std::string> programs; // "protocol - category" of each theory program
    int theory_planned = 0;            // theory rows with a date
    int theory_required = 0;           // theory rows of the programs
    double practice_hours = 0;         // teaching hours, as the practice summary sums them
    std::string next_date, next_time;  // dd/mm/yyyy and HH:MM ("" when none, or no time)
    std::size_t check_messages = 0;    // theory check plus the strict practice check
    bool operator==(const CandidateSummary &) const = default;
};

// One lesson of a clash.
struct ClashLesson {
    std::string name, file;
    bool practice = false;
    int start = 0, end = 0; // minutes since midnight
    // Where the lesson stands in its project: the theory or practice program
    // and its row there, both from 0.
    std::size_t program = 0, row = 0;
    bool operator==(const ClashLesson &) const = default;
};

enum class ClashKind { Instructor, Vehicle, InstructorAndVehicle };

// One slot of one day where an instructor or a car is booked by more than one
// candidate at once: the lessons that overlap there, each listed once, however
// many candidates meet. Lessons that touch (one ends as the next starts) do not
// overlap; one classroom lesson of one kind is taught to many candidates at once.
struct Clash {
    ClashKind kind = ClashKind::Instructor;
    CivilDate day;
    int start = 0, end = 0;           // the slot: its first start and its last end
    std::vector<ClashLesson> lessons; // by start, then end, then file; two at least
    std::string instructor;           // the shared one, trimmed; "" for a car alone
    std::string vehicle; // the first lesson's plate, trimmed; "" for an instructor alone
    std::string text;    // the Greek sentence the user reads
    bool operator==(const Clash &) const = default;
};

// "ο εκπαιδευτής Κ1 με το όχημα ΙΡΧ-1234": who or what the clash books twice.
std::string clash_subject(const Clash &clash);

// A timed lesson of the folder, as an instructor's week and the planner see it.
struct SchoolLesson {
    CivilDate day;
    int start = 0, end = 0; // minutes since midnight
    bool practice = false;
    std::string name, file; // the candidate and the project file
    std::string instructor; // trimmed
    std::string vehicle;    // trimmed plate, practice only
    std::string kind;       // theory only
    bool operator==(const SchoolLesson &) const = default;
};

// A file of the folder that the window would not open, and why (Greek).
struct RefusedFile {
    std::string file, reason;
    bool operator==(const RefusedFile &) const = default;
};

// The folder itself cannot be listed; what() is the reason, in Greek.
class SchoolFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SchoolOptions {
    bool recursive = false;
    // At most this many threads read files, and never more than the hardware has; 0 for all.
    unsigned threads = 0;
    // The day from which the next lesson is looked for.
    CivilDate today;
    // The settings' vehicles, which give a lesson saved without a category its
    // vehicle's, as the practice window does.
    Json vehicles = Json::array();
};

// The projects of one folder and their clashes, kept so that a change of one
// file is rechecked without reading the others again.
class SchoolFolder {
public:
    // Throws SchoolFolderError when the folder cannot be listed.
    SchoolFolder(std::filesystem::path folder, Json catalogue, SchoolOptions options);
    ~SchoolFolder();
    SchoolFolder(SchoolFolder &&) noexcept;
    SchoolFolder &operator=(SchoolFolder &&) noexcept;

    // By file name.
    std::vector<CandidateSummary> candidates() const;
    std::vector<RefusedFile> refused() const;
    // By day, then time, then files; never between two files of one candidate.
    std::vector<Clash> clashes() const { return clashes_; }
    // The files of each candidate that has more than one (by the card's
    // document code), each list by file name.
    std::vector<std::vector<std::string>> duplicates() const;
    // The folder's file that is `path` itself, however either is spelled (a
    // link, a trailing separator); "" when none is.
    std::string file_of(const std::filesystem::path &path) const;

    // The timed lessons from `first` to `last`, both included, by day, then
    // start, then file; those of `except` (a file of the folder) and of the
    // files of `candidate` (a card's document code) left out.
    std::vector<SchoolLesson> lessons_between(const CivilDate &first, const CivilDate &last,
                                              const std::string &except = {},
                                              const std::string &candidate = {}) const;

    // Reads one file of the folder again (changed, new or gone) and sweeps
    // again only the days its old and new lessons fall on.
    void update(const std::filesystem::path &file);

    struct Entry;
    struct Lesson;

private:
    void take_lessons(Entry &entry);
    void sweep_day(int day);
    void gather_clashes();

    std::filesystem::path folder_;
    Json catalogue_;
    SchoolOptions options_;
    std::map<std::string, std::unique_ptr<Entry>> entries_; // by relative file name
    std::map<int, std::vector<Lesson>> lessons_by_day_;
    std::map<int, std::vector<Clash>> clashes_by_day_;
    std::vector<Clash> clashes_; // those of every day, in order
};

// The JSON the command-line tool prints: {"candidates", "clashes", "refused"},
// and "duplicates" when a candidate has more than one file.
Json school_report(const SchoolFolder &school);

} // namespace rurez
