// The text stage of the ΔΕΕ reader: the line model, the labels, the licence
// and protocol fields and the training type. No MuPDF here.
#include "orvik_reader_steps.h"
#include "records.h"
#include "training_types.h"
#include "unicode_text.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <array>

namespace rurez {

namespace {

// The line breaks of the line model; all of them are white space as well.
bool is_line_break(char32_t c) {
    // CR LF counts as two breaks here. That adds no line, because the second break finds the
    // current line already empty.
    switch (c) {
    case U'\n':
    case U'\r':
    case U'\v':
    case U'\f':
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Cleans `text` into lines. With `split` false the whole text is one line.
template <typename Sink> void clean_into(std::string_view text, bool split, Sink &&emit) {
    // White space is held back as one pending flag and written only when a visible character
    // follows, so runs collapse and neither end of a line keeps a space: "  a \t b " becomes "a
    // b".
    std::string line;
    bool pending_space = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = next_code_point(text, i);
        // This test must come before the white space one, since every break is also white space
        // and would otherwise join two lines with a space. With `split` false, breaks fall through
        // on purpose and act as spaces.
        if (split && is_line_break(c)) {
            if (!line.empty())
                emit(std::move(line));
            // A moved-from string has no promised content, so it is cleared before the next line
            // is built in it.
            line.clear();
            pending_space = false;
        } else if (is_unicode_space(c)) {
            // Spaces at the start of a line are forgotten, because nothing has been written yet.
            pending_space = !line.empty();
        } else {
            if (pending_space)
                line += ' ';
            pending_space = false;
            append_utf8(line, c);
        }
    }
    // The last line has no break after it and is handed over here. Text that is empty or all white
    // space never reaches the sink.
    if (!line.empty())
        emit(std::move(line));
}

// The label patterns consume one colon, so a doubled one is left at the head of the value: ": 12"
// gives "12". Colons are removed only at the very start, so the text must not begin with a space;
// callers clean it first.
std::string ltrim_colons_then_trim(std::string_view text) {
    std::size_t start = text.find_first_not_of(':');
    if (start == std::string_view::npos)
        return {};
    return trim(text.substr(start));
}

// ICU takes the length as an int32_t, so the text must stay below 2 GiB. Malformed UTF-8 becomes
// U+FFFD instead of failing.
icu::UnicodeString to_unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string to_utf8(const icu::UnicodeString &text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// A compiled ICU pattern, case-insensitive (Greek and Latin), accents kept.
class Regex {
public:
    // The patterns are constants of the program, so one that does not compile is a programming
    // error and throws. Once constructed, `pattern_` is never null.
    explicit Regex(const char *utf8_pattern) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parse_error;
        pattern_.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(utf8_pattern),
                                                  UREGEX_CASE_INSENSITIVE, parse_error, status));
        if (U_FAILURE(status))
            throw std::logic_error(std::string("bad reader pattern: ") + utf8_pattern);
    }

    // The compiled pattern is immutable and can be shared, while a matcher carries the state of
    // one search, so each caller gets its own. The matcher refers back to the pattern and must not
    // outlive this object.
    std::unique_ptr<icu::RegexMatcher> matcher() const {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(status));
        if (U_FAILURE(status))
            throw std::bad_alloc();
        return m;
    }

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

// Runs `find` on `input`; an ICU failure (stack or time limits) counts as no match.
bool search(icu::RegexMatcher &m, const icu::UnicodeString &input) {
    // ICU keeps a reference to `input`, not a copy. A caller that reads a group or the end of the
    // match afterwards must keep the string alive; a temporary will do only when the bool is all
    // that is used.
    m.reset(input);
    UErrorCode status = U_ZERO_ERROR;
    bool found = m.find(status);
    return U_SUCCESS(status) && found;
}

// Valid only after a successful `search`, with its input still alive. A group that took no part in
// the match gives an empty string.
std::string group_text(icu::RegexMatcher &m, int group) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString g = m.group(group, status);
    return U_SUCCESS(status) ? to_utf8(g) : std::string();
}

