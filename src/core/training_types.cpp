/*
 * Maps licence categories, as written on a card or typed, to training types, to the kind a lesson
 * takes on a given day, and to practice categories. Requested categories are first reduced to a
 * bare code, which is then compared whole with fixed lists. Training types are told apart by how
 * their text begins or by what it contains, so those checks depend on the wording and on the order
 * in which they run.
 */
#include "training_types.h"

#include "unicode_text.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace rurez {

namespace {

bool one_of(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

std::string category_code(std::string_view text) {
    std::string code;
    // Goes byte by byte, which is sound because the bytes of a non-ASCII letter lie outside both
    // ranges and drop out. "C1+E" becomes "C1E", while a Greek "Β" leaves an empty code.
    for (char c : unicode_upper(text))
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            code += c;
    return code;
}

bool is_moto_code(std::string_view code) {
    return one_of(code, {"A", "A1", "A2", "AM"});
}
bool is_b_code(std::string_view code) {
    return one_of(code, {"B", "BE"});
}
bool is_c_code(std::string_view code) {
    return one_of(code, {"C", "C1", "CE", "C1E"});
}
bool is_d_code(std::string_view code) {
    return one_of(code, {"D", "D1", "DE", "D1E"});
}

std::string infer_training_type(std::string_view requested_category,
                                std::string_view held_categories) {
    const std::string code = category_code(requested_category);

    bool holds_c = false;
    bool holds_d = false;
    std::string token;
    // Closes the current token and notes its first letter, so "C1E" counts as holding C. Empty
    // tokens, as between a comma and a space, are passed over, which also keeps `front()` valid.
    auto take_token = [&] {
        if (token.empty())
            return;
        std::string upper = unicode_upper(token);
        holds_c = holds_c || upper.front() == 'C';
        holds_d = holds_d || upper.front() == 'D';
        token.clear();
    };
    for (std::size_t i = 0; i < held_categories.size();) {
        std::size_t start = i;
        char32_t c = next_code_point(held_categories, i);
        // Brackets vanish without ending a token: "[B, C1]" gives "B" and "C1".
        if (c == '[' || c == ']')
            continue;
        if (c == ',' || c == ';' || c == '/' || is_unicode_space(c))
            take_token();
        else
            token.append(held_categories.substr(start, i - start));
    }
    // The last token has no separator after it and would be lost without this call.
    take_token();

    if (is_moto_code(code))
        return TRAINING_MOTO;
    if (is_b_code(code))
        return TRAINING_B;
    // Holding the other professional group selects the extension type: a request for C by a holder
    // of D, and the reverse below.
    if (is_c_code(code))
        return holds_d ? TRAINING_C_WITH_D : TRAINING_C;
    if (is_d_code(code))
        return holds_c ? TRAINING_D_WITH_C : TRAINING_D;
    return {};
}

std::string kind_for_day(std::string_view training_type, int day) {
    const std::string n = std::to_string(day);
    if (training_type.starts_with("ΕΡΑΣΙΤΕΧΝΙΚΗ"))
        return "ΚΟΚ " + n;
    if (training_type.starts_with("ΜΟΤΟ"))
        return "ΜΟΤΟ " + n;
    if (training_type.starts_with("ΕΠΑΓΓΕΛΜΑΤΙΚΗ C") || training_type.starts_with("ΕΠΕΚΤΑΣΗ ΣΕ C"))
        return "ΕΠΑΓΓ. C" + n;
    if (training_type.starts_with("ΕΠΑΓΓΕΛΜΑΤΙΚΗ D") || training_type.starts_with("ΕΠΕΚΤΑΣΗ ΣΕ D"))
        return "ΕΠΑΓΓ. D" + n;
    // An empty result tells `kinds_by_date` that the type has no day naming, and the row keeps its
    // kind.
    return {};
}

std::string infer_practice_category(std::string_view requested, std::string_view theory_category) {
    static constexpr std::pair<std::string_view, std::string_view> VALUES[] = {
        {"B", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"BE", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"AM", "ΜΟΤΟ AM"},
        {"A1", "ΜΟΤΟ A1"},
        {"A2", "ΜΟΤΟ A2"},
        {"A", "ΜΟΤΟ A"},
        {"C1", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C1"},
        {"C", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C"},
        {"C1E", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ C1E"},
        {"CE", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ CE"},
        {"D1", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D1"},
        {"D", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D"},
        {"D1E", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ D1E"},
        {"DE", "ΕΠΑΓΓΕΛΜΑΤΙΚΗ DE"},
    };
    const std::string code = category_code(requested);
    // The whole code must match, so "C1" is not taken for "C". An unlisted code falls back to the
    // theory category, trimmed.
    for (const auto &[key, value] : VALUES)
        if (code == key)
            return std::string(value);
    return std::string(unicode_trim(theory_category));
}

std::string normalize_category(std::string_view value) {
    // The tidy form: Latin A and B become Greek, so "Β" typed in either alphabet matches.
    std::u32string tidied;
    bool in_space = false;
    for (char32_t c : utf8_to_u32(unicode_upper(unicode_trim(value)))) {
        if (is_unicode_space(c)) {
            in_space = true;
            continue;
        }
        // The blank is written only once another character follows, which turns a run of spaces
        // into one.
        if (in_space && !tidied.empty())
            tidied += U' ';
        in_space = false;
        tidied += c == U'A' ? U'\u0391' : c == U'B' ? U'\u0392' : c;
    }
    std::string text = u32_to_utf8(tidied);
    // Only A and B were changed to Greek above, so a word typed wholly in Latin letters needs its
    // own test.
    if (text.find("ΜΟΤΟ") != std::string::npos || text.find("MOTO") != std::string::npos)
        return TRAINING_MOTO;
    if (text.find("ΕΡΑΣΙΤΕΧΝΙΚΗ") != std::string::npos && text.find("Β") != std::string::npos)
        return TRAINING_B;
    if (text == "Β")
        return TRAINING_B;
    // C before D: an extension names both, and both extensions share one key.
    const std::string upper = unicode_upper(value);
    if (upper.find('C') != std::string::npos)
        return TRAINING_C;
    if (upper.find('D') != std::string::npos)
        return TRAINING_D;
    // Unrecognised text comes back in its tidy form: upper case, single blanks, Greek A and B.
    return text;
}

} // namespace rurez
