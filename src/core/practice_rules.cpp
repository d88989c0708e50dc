/*
 * Builds the practice programs of a student from saved data and theory programs, and works out the
 * values their lesson rows show. `initialise_programs` pairs saved programs with theory programs,
 * or deals an older flat list of lessons out among them; `flatten_practice_lessons` goes the other
 * way and stamps each lesson with its program's keys. For display, `program_quick_fill` gives the
 * defaults, `row_starting_values` merges them with a stored lesson, and `to_lesson` turns the row
 * back into a lesson. Throughout, a key listed in `missing` was absent from the record, which
 * differs from a stored empty value, so those lists must be read before `blank_program` clears
 * them.
 */
#include "practice_rules.h"

#include "lesson_times.h"
#include "project_document.h"
#include "school.h"
#include "training_types.h"
#include "unicode_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace rurez {

namespace {

// An empty value whose key is not listed counts as stored, and defaults must not replace it.
bool is_missing(const std::vector<std::string> &missing, std::string_view key) {
    return std::find(missing.begin(), missing.end(), key) != missing.end();
}
// The program key a flat lesson's category is compared with.
std::string program_category_key(const PracticeProgram &program) {
    // The training category stands in when the practice one is blank. Both sides of the comparison
    // go through `normalize_category`, so spelling variants it unifies do not separate a lesson
    // from its program.
    std::string category = trim(program.practice_category);
    if (category.empty())
        category = program.training_category;
    return normalize_category(category);
}
} // namespace

bool has_filled_value(const PracticeLesson &lesson) {
    // The table holds pointers to members, so a field added to it is tested here without further
    // change. White space alone does not count as filled.
    return std::any_of(
        PRACTICE_FILLED_VALUES.begin(), PRACTICE_FILLED_VALUES.end(),
        [&](std::string PracticeLesson::*member) { return !trim(lesson.*member).empty(); });
}

PracticeProgram blank_program(PracticeProgram source) {
    // Must follow any filling of the requested and training categories, since the practice
    // category is inferred from them. A practice category that is already set is kept.
    if (source.practice_category.empty())
        source.practice_category =
            infer_practice_category(source.requested_category, source.training_category);
    // From here on every member counts as present. A caller that still needs to know what the
    // record lacked must look before this call.
    source.missing.clear();
    return source;
}

// The new program has no lessons; its practice category is inferred from the theory program's
// categories.
PracticeProgram practice_program_of(const TheoryProgram &theory) {
    PracticeProgram program;
    program.protocol_number = theory.protocol_number;
    program.requested_category = theory.requested_category;
    program.protocol_raw = theory.protocol_raw;
    program.training_category = theory.training_category;
    program.default_instructor = theory.default_instructor;
    return blank_program(std::move(program));
}

// Keeps the order of programs and of the lessons within each. Unless incomplete lessons are asked
// for, a lesson with no filled value is dropped.
std::vector<PracticeLesson> flatten_practice_lessons(const std::vector<PracticeProgram> &programs,
                                                     bool include_incomplete) {
    std::vector<PracticeLesson> flat;
    for (const PracticeProgram &program : programs)
        for (const PracticeLesson &lesson : program.lessons) {
            if (!include_incomplete && !has_filled_value(lesson))
                continue;
            PracticeLesson &copy = flat.emplace_back(lesson);
            // The program's values overwrite any the lesson already carried. `initialise_programs`
            // reads the protocol number back from here when it sorts a flat list into programs.
            copy.extra["protocol_number"] = program.protocol_number;
            copy.extra["requested_category"] = program.requested_category;
            copy.extra["protocol_training_category"] = program.training_category;
        }
    return flat;
}