// The label patterns are anchored to the start of the line and run up to the colon, which keeps
// similar labels apart: "ΟΝΟΜΑ ΠΑΤΕΡΑ:" cannot match `first_name`, because that pattern allows
// only white space between ΟΝΟΜΑ and the colon.
struct Patterns {
    LabelPattern last_name{"^ΕΠΩΝΥΜΟ\\s*:"};
    LabelPattern first_name{"^ΟΝΟΜΑ\\s*:"};
    LabelPattern father_name{"^ΟΝΟΜΑ\\s+ΠΑΤΕΡΑ\\s*:"};
    LabelPattern birth_date{"^ΗΜ/ΝΙΑ\\s+ΓΕΝΝΗΣΗΣ\\s*:"};
    LabelPattern identity_document{"^ΤΑΥΤΟΠΟΙΗΣΗΣ\\s*:"};
    LabelPattern afm{"^ΑΦΜ\\s*:"};
    LabelPattern licence{"^ΑΡΙΘΜΟΣ\\s+ΑΔΕΙΑΣ\\s+ΟΔΗΓΗΣΗΣ\\s*:"};
    LabelPattern issue_date{"^ΗΜ/ΝΙΑ\\s+ΕΚΔΟΣΗΣ\\s*:"};
    LabelPattern expiry_date{"^ΗΜ/ΝΙΑ\\s+ΛΗΞΗΣ\\s*:"};
    LabelPattern theory_language{"^ΓΛΩΣΣΑ\\s+ΘΕΩΡΗΤΙΚΗΣ\\s+ΕΞΕΤΑΣΗΣ\\s*:"};
    LabelPattern created_at{"^Ημερομηνία\\s+δημιουργίας\\s*:"};
    LabelPattern document_code{"^Κωδικός\\s+εγγράφου\\s*:"};
    LabelPattern protocol_block{"^ΚΑΤΗΓΟΡΙΑ/ΑΡΙΘΜ\\.?\\s+ΠΡΩΤΟΚΟΛΛΟΥ\\s*:"};

    Regex protocol_number{"([0-9]{1,10}/[0-9]{4})"};
    // Needs both a number and a category with a dash between them: "123/2024 - B" gives "123/2024"
    // and "B". The category takes Latin or Greek letters, digits and "+", and ends at the first
    // other character.
    Regex protocol_main{
        "(?:ΑΡ\\.?\\s*ΠΡΩΤΟΚ\\.?\\s*:\\s*)?([0-9]{1,10}/[0-9]{4})\\s*-\\s*([A-ZΑ-Ω0-9+]+)"};
    // The category must end the line and follow a dash or white space, so the last letter of a
    // word is not taken for one. The end anchor makes the order of the alternatives harmless: for
    // "BE", B is tried first, fails at the anchor, and BE then matches.
    Regex protocol_category{"(?:-|\\s)(AM|A1|A2|A|B|BE|C1E|CE|C1|C|D1E|DE|D1|D)\\s*$"};
};

// Compiled once, on first use; C++ makes this initialisation thread-safe. A pattern that fails to
// compile therefore throws from the first call.
const Patterns &patterns() {
    static const Patterns instance;
    return instance;
}

constexpr const char *CARD_TITLE = "ΔΕΛΤΙΟ ΕΚΠΑΙΔΕΥΣΗΣ ΥΠΟΨΗΦΙΟΥ ΟΔΗΓΟΥ";

} // namespace

// ---- Label patterns -------------------------------------------------------

struct LabelPattern::Impl {
    explicit Impl(const char *pattern) : regex(pattern) {}
    Regex regex;
};

// `Impl` keeps the ICU types out of the header, so users of the steps need no ICU includes.
LabelPattern::LabelPattern(const char *utf8_pattern)
    : impl_(std::make_unique<Impl>(utf8_pattern)) {}

// Defined here because the unique_ptr can only delete `Impl` where that type is complete.
LabelPattern::~LabelPattern() = default;

bool LabelPattern::matches(std::string_view line) const {
    auto m = impl_->regex.matcher();
    return search(*m, to_unicode(line));
}

