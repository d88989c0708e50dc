#include "school.h"

#include "error_text.h"
#include "lesson_times.h"
#include "practice_rules.h"
#include "project_document.h"
#include "project_file.h"
#include "storage.h"
#include "theory_program.h"
#include "theory_validation.h"
#include "unicode_text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace rurez {

struct SchoolFolder::Lesson {
    const Entry *entry = nullptr;
    bool practice = false;
    int start = 0, end = 0;
    std::string instructor, plate, plate_key, kind;
    std::size_t order = 0; // within its project, so equal times still sort one way
    std::size_t program = 0, row = 0;
};

struct SchoolFolder::Entry {
    std::string file;
    std::optional<std::string> refusal;
    CandidateSummary summary;
    // The card's document code, trimmed: two files with the same one are one
    // candidate, a copy and not a clash. "" matches nothing.
    std::string candidate;
    // Who the project is for, as clashes tell candidates apart: the card's
    // code, or the file itself when the card gave none.
    std::string identity;
    // Lessons by day number, each day's in project order, until the folder takes them.
    std::map<int, std::vector<Lesson>> lessons;
    std::vector<int> days;
};

namespace {

constexpr const char *PROJECT_SUFFIX = ".orvik.json";
// Below this many files a second thread costs more than it saves.
constexpr std::size_t FILES_PER_THREAD = 16;
// The longest lesson read as running past midnight: three teaching hours.
constexpr int MIDNIGHT_LESSON_LIMIT = 3 * 45;

int day_number(const CivilDate &date) {
    return date.year * 10000 + date.month * 100 + date.day;
}

CivilDate day_of(int number) {
    return {number / 10000, number / 100 % 100, number % 100};
}

std::string relative_name(const fs::path &folder, const fs::path &path) {
    const std::u8string name = path.lexically_relative(folder).generic_u8string();
    return std::string(name.begin(), name.end());
}

struct FolderFile {
    std::string name;
    fs::path path;
};

[[noreturn]] void folder_failed(const fs::path &folder, const std::error_code &error) {
    throw SchoolFolderError("Δεν ήταν δυνατό να διαβαστεί ο φάκελος των έργων: " +
                            error_text(fs::filesystem_error(error.message(), folder, error)));
}

// What a folder is, whatever names lead to it: links and `..` come back to
// a folder already read, and are not read again.
using FolderIdentity = std::pair<std::uintmax_t, std::uintmax_t>;

std::optional<FolderIdentity> identity_of(const fs::path &dir) {
#ifdef _WIN32
    std::error_code error;
    const fs::path real = fs::canonical(dir, error);
    if (error)
        return std::nullopt;
    return FolderIdentity{std::hash<std::wstring>{}(real.wstring()), 0};
#else
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0)
        return std::nullopt;
    return FolderIdentity{static_cast<std::uintmax_t>(info.st_dev),
                          static_cast<std::uintmax_t>(info.st_ino)};
#endif
}

