#include "records.h"

#include "unicode_text.h"

namespace rurez {

std::string trim(std::string_view text) { return std::string(unicode_trim(text)); }

std::string value_text(const Json &value) {
    if (value.is_null())
        return {};
    if (value.is_string())
        return value.get<std::string>();
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string text_of(const Json &record, std::string_view key) {
    if (!record.is_object())
        return {};
    auto it = record.find(std::string(key));
    if (it == record.end())
        return {};
    return value_text(*it);
}

std::string trimmed_text_of(const Json &record, std::string_view key) {
    return trim(text_of(record, key));
}

std::string dump_json(const Json &value) {
    std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
#ifdef _WIN32
    // Line breaks inside strings are escaped, so every raw "\n" is a layout break.
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
#else
    return text;
#endif
}

Json parse_json(std::string_view text) {
    // A byte-order mark is not ours to write, but a file edited elsewhere may carry one.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    return Json::parse(text.begin(), text.end());
}

} // namespace rurez