std::vector<PracticeProgram>
initialise_programs(const std::vector<PracticeProgram> &saved_programs,
                    const std::vector<PracticeLesson> &saved_lessons,
                    const std::vector<TheoryProgram> &theory_programs) {
    std::vector<PracticeProgram> programs;
    // A single record without lessons makes the whole list count as the older, flat form.
    const bool saved_are_programs =
        !saved_programs.empty() &&
        std::none_of(saved_programs.begin(), saved_programs.end(),
                     [](const PracticeProgram &p) { return is_missing(p.missing, "lessons"); });

    if (saved_are_programs) {
        // Pointers into `saved_programs`, removed as they are paired, so no saved program is used
        // twice.
        std::vector<const PracticeProgram *> unclaimed;
        unclaimed.reserve(saved_programs.size());
        for (const PracticeProgram &saved : saved_programs)
            unclaimed.push_back(&saved);
        // A blank key claims nothing; otherwise two programs that both lack a protocol number
        // would be paired for that reason alone. `wanted` must arrive trimmed, as only the saved
        // side is trimmed here.
        auto claim = [&](std::string PracticeProgram::*member, const std::string &wanted) {
            if (wanted.empty())
                return unclaimed.end();
            return std::find_if(unclaimed.begin(), unclaimed.end(), [&](const PracticeProgram *s) {
                return trim(s->*member) == wanted;
            });
        };
        for (const TheoryProgram &theory : theory_programs) {
            // The protocol number is tried before the category because it is the more specific.
            // Claims are made in theory order, so whatever an earlier theory program takes is out
            // of reach for later ones.
            auto found = claim(&PracticeProgram::protocol_number, trim(theory.protocol_number));
            if (found == unclaimed.end())
                found =
                    claim(&PracticeProgram::requested_category, trim(theory.requested_category));
            if (found == unclaimed.end()) {
                programs.push_back(practice_program_of(theory));
                continue;
            }
            // The saved values win, the protocol and category keys too; what
            // the saved program lacks comes from its theory program.
            PracticeProgram merged = **found;
            const std::pair<std::string PracticeProgram::*, const std::string *> taken[] = {
                {&PracticeProgram::protocol_number, &theory.protocol_number},
                {&PracticeProgram::requested_category, &theory.requested_category},
                {&PracticeProgram::protocol_raw, &theory.protocol_raw},
                {&PracticeProgram::training_category, &theory.training_category},
                {&PracticeProgram::default_instructor, &theory.default_instructor}};
            // Runs parallel to `taken`: the same index must name the same member in both, or a
            // missing key would fill the wrong field.
            const char *const keys[] = {"protocol_number", "requested_category", "protocol_raw",
                                        "training_category", "default_instructor"};
            // Must run before `blank_program`, which clears `missing` and infers the practice
            // category from the values filled in here.
            for (std::size_t i = 0; i < std::size(taken); ++i)
                if (is_missing(merged.missing, keys[i]))
                    merged.*taken[i].first = *taken[i].second;
            programs.push_back(blank_program(std::move(merged)));
            // Erased last, because `found` points into this vector. `merged` is a copy and is not
            // affected.
            unclaimed.erase(found);
        }
        // Saved programs without a theory counterpart are kept, after the others, so their lessons
        // are not lost.
        for (const PracticeProgram *saved : unclaimed)
            programs.push_back(blank_program(*saved));
    } else {
        for (const TheoryProgram &theory : theory_programs)
            programs.push_back(practice_program_of(theory));
        // At least one program must exist here, since lessons that match nothing go to index 0
        // below.
        if (programs.empty())
            programs.push_back(blank_program());
        // An older list of programs without lessons holds the lessons themselves.
        std::vector<PracticeLesson> older;
        // Each saved record is turned back into its raw form and read again as a lesson. This
        // happens only when there is no separate list of lessons, which otherwise takes
        // precedence.
        if (saved_lessons.empty())
            for (const PracticeProgram &saved : saved_programs)
                older.push_back(practice_lesson_from_record(practice_program_record(saved)));
        const std::vector<PracticeLesson> &flat = saved_lessons.empty() ? older : saved_lessons;
        // One key pair per program, at the same index, worked out once instead of for each lesson.
        std::vector<std::pair<std::string, std::string>> keys; // protocol, category key
        keys.reserve(programs.size());
        for (const PracticeProgram &program : programs)
            keys.emplace_back(trim(program.protocol_number), program_category_key(program));
        for (const PracticeLesson &lesson : flat) {
            const std::string protocol = trimmed_text_of(lesson.extra, "protocol_number");
            const std::string key = normalize_category(lesson.category);
            // Both tests on each program before the next: an earlier program
            // of the same category wins over a later one of the same protocol.
            std::size_t chosen = 0;
            for (std::size_t i = 0; i < keys.size(); ++i)
                if ((!protocol.empty() && protocol == keys[i].first) ||
                    (!key.empty() && key == keys[i].second)) {
                    chosen = i;
                    break;
                }
            programs[chosen].lessons.push_back(lesson);
        }
    }
    if (programs.empty())
        programs.push_back(blank_program());
    return programs;
}

std::string practice_row_label(std::string_view protocol_number,
                               std::string_view requested_category) {
    return join_non_empty({trim(protocol_number), trim(requested_category)}, " - ");
}

std::string practice_program_label(const PracticeProgram &program, int index) {
    // The index counts from 0 and the label from 1, so index 0 reads "Πρακτικά 1". The colon and
    // details are added only when there are any.
    std::string label = "Πρακτικά " + std::to_string(index + 1);
    if (std::string details =
            practice_row_label(program.protocol_number, program.requested_category);
        !details.empty())
        label += ": " + details;
    return label;
}