// The project files of `dir`, and of its subfolders when asked, each folder
// once. A subfolder that cannot be listed, one read already by another name
// and a folder named as a project are refused like a file; the folder itself throws.
void list_projects(const fs::path &folder, const fs::path &dir, bool recursive,
                   std::vector<FolderFile> &files, std::vector<RefusedFile> &refused,
                   std::set<FolderIdentity> &visited) {
    if (const std::optional<FolderIdentity> identity = identity_of(dir))
        if (!visited.insert(*identity).second) {
            refused.push_back({relative_name(folder, dir),
                               "Δεν διαβάστηκε: οδηγεί σε φάκελο που διαβάστηκε ήδη (σύνδεσμος ή "
                               "ίδιος φάκελος με άλλο όνομα)."});
            return;
        }
    std::error_code error;
    fs::directory_iterator it(dir, error);
    if (error) {
        if (dir == folder)
            folder_failed(folder, error);
        refused.push_back({relative_name(folder, dir),
                           error_text(fs::filesystem_error(error.message(), dir, error))});
        return;
    }
    std::vector<fs::path> subfolders;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        const fs::path path = it->path();
        std::error_code kind_error;
        const bool folder_entry = it->is_directory(kind_error);
        const bool project_name =
            ends_with_ignoring_ascii_case(path_to_utf8(path.filename()), PROJECT_SUFFIX);
        if (folder_entry) {
            if (project_name)
                refused.push_back({relative_name(folder, path),
                                   "Είναι φάκελος, όχι αρχείο έργου, παρότι έχει όνομα έργου."});
            if (recursive)
                subfolders.push_back(path);
        } else if (project_name) {
            files.push_back({relative_name(folder, path), path});
        }
    }
    if (error) {
        if (dir == folder)
            folder_failed(folder, error);
        refused.push_back({relative_name(folder, dir),
                           error_text(fs::filesystem_error(error.message(), dir, error))});
    }
    for (const fs::path &sub : subfolders)
        list_projects(folder, sub, recursive, files, refused, visited);
}

// What the window's own check counts: the theory check of the exports and
// the practice window's strict check, over the project as the window opens it
// (its first theory and first practice program shown, so laid out as shown).
struct ProjectCheck {
    std::vector<TheoryProgram> theory_programs;
    std::vector<PracticeProgram> practice_programs;
    std::vector<PracticeLesson> practice_lessons;
    std::size_t messages = 0;
};

ProjectCheck check_project(const Project &project, const Json &catalogue, const Json &vehicles) {
    // The document's parts that the checks read, built as the document builds them.
    ProjectCheck check;
    check.theory_programs = project.theory_programs;
    if (check.theory_programs.empty())
        check.theory_programs.push_back(new_theory_program());
    for (TheoryProgram &program : check.theory_programs)
        program = copy_theory_program(program);
    check.theory_programs[0] = program_as_shown(check.theory_programs[0], catalogue);
    std::vector<PracticeProgram> programs = initialise_programs(
        project.practice_programs, project.practice_lessons, check.theory_programs);
    if (!programs.empty())
        programs[0] = practice_program_as_shown(
            programs[0], check.theory_programs[0].default_instructor, vehicles);
    check.practice_lessons = flatten_practice_lessons(programs, true);
    check.practice_programs = std::move(programs);
    check.messages =
        validate_theory(project.candidate, check.theory_programs).size() +
        validate_practice(check.practice_programs, project.candidate, check.theory_programs, true)
            .size();
    return check;
}

