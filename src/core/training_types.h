// The training types (the curriculum catalogue's keys) and the licence
// category codes that lead to them, written once for the reader, the theory
// planner and, later, the practice planner.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace rurez {

// The six training types. The Β of TRAINING_B is Greek; C and D elsewhere are Latin.
inline constexpr const char *TRAINING_MOTO = "ΜΟΤΟ";
inline constexpr const char *TRAINING_B = "ΕΡΑΣΙΤΕΧΝΙΚΗ Β";
inline constexpr const char *TRAINING_C = "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C";
inline constexpr const char *TRAINING_D = "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D";
inline constexpr const char *TRAINING_C_WITH_D = "ΕΠΕΚΤΑΣΗ ΣΕ C αν έχει D";
inline constexpr const char *TRAINING_D_WITH_C = "ΕΠΕΚΤΑΣΗ ΣΕ D αν έχει C";

// A category text reduced to its Latin code: upper-cased, then everything but
// A-Z and 0-9 removed ("b" gives B, "A 1" gives A1, "B+E" gives BE).
std::string category_code(std::string_view text);

// Membership of a code (already reduced) in the licence families.
bool is_moto_code(std::string_view code); // A, A1, A2, AM
bool is_b_code(std::string_view code);    // B, BE
bool is_c_code(std::string_view code);    // C, C1, CE, C1E
bool is_d_code(std::string_view code);    // D, D1, DE, D1E

// The training type for a requested category given the categories already
// held, or "" when no rule applies.
std::string infer_training_type(std::string_view requested_category,
                                std::string_view held_categories);

// The practice categories offered in the practice window's lists, in order.
// The words and the Β of the first are Greek; every code after a blank is
// Latin letters and digits.
inline constexpr std::array<const char *, 13> PRACTICE_CATEGORY_VALUES = {
    "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",   "ΜΟΤΟ AM",          "ΜΟΤΟ A1",         "ΜΟΤΟ A2",
    "ΜΟΤΟ A",           "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C1", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C1E",
    "ΕΠΑΓΓΕΛΜΑΤΙΚΗ CE", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D1", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D1E",
    "ΕΠΑΓΓΕΛΜΑΤΙΚΗ DE"};

// The practice category proposed for a protocol: the value of its Latin code
// (BE gives the B value), else the theory category trimmed. A code typed in
// Greek letters is not a code.
std::string infer_practice_category(std::string_view requested,
                                    std::string_view theory_category = {});

// A category text reduced to its key, so that practice rows, theory programs
// and older lessons of one family match: "ΜΟΤΟ", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
// "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C" or "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D", else the text tidied (upper case,
// Latin A and B made Greek, blanks collapsed). "" never matches anything.
std::string normalize_category(std::string_view value);

// The kind of the n-th lesson day (from 1) for a training type, or "" when
// the type has no per-day kind.
std::string kind_for_day(std::string_view training_type, int day);

} // namespace rurez
