// The theory program record: one protocol of the card with its training type,
// default instructor and lesson rows. Pure rules over plain records.
#pragma once

#include "dates.h"
#include "project_model.h"
#include "records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rurez {

// The closing sentence of the theory documents and of the window's totals when
// the program holds its hours (every lesson dated), and what stands there when not.
inline constexpr std::string_view COMPLETION_TEXT =
    "Ο υποψήφιος έχει πραγματοποιήσει τις ελάχιστες υποχρεωτικές ώρες θεωρητικής εκπαίδευσης.";
inline constexpr std::string_view THEORY_INCOMPLETE_TEXT =
    "Δεν έχουν προγραμματιστεί όλες οι ώρες θεωρητικής εκπαίδευσης του προγράμματος.";

// A program with the five texts trimmed and the lessons as given. Every
// program the state keeps is built here or tidied by `copy_theory_program`.
TheoryProgram new_theory_program(const std::string &protocol_number = {},
                                 const std::string &requested_category = {},
                                 const std::string &protocol_raw = {},
                                 const std::string &training_category = {},
                                 const std::string &default_instructor = {},
                                 std::vector<TheoryLesson> lessons = {});

// A record's training type as written: `training_category`, or, for a card's
// protocol entry or an older record without one, `inferred_training_type`.
std::string training_type_of(const Json &record);

// A program for a protocol entry of the card, whose `inferred_training_type`
// stands in for a missing `training_category`.
TheoryProgram program_of_card_entry(const Json &entry);
// The same program with its five texts trimmed; what it keeps beyond them stays.
TheoryProgram copy_theory_program(const TheoryProgram &program);

// The protocol number and the requested category, each only if not empty,
// joined by " - ".
std::string protocol_details(const TheoryProgram &program);

// "Πρόγραμμα {index + 1}: {details}", the details falling back to the
// training category, then to "Χωρίς πρωτόκολλο".
std::string program_label(const TheoryProgram &program, int index);

// The rows of a training type's table: one per catalogue item, paired with the
// saved row at the same position; a member the saved row has at all, even
// empty, wins over the item's (and over the default instructor). What a saved
// row holds that this version does not know stays with its row.
std::vector<TheoryLesson> catalogue_lessons(const Json &catalogue, const std::string &category,
                                            const std::string &default_instructor,
                                            const std::vector<TheoryLesson> &saved_rows);
// The kind each dated row takes from its day's number among the distinct
// dated days (the earliest is day 1); "" where the row keeps its kind.
std::vector<std::string> kinds_by_date(std::string_view training_type,
                                       const std::vector<std::optional<CivilDate>> &dates);

// A program as the window writes it back after showing it: its table laid out
// by the catalogue, kinds by date, values trimmed. The window shows the first
// program of a project it opens, so that one is checked in this form.
TheoryProgram program_as_shown(const TheoryProgram &program, const Json &catalogue);

} // namespace rurez