std::unique_ptr<SchoolFolder::Entry> read_entry(const FolderFile &file, const Json &catalogue,
                                                const SchoolOptions &options) {
    auto entry = std::make_unique<SchoolFolder::Entry>();
    entry->file = file.name;
    Project project;
    if (std::optional<Failure> failure = read_project_file(file.path, catalogue, project)) {
        entry->refusal = failure->message;
        return entry;
    }
    const ProjectCheck check = check_project(project, catalogue, options.vehicles);
    CandidateSummary &summary = entry->summary;
    entry->candidate = trim(project.candidate.document_code);
    // No code starts with a NUL, so a file never passes for a code.
    entry->identity =
        entry->candidate.empty() ? std::string(1, '\0') + file.name : entry->candidate;
    summary.file = file.name;
    summary.name = join_non_empty(
        {trim(project.candidate.last_name), trim(project.candidate.first_name)}, " ");
    summary.check_messages = check.messages;
    summary.practice_hours = sum_hours(check.practice_lessons);

    std::optional<std::pair<CivilDate, int>> next;
    std::size_t order = 0;
    // A project drives few cars, each on many rows.
    std::vector<std::pair<std::string, std::string>> plate_keys;
    auto key_of_plate = [&](const std::string &plate) -> const std::string & {
        for (const auto &[known, key] : plate_keys)
            if (known == plate)
                return key;
        return plate_keys.emplace_back(plate, plate_key(plate)).second;
    };
    // And uses few times of day, each on many rows.
    std::vector<std::pair<std::string, std::optional<int>>> times;
    auto minutes_of = [&](std::string_view text) {
        for (const auto &[known, minutes] : times)
            if (known == text)
                return minutes;
        const std::optional<int> minutes = time_to_minutes(text);
        if (times.size() < 32)
            times.emplace_back(text, minutes);
        return minutes;
    };
    // A lesson's texts as its record holds them; `other` is the car of a
    // practice lesson and the kind of a theory one. Whether it has a date.
    auto take = [&](std::string_view date_text, std::string_view start_text,
                    std::string_view end_text, std::string_view instructor, std::string_view other,
                    bool practice, std::size_t program, std::size_t row) {
        const std::optional<CivilDate> date = parse_date(date_text);
        if (!date)
            return false;
        const std::optional<int> start = minutes_of(start_text);
        const std::optional<int> end = minutes_of(end_text);
        if (!(*date < options.today)) {
            // A lesson without its time still falls on its day, after the timed ones.
            const std::pair<CivilDate, int> when{*date, start.value_or(MINUTES_PER_DAY)};
            if (!next || when < *next)
                next = when;
        }
        if (!start || !end || *end == *start)
            return true;
        // An end before the start is past midnight, for a lesson's length: the
        // lesson holds its instructor and car on both days (on the second from
        // a start before 00:00, which prints as the time it began).
        const int length = *end > *start ? *end - *start : *end + MINUTES_PER_DAY - *start;
        if (length > MIDNIGHT_LESSON_LIMIT && *end < *start)
            return true;
        SchoolFolder::Lesson taken;
        taken.entry = entry.get();
        taken.practice = practice;
        taken.start = *start;
        taken.end = *start + length;
        taken.instructor = trim(instructor);
        if (practice) {
            taken.plate = trim(other);
            taken.plate_key = key_of_plate(taken.plate);
        } else {
            taken.kind = trim(other);
        }
        taken.order = order++;
        taken.program = program;
        taken.row = row;
        if (taken.end > MINUTES_PER_DAY) {
            SchoolFolder::Lesson after = taken;
            after.start -= MINUTES_PER_DAY;
            after.end -= MINUTES_PER_DAY;
            entry->lessons[day_number(add_days(*date, 1))].push_back(std::move(after));
        }
        entry->lessons[day_number(*date)].push_back(std::move(taken));
        return true;
    };
    for (std::size_t p = 0; p < check.theory_programs.size(); ++p) {
        const TheoryProgram &program = check.theory_programs[p];
        summary.programs.push_back(protocol_details(program));
        if (summary.programs.back().empty())
            summary.programs.pop_back();
        // A member a file lacked was read as "", as its record would give it.
        for (std::size_t k = 0; k < program.lessons.size(); ++k) {
            const TheoryLesson &lesson = program.lessons[k];
            ++summary.theory_required;
            if (take(lesson.date, lesson.start, lesson.end, lesson.instructor, lesson.kind, false,
                     p, k))
                ++summary.theory_planned;
        }
    }
    // The practice rows where the practice window shows them; the flat list
    // holds the same lessons, program after program.
    for (std::size_t p = 0; p < check.practice_programs.size(); ++p) {
        const std::vector<PracticeLesson> &lessons = check.practice_programs[p].lessons;
        for (std::size_t k = 0; k < lessons.size(); ++k)
            take(lessons[k].date, lessons[k].start, lessons[k].end, lessons[k].instructor,
                 lessons[k].vehicle, true, p, k);
    }
    if (next) {
        summary.next_date = format_date(next->first);
        if (next->second < MINUTES_PER_DAY)
            summary.next_time = minutes_to_time(next->second);
    }
    return entry;
}