std::vector<std::string> vehicle_plates(const Json &vehicles) {
    // Vehicles without a plate are left out, so a position in this list is not an index into
    // `vehicles`. Anything but an array gives an empty list.
    std::vector<std::string> plates;
    if (vehicles.is_array())
        for (const Json &vehicle : vehicles)
            if (std::string plate = trimmed_text_of(vehicle, "plate"); !plate.empty())
                plates.push_back(std::move(plate));
    return plates;
}

namespace {

const Json *school_vehicle(const Json &vehicles, std::string_view plate) {
    // Plates are compared by `plate_key` on both sides, not by their text. A blank wanted key is
    // refused first, or it could match a vehicle that has no plate. The pointer returned is into
    // `vehicles` and lasts only as long as that value stays unchanged; the first match wins.
    const std::string wanted = plate_key(plate);
    if (!vehicles.is_array() || wanted.empty())
        return nullptr;
    for (const Json &vehicle : vehicles)
        if (plate_key(text_of(vehicle, "plate")) == wanted)
            return &vehicle;
    return nullptr;
}

} // namespace

// An unknown plate and a known vehicle without a category both give an empty string;
// `school_plate` tells the two apart.
std::string vehicle_category(const Json &vehicles, std::string_view plate) {
    const Json *vehicle = school_vehicle(vehicles, plate);
    return vehicle != nullptr ? trimmed_text_of(*vehicle, "category") : std::string();
}

// No value means the plate is not in the list. A match returns the plate as the list spells it,
// not as the caller wrote it.
std::optional<std::string> school_plate(const Json &vehicles, std::string_view plate) {
    const Json *vehicle = school_vehicle(vehicles, plate);
    if (vehicle == nullptr)
        return std::nullopt;
    return trimmed_text_of(*vehicle, "plate");
}

// The row's `hours` become the lesson's `teaching_hours`. Each text is trimmed, and `extra` is
// taken over unchanged, so `row_extra` has to filter it beforehand.
PracticeLesson PracticeRowValues::to_lesson(Json extra) const {
    PracticeLesson lesson;
    lesson.date = trim(date);
    lesson.vehicle = trim(vehicle);
    lesson.category = trim(category);
    lesson.instructor = trim(instructor);
    lesson.teaching_hours = trim(hours);
    lesson.start = trim(start);
    lesson.end = trim(end);
    lesson.extra = std::move(extra);
    return lesson;
}

namespace {

// What an older list's lesson may hold of its program (the flat list's keys,
// or a program's own members in a list of programs without lessons): the
// program a row is shown in gives these.
const std::string_view PROGRAM_KEYS[] = {
    "protocol_number",   "requested_category", "protocol_training_category", "protocol_raw",
    "training_category", "practice_category",  "default_instructor",         "lessons"};

// A row reads an older lesson's `hours` only when it has no `teaching_hours`.
bool reads_older_hours(const PracticeLesson &lesson) {
    // Shared by `row_starting_values` and `row_extra`, so the old key is dropped from the extras
    // exactly when its value has moved into the row.
    return is_missing(lesson.missing, "teaching_hours") && lesson.extra.contains("hours");
}

} // namespace

PracticeRowValues row_starting_values(const PracticeLesson *lesson, const QuickFill &defaults,
                                      const Json &vehicles) {
    // A stored value wins even when it is empty; the fallback serves only a new row or a key the
    // record lacked. A field the user cleared therefore stays clear.
    auto stored_or = [&](const char *key, const std::string &value,
                         const std::string &fallback) -> std::string {
        return lesson && !is_missing(lesson->missing, key) ? value : fallback;
    };
    // Stands in where there is no lesson to read from. It never reaches the row, because
    // `stored_or` returns the fallback in that case.
    static const std::string none;
    PracticeRowValues values;
    values.date = stored_or("date", lesson ? lesson->date : none, "");
    values.vehicle = stored_or("vehicle", lesson ? lesson->vehicle : none, trim(defaults.vehicle));
    // The vehicle must be settled first, since its category comes before the quick fill one. A
    // category stored in the lesson still wins over both.
    std::string category = vehicle_category(vehicles, values.vehicle);
    if (category.empty())
        category = trim(defaults.category);
    values.category = stored_or("category", lesson ? lesson->category : none, category);
    values.instructor =
        stored_or("instructor", lesson ? lesson->instructor : none, trim(defaults.instructor));
    if (lesson && reads_older_hours(*lesson))
        values.hours = value_text(lesson->extra.at("hours"));
    else
        values.hours = stored_or("teaching_hours", lesson ? lesson->teaching_hours : none, "1");
    // Hours are the one field where a stored empty value is replaced: a row always starts with
    // some count.
    if (values.hours.empty())
        values.hours = "1";
    values.start = stored_or("start", lesson ? lesson->start : none, "");
    values.end = stored_or("end", lesson ? lesson->end : none, "");
    return values;
}