std::optional<std::pair<std::size_t, std::string>>
LabelPattern::find_first(const std::vector<std::string> &lines, std::size_t from) const {
    // One matcher serves all the lines; `search` resets it to each in turn. A `from` past the last
    // line simply finds nothing.
    auto m = impl_->regex.matcher();
    for (std::size_t i = from; i < lines.size(); ++i) {
        icu::UnicodeString line = to_unicode(lines[i]);
        if (!search(*m, line))
            continue;
        UErrorCode status = U_ZERO_ERROR;
        int32_t end = m->end(status);
        if (U_FAILURE(status))
            continue;
        // ICU reports the end in UTF-16 units, so the cut is made on the UnicodeString. The same
        // index in the UTF-8 line would be wrong for Greek text, where a letter takes two bytes
        // but one unit.
        return std::make_pair(i, to_utf8(line.tempSubString(end)));
    }
    return std::nullopt;
}

// ---- Line model -----------------------------------------------------------

std::string clean_line(std::string_view text) {
    // The sink runs at most once here, so `out` stays empty when the text holds no visible
    // character.
    std::string out;
    clean_into(text, false, [&out](std::string &&line) { out = std::move(line); });
    return out;
}

std::vector<std::string> card_text_lines(std::string_view text) {
    std::vector<std::string> lines;
    clean_into(text, true, [&lines](std::string &&line) { lines.push_back(std::move(line)); });
    return lines;
}

// Only the first line that matches the label counts. With the lines "ΑΦΜ:", "_" and "123" the
// result is "123": nothing follows the colon, the underscore is skipped and the next line is taken
// whole.
std::string inline_or_next(const std::vector<std::string> &lines, const LabelPattern &label) {
    auto found = label.find_first(lines);
    if (!found)
        return {};
    // The text after the match usually starts with a space, so it is cleaned before the colons are
    // stripped.
    std::string same_line = ltrim_colons_then_trim(clean_line(found->second));
    if (!same_line.empty())
        return same_line;
    for (std::size_t i = found->first + 1; i < lines.size(); ++i) {
        // A lone underscore is how the card prints an empty field.
        if (lines[i] != "_")
            return lines[i];
    }
    return {};
}

// ---- Licence --------------------------------------------------------------

// Same result as matching "(.+?)\s*(\[[^\]]+\])\s*$" from the start of the
// cleaned text, in linear time: a hostile file cannot make it crawl.
std::pair<std::string, std::string> split_licence(std::string_view field) {
    std::string text = clean_line(field);
    auto no_match = [&text] { return std::make_pair(text, std::string()); };
    // The shortest match is one character and a group such as "[B]", four bytes in all. This also
    // keeps `close - 1` below from wrapping around.
    if (text.size() < 4 || text.back() != ']')
        return no_match();
    std::size_t close = text.size() - 1;
    // The group opens after any earlier ']' and never at the very start (the
    // number needs one character); the first such '[' wins, so when brackets
    // follow each other the last group is taken.
    std::size_t previous_close = text.rfind(']', close - 1);
    // For "12 [A] [B]" the earlier ']' is at 5, so the scan starts at 6 and finds '[' at 7: the
    // number is "12 [A]" and the categories are "B".
    std::size_t first = previous_close == std::string::npos ? 1 : previous_close + 1;
    std::size_t open = std::string::npos;
    // The bound leaves at least one byte between the brackets. "12 []" therefore has no group, and
    // the whole text is returned as the number.
    for (std::size_t k = first; k + 2 <= close; ++k) {
        if (text[k] == '[') {
            open = k;
            break;
        }
    }
    if (open == std::string::npos)
        return no_match();
    std::string number = trim(std::string_view(text).substr(0, open));
    std::string_view group = std::string_view(text).substr(open);
    // Stray brackets and spaces are stripped from both ends of the group, so "[[B]" gives "B". A
    // group of nothing else, such as "[ ]", gives no categories but is still cut off the number.
    std::size_t b = group.find_first_not_of("[] ");
    std::size_t e = group.find_last_not_of("[] ");
    std::string categories =
        b == std::string::npos ? std::string() : std::string(group.substr(b, e - b + 1));
    return {number, categories};
}