// Reads every file, in parallel when there are enough of them; each result
// lands at its file's place, so the outcome is the same for any thread count.
std::vector<std::unique_ptr<SchoolFolder::Entry>> read_entries(const std::vector<FolderFile> &files,
                                                               const Json &catalogue,
                                                               const SchoolOptions &options) {
    std::vector<std::unique_ptr<SchoolFolder::Entry>> entries(files.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            try {
                entries[i] = read_entry(files[i], catalogue, options);
            } catch (const std::exception &error) {
                entries[i] = std::make_unique<SchoolFolder::Entry>();
                entries[i]->file = files[i].name;
                entries[i]->refusal = "Δεν ήταν δυνατό να ανοίξει το έργο: " + error_text(error);
            }
        }
    };
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t wanted = options.threads ? std::min(options.threads, hardware) : hardware;
    const std::size_t count =
        std::max<std::size_t>(1, std::min(wanted, files.size() / FILES_PER_THREAD));
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < count; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &thread : threads)
        thread.join();
    return entries;
}

bool lesson_before(const SchoolFolder::Lesson &a, const SchoolFolder::Lesson &b) {
    return std::tie(a.start, a.end, a.entry->file, a.order) <
           std::tie(b.start, b.end, b.entry->file, b.order);
}

std::string time_range(int start, int end) {
    return minutes_to_time(start) + "–" + minutes_to_time(end);
}

std::string candidate_text(const ClashLesson &lesson) {
    return "τον/την " + (lesson.name.empty() ? std::string("(χωρίς όνομα)") : lesson.name) + " (" +
           lesson.file + ")";
}

// "α, β και γ".
std::string listed(const std::vector<std::string> &parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += i + 1 == parts.size() ? " και " : ", ";
        text += parts[i];
    }
    return text;
}

std::string clash_text(const Clash &clash) {
    const std::string subject = "Σύγκρουση: " + clash_subject(clash) + " έχει ";
    std::vector<std::string> candidates, times;
    if (clash.lessons.size() == 2) {
        for (const ClashLesson &lesson : clash.lessons) {
            candidates.push_back(candidate_text(lesson));
            times.push_back(time_range(lesson.start, lesson.end));
        }
        return subject + "μάθημα με " + listed(candidates) + " στις " + format_date(clash.day) +
               ", " + listed(times) + ".";
    }
    // Each candidate beside its own time: a long list stays readable.
    for (const ClashLesson &lesson : clash.lessons)
        candidates.push_back(candidate_text(lesson) + " " + time_range(lesson.start, lesson.end));
    return subject + std::to_string(clash.lessons.size()) + " μαθήματα που επικαλύπτονται στις " +
           format_date(clash.day) + ", " + time_range(clash.start, clash.end) + ": με " +
           listed(candidates) + ".";
}

// How many lessons of a set overlap a lesson (itself among them when it is in
// the set), by two binary searches: every lesson that ends by its start also
// starts before its end, since lessons last.
class Overlaps {
public:
    void add(const SchoolFolder::Lesson &lesson) {
        starts_.push_back(lesson.start);
        ends_.push_back(lesson.end);
    }
    void sort() {
        std::sort(starts_.begin(), starts_.end());
        std::sort(ends_.begin(), ends_.end());
    }
    std::ptrdiff_t of(const SchoolFolder::Lesson &lesson) const {
        return (std::lower_bound(starts_.begin(), starts_.end(), lesson.end) - starts_.begin()) -
               (std::upper_bound(ends_.begin(), ends_.end(), lesson.start) - ends_.begin());
    }

private:
    std::vector<int> starts_, ends_;
};

using LessonSlot = std::vector<const SchoolFolder::Lesson *>;

