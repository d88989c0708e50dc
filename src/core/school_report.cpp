// The school's report as the command line prints it: the folder's
// candidates, clashes, files kept twice and refused files, as JSON.
#include "lesson_times.h"
#include "school.h"

namespace rurez {

namespace {

// A value outside the cases and the both-at-once kind share the last return, so every path yields
// a name. With no default label, a compiler can warn when a new ClashKind lacks a case.
const char *clash_kind_name(ClashKind kind) {
    switch (kind) {
    case ClashKind::Instructor:
        return "instructor";
    case ClashKind::Vehicle:
        return "vehicle";
    case ClashKind::InstructorAndVehicle:
        break;
    }
    return "instructor_vehicle";
}

// The lesson's program and row are left out: they locate it inside its project, and the report
// names only the file.
Json clash_lesson_json(const ClashLesson &lesson) {
    Json out = Json::object();
    out["name"] = lesson.name;
    out["file"] = lesson.file;
    out["lesson"] = lesson.practice ? "practice" : "theory";
    out["start"] = minutes_to_time(lesson.start);
    out["end"] = minutes_to_time(lesson.end);
    return out;
}

} // namespace

// The lists keep the order the school hands them over in; nothing is sorted again here. The first
// three keys are set even when their lists are empty.
Json school_report(const SchoolFolder &school) {
    Json report = Json::object();
    Json candidates = Json::array();
    for (const CandidateSummary &summary : school.candidates()) {
        Json line = Json::object();
        line["name"] = summary.name;
        line["file"] = summary.file;
        line["programs"] = summary.programs;
        line["theory_planned"] = summary.theory_planned;
        line["theory_required"] = summary.theory_required;
        // Rounded to two decimals by way of hundredths: 1.666 becomes 166.6, then 167, then 1.67.
        line["practice_hours"] = std::round(summary.practice_hours * 100) / 100;
        line["next_date"] = summary.next_date;
        line["next_time"] = summary.next_time;
        line["check_messages"] = summary.check_messages;
        candidates.push_back(std::move(line));
    }
    report["candidates"] = std::move(candidates);
    Json clashes = Json::array();
    // clashes() returns a copy by value, which the loop keeps alive until it ends, so the
    // reference stays valid throughout.
    for (const Clash &clash : school.clashes()) {
        Json line = Json::object();
        line["kind"] = clash_kind_name(clash.kind);
        line["day"] = format_date(clash.day);
        line["start"] = minutes_to_time(clash.start);
        line["end"] = minutes_to_time(clash.end);
        // Both keys are written for every kind; the side that is not shared is an empty string, so
        // a reader should go by "kind".
        line["instructor"] = clash.instructor;
        line["vehicle"] = clash.vehicle;
        Json lessons = Json::array();
        for (const ClashLesson &lesson : clash.lessons)
            lessons.push_back(clash_lesson_json(lesson));
        line["lessons"] = std::move(lessons);
        line["text"] = clash.text;
        clashes.push_back(std::move(line));
    }
    report["clashes"] = std::move(clashes);
    Json refused = Json::array();
    // Each pair becomes one key and its value, so a refused file is an object of two members.
    for (const RefusedFile &file : school.refused())
        refused.push_back({{"file", file.file}, {"reason", file.reason}});
    report["refused"] = std::move(refused);
    // Only when there are any: a folder without copies reports as it always did.
    if (const std::vector<std::vector<std::string>> copies = school.duplicates(); !copies.empty())
        report["duplicates"] = copies;
    return report;
}

} // namespace rurez