// ---- Protocol block and training type -------------------------------------

std::pair<std::string, std::string> split_protocol(std::string_view line) {
    const Patterns &p = patterns();
    // Must live as long as the matchers below, which read their groups out of it.
    icu::UnicodeString text = to_unicode(clean_line(line));

    auto main = p.protocol_main.matcher();
    // The full form is tried first because it ties the category to the number it stands beside.
    if (search(*main, text)) {
        std::string number = trim(group_text(*main, 1));
        // Matching ignores case, so the category is raised to capitals here; "b" and "B" then
        // compare equal when entries are checked for duplicates.
        std::string category = unicode_upper(trim(group_text(*main, 2)));
        return {number, category};
    }

    // Without the full form the two parts are looked for separately, and either may stay empty.
    // "123/2024 B" has no dash, yet still gives "123/2024" and "B".
    std::string number;
    auto number_matcher = p.protocol_number.matcher();
    if (search(*number_matcher, text))
        number = group_text(*number_matcher, 1);
    std::string category;
    auto category_matcher = p.protocol_category.matcher();
    if (search(*category_matcher, text))
        category = unicode_upper(group_text(*category_matcher, 1));
    return {number, category};
}

std::pair<std::string, std::vector<ProtocolEntry>>
extract_protocol_entries(const std::vector<std::string> &lines, std::string_view held_categories) {
    const Patterns &p = patterns();
    auto label = p.protocol_block.find_first(lines);
    if (!label)
        return {};

    std::vector<std::string> raw_parts;
    // Text on the label's own line is kept without asking for a number, unlike the lines that
    // follow.
    std::string first = ltrim_colons_then_trim(clean_line(label->second));
    if (!first.empty())
        raw_parts.push_back(std::move(first));

    // The block runs to the theory language label, or to the last line when that label is absent.
    auto stop = p.theory_language.find_first(lines, label->first + 1);
    std::size_t end = stop ? stop->first : lines.size();
    auto number = p.protocol_number.matcher();
    for (std::size_t i = label->first + 1; i < end; ++i) {
        std::string line = clean_line(lines[i]);
        if (line.empty() || line == "_")
            continue;
        // Lines without a protocol number are left out of the raw text as well as out of the
        // entries.
        if (search(*number, to_unicode(line)))
            raw_parts.push_back(std::move(line));
    }

    std::vector<ProtocolEntry> entries;
    for (const std::string &part : raw_parts) {
        auto [protocol_number, category] = split_protocol(part);
        if (protocol_number.empty() && category.empty())
            continue;
        // An entry is a duplicate only when number and category both match; the first one stays.
        // The same number with another category is a separate entry, and the raw text keeps
        // repeated lines.
        bool seen = false;
        for (const ProtocolEntry &entry : entries)
            seen = seen || (entry.protocol_number == protocol_number &&
                            entry.requested_category == category);
        if (seen)
            continue;
        // Worked out before the braces below move `category` away.
        std::string training = infer_training_type(category, held_categories);
        entries.push_back(
            {std::move(protocol_number), std::move(category), part, std::move(training)});
    }
    return {join_non_empty(raw_parts, "\n"), std::move(entries)};
}

// ---- The record -------------------------------------------------------------