// The slots of one day's lessons that share one instructor or one car, in
// start order: the lessons that `clash_between` pairs with one of another
// candidate, gathered into runs of overlapping time. The rule is counted
// rather than asked pair by pair (all overlapping, less the candidate's own,
// less for an instructor the classroom lessons of the same kind), which keeps
// this near-linear however many candidates meet at once.
std::vector<LessonSlot> slots_of(const LessonSlot &group, bool instructor) {
    if (group.size() < 2)
        return {};
    Overlaps all;
    std::map<std::string_view, Overlaps> by_candidate, by_kind;
    std::map<std::pair<std::string_view, std::string_view>, Overlaps> by_kind_and_candidate;
    for (const SchoolFolder::Lesson *lesson : group) {
        all.add(*lesson);
        by_candidate[lesson->entry->identity].add(*lesson);
        if (instructor && !lesson->practice) {
            by_kind[lesson->kind].add(*lesson);
            by_kind_and_candidate[{lesson->kind, lesson->entry->identity}].add(*lesson);
        }
    }
    if (by_candidate.size() < 2)
        return {};
    all.sort();
    for (auto *sets : {&by_candidate, &by_kind})
        for (auto &[key, overlaps] : *sets)
            overlaps.sort();
    for (auto &[key, overlaps] : by_kind_and_candidate)
        overlaps.sort();

    std::vector<LessonSlot> slots;
    int slot_end = 0;
    for (const SchoolFolder::Lesson *lesson : group) {
        const std::string_view candidate = lesson->entry->identity;
        std::ptrdiff_t others = all.of(*lesson) - by_candidate.at(candidate).of(*lesson);
        if (instructor && !lesson->practice)
            others -= by_kind.at(lesson->kind).of(*lesson) -
                      by_kind_and_candidate.at({lesson->kind, candidate}).of(*lesson);
        if (others <= 0)
            continue;
        if (slots.empty() || lesson->start >= slot_end) {
            slots.emplace_back();
            slot_end = lesson->end;
        }
        slots.back().push_back(lesson);
        slot_end = std::max(slot_end, lesson->end);
    }
    return slots;
}

Clash clash_of(const LessonSlot &slot, ClashKind kind, const CivilDate &day) {
    Clash clash;
    clash.kind = kind;
    clash.day = day;
    clash.start = slot.front()->start;
    for (const SchoolFolder::Lesson *lesson : slot) {
        clash.end = std::max(clash.end, lesson->end);
        clash.lessons.push_back({lesson->entry->summary.name, lesson->entry->file, lesson->practice,
                                 lesson->start, lesson->end, lesson->program, lesson->row});
    }
    if (kind != ClashKind::Vehicle)
        clash.instructor = slot.front()->instructor;
    if (kind != ClashKind::Instructor)
        clash.vehicle = slot.front()->plate;
    return clash;
}

} // namespace

SharedBooking clash_between(const BookedLesson &a, const BookedLesson &b) {
    SharedBooking shared;
    if (!(a.start < b.end && b.start < a.end))
        return shared;
    shared.instructor = !a.instructor.empty() && a.instructor == b.instructor &&
                        (a.practice || b.practice || a.kind != b.kind);
    shared.vehicle = a.practice && b.practice && !a.plate_key.empty() && a.plate_key == b.plate_key;
    return shared;
}

std::string clash_subject(const Clash &clash) {
    switch (clash.kind) {
    case ClashKind::Instructor:
        return "ο εκπαιδευτής " + clash.instructor;
    case ClashKind::Vehicle:
        return "το όχημα " + clash.vehicle;
    case ClashKind::InstructorAndVehicle:
        break;
    }
    return "ο εκπαιδευτής " + clash.instructor + " με το όχημα " + clash.vehicle;
}

std::string plate_key(std::string_view plate) {
    static const std::map<char32_t, char32_t> LOOK_ALIKE = {
        {U'Α', U'A'}, {U'Β', U'B'}, {U'Ε', U'E'}, {U'Ζ', U'Z'}, {U'Η', U'H'},
        {U'Ι', U'I'}, {U'Κ', U'K'}, {U'Μ', U'M'}, {U'Ν', U'N'}, {U'Ο', U'O'},
        {U'Ρ', U'P'}, {U'Τ', U'T'}, {U'Υ', U'Y'}, {U'Χ', U'X'}};
    std::u32string text = utf8_to_u32(unicode_upper(trim(plate)));
    for (char32_t &c : text)
        if (auto found = LOOK_ALIKE.find(c); found != LOOK_ALIKE.end())
            c = found->second;
    return u32_to_utf8(text);
}

