#include "training_types.h"

#include "unicode_text.h"

#include <algorithm>
#include <initializer_list>

namespace rurez {

namespace {

bool one_of(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

std::string _category_code(std::string_view text) {
    std::string code;
    for (char c : unicode_upper(text))
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            code += c;
    return code;
}

bool is_moto_code(std::string_view code) { return one_of(code, {"A", "A1", "A2", "AM"}); }
bool is_b_code(std::string_view code) { return one_of(code, {"B", "BE"}); }
bool is_c_code(std::string_view code) { return one_of(code, {"C", "C1", "CE", "C1E"}); }
bool is_d_code(std::string_view code) { return one_of(code, {"D", "D1", "DE", "D1E"}); }

std::string infer_training_type(std::string_view requested_category,
                                std::string_view held_categories) {
    const std::string code = _category_code(requested_category);

    bool holds_c = false;
    bool holds_d = false;
    std::string token;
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
        if (c == '[' || c == ']')
            continue;
        if (c == ',' || c == ';' || c == '/' || is_unicode_space(c))
            take_token();
        else
            token.append(held_categories.substr(start, i - start));
    }
    take_token();

    if (is_moto_code(code))
        return TRAINING_MOTO;
    if (is_b_code(code))
        return TRAINING_B;
    if (is_c_code(code))
        return holds_d ? TRAINING_C_WITH_D : TRAINING_C;
    if (is_d_code(code))
        return holds_c ? TRAINING_D_WITH_C : TRAINING_D;
    return {};
}

std::string _kind_for_day(std::string_view training_type, int day) {
    const std::string n = std::to_string(day);
    if (training_type.starts_with("ΕΡΑΣΙΤΕΧΝΙΚΗ"))
        return "ΚΟΚ " + n;
    if (training_type.starts_with("ΜΟΤΟ"))
        return "ΜΟΤΟ " + n;
    if (training_type.starts_with("ΕΠΑΓΓΕΛΜΑΤΙΚΗ C") || training_type.starts_with("ΕΠΕΚΤΑΣΗ ΣΕ C"))
        return "ΕΠΑΓΓ. C" + n;
    if (training_type.starts_with("ΕΠΑΓΓΕΛΜΑΤΙΚΗ D") || training_type.starts_with("ΕΠΕΚΤΑΣΗ ΣΕ D"))
        return "ΕΠΑΓΓ. D" + n;
    return {};
}

} // namespace rurez