Json row_extra(const PracticeLesson *lesson) {
    Json extra = Json::object();
    if (!lesson)
        return extra;
    // The older hours are skipped because the row already holds them and `to_lesson` writes them
    // as `teaching_hours`. When the lesson has its own `teaching_hours`, the extra `hours` key is
    // kept as unknown data.
    const bool older_hours = reads_older_hours(*lesson);
    for (auto it = lesson->extra.begin(); it != lesson->extra.end(); ++it) {
        const bool program_key = std::find(std::begin(PROGRAM_KEYS), std::end(PROGRAM_KEYS),
                                           it.key()) != std::end(PROGRAM_KEYS);
        if (!program_key && !(older_hours && it.key() == "hours"))
            extra[it.key()] = it.value();
    }
    return extra;
}

// Accepts one optional sign and then digits up to the end of the trimmed text: " +3 " gives 3 and
// "-2" gives -2, while "2.5" gives nothing because characters are left over.
std::optional<int> whole_number(std::string_view raw) {
    const std::string text = trim(raw);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    std::optional<int> value = read_digits(text, pos);
    if (!value || pos != text.size())
        return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<AutoEnd> auto_end(std::string_view start, std::string_view hours) {
    const std::optional<int> minutes = time_to_minutes(start);
    if (!minutes)
        return std::nullopt;
    const std::optional<int> count = whole_number(hours);
    // Text that is no whole number counts as one lesson, and the count is held between 1 and the
    // day limit, so the end always lies after the start. For "2" the end is two times
    // LESSON_MINUTES after the start.
    const int lessons = std::clamp(count.value_or(1), 1, PRACTICE_DAY_LIMIT);
    // The start is written back in the form `minutes_to_time` gives. The hours text is returned as
    // typed when it was a number, even if the count was clamped, and as "1" otherwise.
    return AutoEnd{minutes_to_time(*minutes), minutes_to_time(*minutes + lessons * LESSON_MINUTES),
                   count ? std::string(hours) : "1"};
}

std::optional<std::string> sync_hours_from_times(std::string_view start, std::string_view end) {
    const std::optional<int> from = time_to_minutes(start);
    const std::optional<int> to = time_to_minutes(end);
    if (!from || !to)
        return std::nullopt;
    const int minutes = *to - *from;
    // Only an exact multiple of the lesson length counts, from one lesson up to the day limit. A
    // span in between, or an end at or before the start, gives no value instead of a rounded one.
    for (int count = 1; count <= PRACTICE_DAY_LIMIT; ++count)
        if (minutes == count * LESSON_MINUTES)
            return std::to_string(count);
    return std::nullopt;
}

QuickFill program_quick_fill(const PracticeProgram &program, const std::string &theory_instructor) {
    QuickFill fill;
    // The program's own values come first; the inferred category and the theory instructor only
    // fill what is empty.
    fill.category = program.practice_category;
    if (fill.category.empty())
        fill.category =
            infer_practice_category(program.requested_category, program.training_category);
    fill.instructor = program.default_instructor;
    if (fill.instructor.empty())
        fill.instructor = theory_instructor;
    return fill;
}

PracticeProgram practice_program_as_shown(const PracticeProgram &program,
                                          const std::string &theory_instructor,
                                          const Json &vehicles) {
    const QuickFill fill = program_quick_fill(program, theory_instructor);
    PracticeProgram shown = program;
    shown.lessons.clear();
    // Each lesson goes through the same steps as a row on screen, so comparing or saving the
    // result sees the defaults a user would see.
    for (const PracticeLesson &lesson : program.lessons)
        shown.lessons.push_back(
            row_starting_values(&lesson, fill, vehicles).to_lesson(row_extra(&lesson)));
    // A program without lessons is shown with one starting row, so the result has it too.
    if (shown.lessons.empty())
        shown.lessons.push_back(row_starting_values(nullptr, fill, vehicles).to_lesson());
    shown.practice_category = trim(fill.category);
    shown.default_instructor = trim(fill.instructor);
    // These three now hold shown values and no longer count as absent. Other missing keys stay
    // listed, because nothing was filled in for them.
    std::erase_if(shown.missing, [](const std::string &key) {
        return key == "practice_category" || key == "default_instructor" || key == "lessons";
    });
    return shown;
}

double sum_hours(const std::vector<PracticeLesson> &lessons) {
    // The start and end times are passed along with the hours text, so `practice_hours` decides
    // what each dated lesson counts for. A filled row with a blank date adds nothing.
    double total = 0;
    // Counted as the documents count them: dated lessons only.
    for (const PracticeLesson &lesson : lessons)
        if (!trim(lesson.date).empty())
            total += practice_hours(lesson.teaching_hours, lesson.start, lesson.end);
    return total;
}

} // namespace rurez