SchoolFolder::SchoolFolder(fs::path folder, Json catalogue, SchoolOptions options)
    : folder_(std::move(folder)), catalogue_(std::move(catalogue)), options_(std::move(options)) {
    std::vector<FolderFile> files;
    std::vector<RefusedFile> unlisted;
    std::set<FolderIdentity> visited;
    list_projects(folder_, folder_, options_.recursive, files, unlisted, visited);
    std::sort(files.begin(), files.end(),
              [](const FolderFile &a, const FolderFile &b) { return a.name < b.name; });
    for (std::unique_ptr<Entry> &entry : read_entries(files, catalogue_, options_)) {
        take_lessons(*entry);
        std::string name = entry->file;
        entries_.emplace(std::move(name), std::move(entry));
    }
    for (RefusedFile &folder_refused : unlisted) {
        auto entry = std::make_unique<Entry>();
        entry->file = folder_refused.file;
        entry->refusal = std::move(folder_refused.reason);
        entries_.emplace(entry->file, std::move(entry));
    }
    for (const auto &[day, lessons] : lessons_by_day_)
        sweep_day(day);
    gather_clashes();
}

SchoolFolder::~SchoolFolder() = default;
SchoolFolder::SchoolFolder(SchoolFolder &&) noexcept = default;
SchoolFolder &SchoolFolder::operator=(SchoolFolder &&) noexcept = default;

void SchoolFolder::take_lessons(Entry &entry) {
    for (auto &[day, lessons] : entry.lessons) {
        entry.days.push_back(day);
        std::vector<Lesson> &all = lessons_by_day_[day];
        all.insert(all.end(), std::make_move_iterator(lessons.begin()),
                   std::make_move_iterator(lessons.end()));
    }
    entry.lessons.clear();
}

void SchoolFolder::sweep_day(int day) {
    std::vector<Clash> &found = clashes_by_day_[day];
    found.clear();
    auto lessons_it = lessons_by_day_.find(day);
    if (lessons_it != lessons_by_day_.end()) {
        std::vector<Lesson> &lessons = lessons_it->second;
        std::sort(lessons.begin(), lessons.end(), lesson_before);
        std::map<std::string_view, LessonSlot> by_instructor, by_car;
        for (const Lesson &lesson : lessons) {
            if (!lesson.instructor.empty())
                by_instructor[lesson.instructor].push_back(&lesson);
            if (lesson.practice && !lesson.plate_key.empty())
                by_car[lesson.plate_key].push_back(&lesson);
        }
        // A slot of one instructor in one car is one clash, not two.
        std::map<LessonSlot, std::size_t> instructor_slots;
        for (const auto &[instructor, group] : by_instructor)
            for (LessonSlot &slot : slots_of(group, true)) {
                found.push_back(clash_of(slot, ClashKind::Instructor, day_of(day)));
                instructor_slots.emplace(std::move(slot), found.size() - 1);
            }
        for (const auto &[car, group] : by_car)
            for (const LessonSlot &slot : slots_of(group, false)) {
                if (auto same = instructor_slots.find(slot); same != instructor_slots.end()) {
                    Clash &both = found[same->second];
                    both.kind = ClashKind::InstructorAndVehicle;
                    both.vehicle = slot.front()->plate;
                } else {
                    found.push_back(clash_of(slot, ClashKind::Vehicle, day_of(day)));
                }
            }
        for (Clash &clash : found)
            clash.text = clash_text(clash);
        std::stable_sort(found.begin(), found.end(), [](const Clash &a, const Clash &b) {
            return std::tie(a.start, a.end, a.lessons[0].file, a.lessons[1].file, a.instructor,
                            a.vehicle) < std::tie(b.start, b.end, b.lessons[0].file,
                                                  b.lessons[1].file, b.instructor, b.vehicle);
        });
    }
    if (found.empty())
        clashes_by_day_.erase(day);
}

