// The training types (the curriculum catalogue's keys) and the licence
// category codes that lead to them, written once for the reader, the theory
// planner and, later, the practice planner.
#pragma once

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
std::string _category_code(std::string_view text);

// Membership of a code (already reduced) in the licence families.
bool is_moto_code(std::string_view code);  // A, A1, A2, AM
bool is_b_code(std::string_view code);     // B, BE
bool is_c_code(std::string_view code);     // C, C1, CE, C1E
bool is_d_code(std::string_view code);     // D, D1, DE, D1E

// The training type for a requested category given the categories already
// held, or "" when no rule applies.
std::string infer_training_type(std::string_view requested_category,
                                std::string_view held_categories);

// The kind of the n-th lesson day (from 1) for a training type, or "" when
// the type has no per-day kind.
std::string _kind_for_day(std::string_view training_type, int day);

} // namespace rurez
