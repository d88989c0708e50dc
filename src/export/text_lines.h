// The line rule both kinds of document size their table rows by: the PDFs
// measure with the embedded font, the workbooks in column characters.
#pragma once

#include "settings_forms.h"
#include "unicode_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace rurez {

// What a word wider than a whole line does. The PDFs' text boxes shrink their
// text, so the measure lets it stand alone on one line; a spreadsheet program
// breaks it between characters over as many lines as it takes.
enum class LongWords { OwnLine, Broken };

// The lines of `text`: paragraphs at line feeds; in each, words (split at any
// run of white space) placed greedily, a word joining the line while the line,
// one space included, stays within `width`. A paragraph without words is one
// empty line. `advance(c)` gives the width of the code point c in the unit of
// `width`.
template <class Advance>
std::vector<std::string> wrap_lines(std::string_view text, double width, const Advance &advance,
                                    LongWords long_words = LongWords::OwnLine) {
    constexpr double EPSILON = 1e-9;
    const double space = advance(U' ');
    std::vector<std::string> lines;
    // The carriage return split_lines drops at a line's end would be white
    // space here, skipped all the same.
    for (const std::string &paragraph_text : split_lines(text)) {
        const std::string_view paragraph = paragraph_text;
        std::string line;
        double line_width = 0;
        bool open = false;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            std::size_t after = i;
            char32_t c = next_code_point(paragraph, after);
            if (is_unicode_space(c)) {
                i = after;
                continue;
            }
            const std::size_t word_start = i;
            double word_width = 0;
            while (true) {
                word_width += advance(c);
                i = after;
                if (i >= paragraph.size())
                    break;
                c = next_code_point(paragraph, after);
                if (is_unicode_space(c))
                    break;
            }
            const std::string_view word = paragraph.substr(word_start, i - word_start);
            if (open && line_width + space + word_width <= width + EPSILON) {
                line += ' ';
                line += word;
                line_width += space + word_width;
                continue;
            }
            if (open)
                lines.push_back(std::move(line));
            open = true;
            line.clear();
            line_width = 0;
            if (long_words == LongWords::OwnLine || word_width <= width + EPSILON) {
                line.assign(word);
                line_width = word_width;
                continue;
            }
            // Pieces as long as fit, each at least one character.
            for (std::size_t k = 0; k < word.size();) {
                std::size_t next = k;
                const double w = advance(next_code_point(word, next));
                if (!line.empty() && line_width + w > width + EPSILON) {
                    lines.push_back(std::move(line));
                    line.clear();
                    line_width = 0;
                }
                line.append(word.substr(k, next - k));
                line_width += w;
                k = next;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace rurez
