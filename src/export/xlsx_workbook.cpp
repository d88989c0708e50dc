/*
 * Holds helpers around libxlsxwriter for the code that writes workbooks. Failures of the library
 * become an ExportError with a Greek reason, and sheet titles are rid of characters Excel refuses.
 * The lines a wrapped cell needs are estimated by handing wrap_lines an approximate width for each
 * character, as no font is measured here.
 */
#include "xlsx_workbook.h"

#include "exporter.h"
#include "storage.h"
#include "text_lines.h"
#include "unicode_text.h"

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;

namespace rurez::xlsx {

std::string reason_of(lxw_error error) {
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return "δεν επαρκεί η μνήμη.";
    case LXW_ERROR_CREATING_XLSX_FILE:
        return "δεν ήταν δυνατή η δημιουργία του αρχείου (ο φάκελος λείπει, το αρχείο είναι "
               "ανοιχτό σε άλλο πρόγραμμα ή δεν υπάρχει δικαίωμα εγγραφής).";
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return "δεν ήταν δυνατή η χρήση προσωρινού αρχείου.";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return "απέτυχε η συμπίεση του αρχείου (ίσως γέμισε ο δίσκος).";
    default:
        return std::string("σφάλμα της βιβλιοθήκης Excel (") + lxw_strerror(error) + ").";
    }
}

[[noreturn]] void fail(const std::string &reason) {
    throw ExportError("Δεν γράφτηκε το αρχείο Excel: " + reason);
}

void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        fail(reason_of(error));
}

// Only the length error is tied to a field, so the message can name the text to shorten; the rest
// go through check.
void check_cell(lxw_error error, std::string_view field) {
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        fail("το πεδίο «" + std::string(field) +
             "» ξεπερνά τους 32.767 χαρακτήρες που χωρά ένα κελί.");
    check(error);
}

double character_width(char32_t c, bool bold) {
    static constexpr std::u32string_view NARROW = U" .,:;!'|IilΙιίϊΐ";
    const bool capital = (c >= U'A' && c <= U'Z') || (c >= 0x0386 && c <= 0x03AB && c != 0x0387);
    const double width = NARROW.find(c) != std::u32string_view::npos ? 0.5 : capital ? 1.1 : 1.0;
    return bold ? width * 1.1 : width;
}

std::size_t line_count(const std::string &text, double width, const lxw_format *format) {
    if (!format || !format->text_wrap || text.empty())
        return 1;
    // Widths grow with the font: at twice the default size each character counts double and half
    // as many fit on a line. A size of zero or less counts as the default.
    const double scale =
        (format->font_size > 0 ? format->font_size : DEFAULT_FONT_SIZE) / DEFAULT_FONT_SIZE;
    const bool bold = format->bold != 0;
    return wrap_lines(
               text, width, [scale, bold](char32_t c) { return character_width(c, bold) * scale; },
               LongWords::Broken)
        .size();
}

std::u32string sheet_title_base(std::string_view text) {
    std::u32string title = utf8_to_u32(text);
    // Replaced one for one, so the title keeps its length; nothing is cut here.
    for (char32_t &c : title)
        if (c < 0x20 || std::u32string_view(U"[]:*?/\\").find(c) != std::u32string_view::npos)
            c = U'-';
    return title;
}

// Looks at the last character alone: Excel refuses an apostrophe there, and cutting a title short
// can bring one to the end.
std::string finished_title(std::u32string title) {
    if (!title.empty() && title.back() == U'\'')
        title.back() = U'-';
    return u32_to_utf8(title);
}

} // namespace rurez::xlsx
