#include "records.h"

#include "unicode_text.h"

#include <algorithm>
#include <vector>

namespace rurez {

std::string trim(std::string_view text) {
    return std::string(unicode_trim(text));
}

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

bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::string_view tail = text.substr(text.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), suffix.end(),
                      [&lower](char a, char b) { return lower(a) == lower(b); });
}

std::string join_non_empty(std::initializer_list<std::string_view> parts,
                           std::string_view separator) {
    return join_non_empty<std::initializer_list<std::string_view>>(parts, separator);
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

namespace {

// Builds the document as Json::parse does, and stops at the first container
// past a limit before building it. A parser callback is no use here: with one,
// nlohmann scans the parent of every closed object, which is quadratic in a
// long array of objects.
class LimitedDomBuilder {
public:
    explicit LimitedDomBuilder(Json &result) : dom_(result) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t &text) {
        return dom_.number_float(value, text);
    }
    bool string(Json::string_t &value) { return dom_.string(value); }
    bool binary(Json::binary_t &value) { return dom_.binary(value); }
    bool start_object(std::size_t size) { return open() && dom_.start_object(size); }
    bool end_object() { return close() && dom_.end_object(); }
    bool start_array(std::size_t size) { return open() && dom_.start_array(size); }
    bool end_array() { return close() && dom_.end_array(); }
    bool key(Json::string_t &name) {
        if (++members_.back() > JSON_MAX_OBJECT_MEMBERS)
            refuse("an object with more than " + std::to_string(JSON_MAX_OBJECT_MEMBERS) +
                   " members");
        return dom_.key(name);
    }
    // Throws the syntax error as Json::parse throws it, of its own type.
    template <typename Error>
    bool parse_error(std::size_t position, const std::string &token, const Error &error) {
        return dom_.parse_error(position, token, error);
    }

private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    // One count per open container; only an object's ever grows.
    std::vector<std::size_t> members_;

    [[noreturn]] static void refuse(const std::string &what) {
        throw Json::parse_error::create(101, 0, "refused " + what, nullptr);
    }
    bool open() {
        if (members_.size() >= static_cast<std::size_t>(JSON_MAX_DEPTH))
            refuse("a document nested deeper than " + std::to_string(JSON_MAX_DEPTH) + " levels");
        members_.push_back(0);
        return true;
    }
    bool close() {
        members_.pop_back();
        return true;
    }
};

} // namespace

Json parse_json(std::string_view text) {
    // A byte-order mark is not ours to write, but a file edited elsewhere may carry one.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    // One pass: the limits are checked as the document is built.
    Json document;
    LimitedDomBuilder builder(document);
    Json::sax_parse(text.begin(), text.end(), &builder);
    return document;
}

} // namespace rurez