OrvikData parse_orvik_text(std::string_view text, std::string_view source_pdf) {
    std::vector<std::string> lines = card_text_lines(text);

    bool recognised = false;
    // The title is compared byte for byte, so case and accents matter, but it may stand anywhere
    // in a line. Cleaning has already reduced its spacing to single spaces.
    for (const std::string &line : lines)
        recognised = recognised || line.find(CARD_TITLE) != std::string::npos;
    if (!recognised)
        throw OrvikReadError(
            "Το αρχείο δεν αναγνωρίστηκε ως «Δελτίο Εκπαίδευσης Υποψηφίου Οδηγού».");

    const Patterns &p = patterns();
    OrvikData data;
    data.last_name = inline_or_next(lines, p.last_name);
    data.first_name = inline_or_next(lines, p.first_name);
    data.father_name = inline_or_next(lines, p.father_name);
    data.birth_date = inline_or_next(lines, p.birth_date);
    data.identity_document = inline_or_next(lines, p.identity_document);
    data.afm = inline_or_next(lines, p.afm);
    std::string licence = inline_or_next(lines, p.licence);
    data.issue_date = inline_or_next(lines, p.issue_date);
    data.expiry_date = inline_or_next(lines, p.expiry_date);
    data.theory_language = inline_or_next(lines, p.theory_language);
    data.created_at = inline_or_next(lines, p.created_at);
    data.document_code = inline_or_next(lines, p.document_code);

    // The held categories must be known before the protocol entries are read, because each entry's
    // training type is inferred from them.
    std::tie(data.driving_licence_number, data.driving_licence_categories) = split_licence(licence);

    auto [raw, entries] = extract_protocol_entries(lines, data.driving_licence_categories);
    // The first entry also fills the record's single protocol number and category.
    if (!entries.empty()) {
        data.protocol_raw = std::move(raw);
        data.protocol_number = entries.front().protocol_number;
        data.requested_category = entries.front().requested_category;
    } else {
        // No protocol line with a number: take whatever follows the label.
        data.protocol_raw = inline_or_next(lines, p.protocol_block);
        // A line such as "- B" after the label ends up here: it has no number, so the block gave
        // no entry, but the category is still found and makes one entry.
        std::tie(data.protocol_number, data.requested_category) = split_protocol(data.protocol_raw);
        if (!data.protocol_number.empty() || !data.requested_category.empty())
            entries.push_back(
                {data.protocol_number, data.requested_category, data.protocol_raw,
                 infer_training_type(data.requested_category, data.driving_licence_categories)});
    }
    data.protocol_entries = std::move(entries);
    data.source_pdf = std::string(source_pdf);
    data.inferred_training_type =
        infer_training_type(data.requested_category, data.driving_licence_categories);

    // Each test adds 0 or 1, so one of the four fields may be empty, but not two. The count comes
    // last because the protocol text may be filled by either branch above.
    int essentials = !data.last_name.empty() + !data.first_name.empty() +
                     !data.expiry_date.empty() + !data.protocol_raw.empty();
    if (essentials < 3)
        throw OrvikReadError("Το PDF αναγνωρίστηκε, αλλά δεν διαβάστηκαν αρκετά πεδία. Ελέγξτε "
                             "ότι είναι το πρωτότυπο ψηφιακό PDF και όχι εικόνα/σάρωση.");
    return data;
}

// Empty fields are written as empty values, so the set of keys is the same for each entry.
Json ProtocolEntry::to_dict() const {
    Json out = Json::object();
    out["protocol_number"] = protocol_number;
    out["requested_category"] = requested_category;
    out["protocol_raw"] = protocol_raw;
    out["inferred_training_type"] = inferred_training_type;
    return out;
}

Json OrvikData::to_dict() const {
    // The entries are nested as an array in card order, so the first one agrees with the single
    // protocol fields below.
    Json entries = Json::array();
    for (const ProtocolEntry &entry : protocol_entries)
        entries.push_back(entry.to_dict());
    Json out = Json::object();
    out["last_name"] = last_name;
    out["first_name"] = first_name;
    out["father_name"] = father_name;
    out["birth_date"] = birth_date;
    out["identity_document"] = identity_document;
    out["afm"] = afm;
    out["driving_licence_number"] = driving_licence_number;
    out["driving_licence_categories"] = driving_licence_categories;
    out["issue_date"] = issue_date;
    out["expiry_date"] = expiry_date;
    out["created_at"] = created_at;
    out["protocol_raw"] = protocol_raw;
    out["protocol_number"] = protocol_number;
    out["requested_category"] = requested_category;
    out["protocol_entries"] = std::move(entries);
    out["theory_language"] = theory_language;
    out["document_code"] = document_code;
    out["source_pdf"] = source_pdf;
    out["inferred_training_type"] = inferred_training_type;
    return out;
}

} // namespace rurez
