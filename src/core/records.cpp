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
// long array of objects. An object's members wait in a buffer that is reused
// until it closes, so each object is allocated once at its size rather than
// grown member by member (growing one copies every key, which is const).
class LimitedDomBuilder {
public:
    explicit LimitedDomBuilder(Json &result) : result_(result) {}

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t &) {
        return put(Json(value));
    }
    bool string(Json::string_t &value) { return put(Json(value)); }
    bool binary(Json::binary_t &value) { return put(Json(std::move(value))); }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(Json::string_t &name) {
        Level &level = levels_[depth_ - 1];
        // Every name counts, a repeated one too.
        if (++level.names > JSON_MAX_OBJECT_MEMBERS)
            refuse("an object with more than " + std::to_string(JSON_MAX_OBJECT_MEMBERS) +
                   " members");
        // A name given twice keeps its first place and takes the last value.
        for (std::size_t i = 0; i < level.members.size(); ++i)
            if (level.members[i].first == name) {
                level.pending = i;
                return true;
            }
        level.pending = level.members.size();
        level.members.emplace_back(name, Json());
        return true;
    }
    bool end_object() {
        Level &level = levels_[--depth_];
        Json object(Json::value_t::object);
        auto &members = object.get_ref<Json::object_t &>();
        members.reserve(level.members.size());
        for (auto &[name, value] : level.members)
            members.emplace_back(std::move(name), std::move(value));
        level.members.clear();
        return put(std::move(object));
    }
    bool end_array() {
        Level &level = levels_[--depth_];
        Json array(Json::value_t::array);
        auto &elements = array.get_ref<Json::array_t &>();
        elements.reserve(level.elements.size());
        for (Json &element : level.elements)
            elements.push_back(std::move(element));
        level.elements.clear();
        return put(std::move(array));
    }
    // Throws the syntax error as Json::parse throws it, of its own type.
    template <typename Error>
    bool parse_error(std::size_t, const std::string &, const Error &error) {
        throw error;
    }

private:
    struct Level {
        bool object = false;
        std::vector<std::pair<std::string, Json>> members;
        std::size_t names = 0;
        std::size_t pending = 0; // the member whose value comes next
        std::vector<Json> elements;
    };
    Json &result_;
    // The open containers, outermost first; levels past depth_ are kept for their buffers.
    std::vector<Level> levels_;
    std::size_t depth_ = 0;

    [[noreturn]] static void refuse(const std::string &what) {
        throw Json::parse_error::create(101, 0, "refused " + what, nullptr);
    }
    bool open(bool object) {
        if (depth_ >= static_cast<std::size_t>(JSON_MAX_DEPTH))
            refuse("a document nested deeper than " + std::to_string(JSON_MAX_DEPTH) + " levels");
        if (depth_ == levels_.size())
            levels_.emplace_back();
        levels_[depth_].object = object;
        levels_[depth_++].names = 0;
        return true;
    }
    bool put(Json &&value) {
        if (depth_ == 0) {
            result_ = std::move(value);
            return true;
        }
        Level &level = levels_[depth_ - 1];
        if (level.object)
            level.members[level.pending].second = std::move(value);
        else
            level.elements.push_back(std::move(value));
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