void SchoolFolder::gather_clashes() {
    clashes_.clear();
    for (const auto &[day, found] : clashes_by_day_)
        clashes_.insert(clashes_.end(), found.begin(), found.end());
}

std::vector<SchoolLesson> SchoolFolder::lessons_between(const CivilDate &first,
                                                        const CivilDate &last,
                                                        const std::string &except,
                                                        const std::string &candidate) const {
    const std::string own = trim(candidate);
    std::vector<SchoolLesson> out;
    for (auto day = lessons_by_day_.lower_bound(day_number(first));
         day != lessons_by_day_.end() && day->first <= day_number(last); ++day) {
        std::vector<const Lesson *> sorted;
        for (const Lesson &lesson : day->second)
            if (lesson.entry->file != except && (own.empty() || lesson.entry->candidate != own))
                sorted.push_back(&lesson);
        std::sort(sorted.begin(), sorted.end(),
                  [](const Lesson *a, const Lesson *b) { return lesson_before(*a, *b); });
        for (const Lesson *lesson : sorted)
            out.push_back({day_of(day->first), lesson->start, lesson->end, lesson->practice,
                           lesson->entry->summary.name, lesson->entry->file, lesson->instructor,
                           lesson->plate, lesson->kind});
    }
    return out;
}

void SchoolFolder::update(const fs::path &file) {
    const fs::path path = file.is_absolute() ? file : folder_ / file;
    const std::string name = relative_name(folder_, path);
    std::set<int> days;
    if (auto old = entries_.find(name); old != entries_.end()) {
        for (int day : old->second->days) {
            days.insert(day);
            std::vector<Lesson> &all = lessons_by_day_[day];
            std::erase_if(all, [&](const Lesson &l) { return l.entry == old->second.get(); });
            if (all.empty())
                lessons_by_day_.erase(day);
        }
        entries_.erase(old);
    }
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    const bool listed = options_.recursive || name.find('/') == std::string::npos;
    if (listed && fs::exists(status) && !fs::is_directory(status) &&
        ends_with_ignoring_ascii_case(path_to_utf8(path.filename()), PROJECT_SUFFIX)) {
        std::unique_ptr<Entry> entry =
            std::move(read_entries({{name, path}}, catalogue_, options_)[0]);
        take_lessons(*entry);
        days.insert(entry->days.begin(), entry->days.end());
        entries_.emplace(name, std::move(entry));
    }
    for (int day : days)
        sweep_day(day);
    gather_clashes();
}

std::vector<CandidateSummary> SchoolFolder::candidates() const {
    std::vector<CandidateSummary> out;
    for (const auto &[name, entry] : entries_)
        if (!entry->refusal)
            out.push_back(entry->summary);
    return out;
}

std::vector<std::vector<std::string>> SchoolFolder::duplicates() const {
    std::map<std::string, std::vector<std::string>> by_candidate;
    for (const auto &[name, entry] : entries_)
        if (!entry->refusal && !entry->candidate.empty())
            by_candidate[entry->candidate].push_back(entry->file);
    std::vector<std::vector<std::string>> out;
    for (auto &[candidate, files] : by_candidate)
        if (files.size() > 1)
            out.push_back(std::move(files));
    std::sort(out.begin(), out.end());
    return out;
}

std::string SchoolFolder::file_of(const fs::path &path) const {
    std::error_code error;
    for (const auto &[name, entry] : entries_)
        if (fs::equivalent(folder_ / path_from_utf8(name), path, error))
            return name;
    return {};
}

std::vector<RefusedFile> SchoolFolder::refused() const {
    std::vector<RefusedFile> out;
    for (const auto &[name, entry] : entries_)
        if (entry->refusal)
            out.push_back({entry->file, *entry->refusal});
    return out;
}

} // namespace rurez
