/*
 * Writes theory, practice and instructor-week workbooks from small JSON projects and checks what
 * ends up in the resulting .xlsx files. The reader half opens a workbook as a zip through MuPDF,
 * cuts the XML parts up with plain string searches and builds a Workbook of Sheets holding texts,
 * format indexes, merges and row heights. The fixture half builds a school project and its
 * lessons, to which each test adds programs before handing it to a writer through the Workbooks
 * fixture. Expected rows are computed from the lesson count, so a change of layout in the writers
 * shows up as shifted cells here.
 */
#include "exporter.h"
#include "lesson_times.h"
#include "storage.h"
#include "test_support.h"
#include "unicode_text.h"
#include "xlsx_sheets.h"

#include <gtest/gtest.h>
#include <mupdf/fitz.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace rurez {
namespace {

namespace fs = std::filesystem;

// ---- Reading a written workbook back ------------------------------------------

std::map<std::string, std::string> unzip(const fs::path &path,
                                         const std::vector<std::string> &names) {
    // Entries missing from the archive are skipped and stay out of the map, so a caller can ask
    // for more names than a workbook has. Any MuPDF error empties the map, so a half-read workbook
    // is never returned.
    std::map<std::string, std::string> entries;
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!ctx)
        return entries;
    fz_archive *archive = nullptr;
    fz_buffer *buffer = nullptr;
    const std::string file = path_to_utf8(path);
    // MuPDF's fz_try is built on setjmp and longjmp. Both pointers change inside the try block and
    // are read after it, and without fz_var their values there would be indeterminate after an
    // error.
    fz_var(archive);
    fz_var(buffer);
    fz_try(ctx) {
        archive = fz_open_zip_archive(ctx, file.c_str());
        for (const std::string &name : names) {
            if (!fz_has_archive_entry(ctx, archive, name.c_str()))
                continue;
            buffer = fz_read_archive_entry(ctx, archive, name.c_str());
            unsigned char *data = nullptr;
            const size_t size = fz_buffer_storage(ctx, buffer, &data);
            // Copied out before the buffer is dropped, since the data pointer belongs to the
            // buffer. The explicit size keeps any NUL bytes in the entry.
            entries[name] = std::string(reinterpret_cast<const char *>(data), size);
            fz_drop_buffer(ctx, buffer);
            // Reset so that the drop in fz_always does not release the same buffer a second time.
            // Dropping null does nothing.
            buffer = nullptr;
        }
    }
    // Runs after success and after an error alike, so an error in the middle of the loop still
    // releases the entry being read and the archive.
    fz_always(ctx) {
        fz_drop_buffer(ctx, buffer);
        fz_drop_archive(ctx, archive);
    }
    fz_catch(ctx) {
        entries.clear();
    }
    fz_drop_context(ctx);
    return entries;
}

// Turns the five predefined XML entities back into characters; numeric references such as &#10;
// stay as they are.
std::string unescape(std::string text) {
    // The ampersand must come last. "&amp;lt;" stands for the text "&lt;": the first pass finds no
    // "&lt;" in it and the last one yields "&lt;". With the ampersand first, the result would
    // wrongly become "<".
    static const std::pair<const char *, const char *> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto &[entity, plain] : entities)
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), plain);
    return text;
}

// The value of `name="…"` inside one tag, or "".
std::string attribute(const std::string &tag, const std::string &name) {
    // The leading space makes the name match whole. Without it, asking for "ht" would also match
    // the end of customHeight="1" and return "1" instead of the height.
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t begin = at + key.size();
    // Takes the first match in the string it is given, which may lie in a child element if the
    // caller passes more than the opening tag.
    return unescape(tag.substr(begin, tag.find('"', begin) - begin));
}

// Every element `<name …>…</name>` or `<name …/>`, whole.
std::vector<std::string> elements(const std::string &xml, const std::string &name) {
    std::vector<std::string> found;
    // The search is textual, so the open string also matches longer names: "<c" is found in
    // "<cols>" and "<col ". The character after the name decides, and anything but a space, '>' or
    // '/' is passed over. This is also what separates "sheet" from "sheets" and "border" from
    // "borders".
    const std::string open = "<" + name;
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const char next = xml[at + open.size()];
        if (next != ' ' && next != '>' && next != '/')
            continue;
        const std::size_t tag_end = xml.find('>', at);
        // A tag ending in "/>" is the whole element. Otherwise the element runs through the first
        // closing tag, whose length is the name plus three characters for "</" and ">". An element
        // nested in another of the same name would therefore end the outer one early; the names
        // asked for here do not nest.
        const std::size_t end = xml[tag_end - 1] == '/'
                                    ? tag_end + 1
                                    : xml.find("</" + name + ">", at) + name.size() + 3;
        found.push_back(xml.substr(at, end - at));
    }
    return found;
}

// Joins the text of the element's <t> parts in order, since one shared string may be split into
// several formatted runs. The text starts after the first '>', which skips attributes such as
// xml:space.
std::string inner_text(const std::string &element) {
    std::string text;
    for (const std::string &t : elements(element, "t")) {
        const std::size_t begin = t.find('>') + 1;
        text += unescape(t.substr(begin, t.rfind("</t>") - begin));
    }
    return text;
}

// One worksheet as read back. The maps are keyed by cell reference or row number, and a cell
// missing from the file is missing from them too.
struct Sheet {
    std::string name;
    std::string xml;
    std::map<std::string, std::string> values; // "A1" → text
    std::map<std::string, int> styles;         // "A1" → cell format index
    std::set<std::string> merges;              // "A1:G1"
    std::map<int, double> heights;             // row → its explicit height in points

    // Gives "" for a cell that is absent, blank or not a shared string. An expected "" thus means
    // no text there, and an expected "1" also shows that the hours were written as text rather
    // than as a number.
    std::string at(const std::string &ref) const {
        const auto it = values.find(ref);
        return it == values.end() ? std::string() : it->second;
    }
    // Searches the raw XML, so a fragment must match the attribute order and quoting the writer
    // produces.
    bool has(const std::string &fragment) const { return xml.find(fragment) != std::string::npos; }
};

// The parts of a cell format the tests look at. The defaults describe a cell with no format of its
// own.
struct CellStyle {
    bool bold = false;
    bool border = false;
    std::string horizontal;
    std::string vertical;
};

// The sheets in tab order together with the format table that their style indexes point into.
struct Workbook {
    std::vector<Sheet> sheets;
    std::string workbook_xml;
    std::vector<CellStyle> styles;

    const Sheet &sheet(std::size_t index) const { return sheets.at(index); }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const Sheet &sheet : sheets)
            result.push_back(sheet.name);
        return result;
    }
    // A cell without a style index gets the plain default. An index beyond the table throws, which
    // fails the test instead of passing as unformatted.
    CellStyle style(const Sheet &sheet, const std::string &ref) const {
        const auto it = sheet.styles.find(ref);
        return it == sheet.styles.end() ? CellStyle{} : styles.at(it->second);
    }
};

// Resolves the indirections of the format: a cell's text is an index into the shared strings, and
// its style an index into cellXfs, whose entries in turn point to fonts and borders. If the
// archive could not be read, the parts are empty and the search for the formats throws, so the
// test fails rather than seeing an empty book.
Workbook read_workbook(const fs::path &path) {
    std::vector<std::string> names = {"xl/workbook.xml", "xl/sharedStrings.xml", "xl/styles.xml"};
    // Twelve sheets are the most this reader fetches; a later one would appear by name with no
    // cells. Raise the bound if a test needs a larger workbook.
    for (int i = 1; i <= 12; ++i)
        names.push_back("xl/worksheets/sheet" + std::to_string(i) + ".xml");
    auto entries = unzip(path, names);

    Workbook book;
    book.workbook_xml = entries["xl/workbook.xml"];
    std::vector<std::string> strings;
    for (const std::string &si : elements(entries["xl/sharedStrings.xml"], "si"))
        strings.push_back(inner_text(si));

    // The reference stays valid although later lookups with [] may add entries, because inserting
    // into a std::map does not move its existing elements.
    const std::string &styles_xml = entries["xl/styles.xml"];
    // Position in this vector is the fontId. The text is cut at the end of the fonts list because
    // conditional formats later in the part may hold font elements of their own, which would not
    // belong to this numbering.
    std::vector<bool> bold_fonts;
    for (const std::string &font :
         elements(styles_xml.substr(0, styles_xml.find("</fonts>")), "font"))
        bold_fonts.push_back(font.find("<b/>") != std::string::npos);
    // Indexed by borderId. One thin side is enough to count as bordered.
    std::vector<bool> borders;
    for (const std::string &border : elements(styles_xml, "border"))
        borders.push_back(border.find("style=\"thin\"") != std::string::npos);
    // The styles part holds xf elements in two lists, cellStyleXfs and cellXfs. A cell's style
    // index counts within the second, so the search is limited to that list; taking both would
    // shift every index.
    const std::size_t xfs = styles_xml.find("<cellXfs");
    for (const std::string &xf :
         elements(styles_xml.substr(xfs, styles_xml.find("</cellXfs>") - xfs), "xf")) {
        CellStyle style;
        style.bold = bold_fonts.at(std::stoul(attribute(xf, "fontId")));
        style.border = borders.at(std::stoul(attribute(xf, "borderId")));
        const auto alignment = elements(xf, "alignment");
        if (!alignment.empty()) {
            style.horizontal = attribute(alignment.front(), "horizontal");
            style.vertical = attribute(alignment.front(), "vertical");
        }
        book.styles.push_back(style);
    }

    const auto sheet_tags = elements(book.workbook_xml, "sheet");
    for (std::size_t i = 0; i < sheet_tags.size(); ++i) {
        Sheet sheet;
        sheet.name = attribute(sheet_tags[i], "name");
        // Pairs the n-th sheet tag with sheetN.xml by position, without consulting the workbook's
        // relationships. This relies on the writer numbering its parts in tab order.
        sheet.xml = entries["xl/worksheets/sheet" + std::to_string(i + 1) + ".xml"];
        for (const std::string &c : elements(sheet.xml, "c")) {
            const std::string ref = attribute(c, "r");
            const std::string style = attribute(c, "s");
            if (!style.empty())
                sheet.styles[ref] = std::stoi(style);
            const auto v = elements(c, "v");
            // The type "s" marks a value that is an index into the shared strings. Other values
            // are not recorded. For "<v>12</v>" the text begins at 3 and the next '<' is at 5, so
            // the two characters "12" select string 12.
            if (attribute(c, "t") == "s" && !v.empty()) {
                const std::size_t begin = v.front().find('>') + 1;
                sheet.values[ref] =
                    strings.at(std::stoul(v.front().substr(begin, v.front().find('<', 1) - begin)));
            }
        }
        for (const std::string &merge : elements(sheet.xml, "mergeCell"))
            sheet.merges.insert(attribute(merge, "ref"));
        for (const std::string &row : elements(sheet.xml, "row")) {
            // Cut down to the row's own opening tag, so that attributes of the cells inside it
            // cannot be taken for the row's.
            const std::string tag = row.substr(0, row.find('>'));
            // Kept just for rows whose height was set explicitly, so a test can tell such a row
            // from one left at the default.
            if (attribute(tag, "customHeight") == "1")
                sheet.heights[std::stoi(attribute(tag, "r"))] = std::stod(attribute(tag, "ht"));
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

// Length in code points rather than bytes, because sheet names are limited in characters. A Greek
// letter takes two bytes in UTF-8: 24 Greek letters and 16 ASCII characters are 40 code points but
// 64 bytes.
std::size_t utf8_to_u32_size(const std::string &text) {
    return utf8_to_u32(text).size();
}
// Cuts by code points, so a two-byte letter is never split in half as a cut by bytes could do.
std::string utf8_prefix(const std::string &text, std::size_t length) {
    return u32_to_utf8(utf8_to_u32(text).substr(0, length));
}

// Adding a char to a std::string concatenates, so 'A' and 10 give "A10". A single char limits this
// to columns A to Z.
std::string ref(char column, int row) {
    return column + std::to_string(row);
}
// A rectangle in the form used by merges and filters: 'E', 19, 'G', 23 gives "E19:G23".
std::string range(char first, int first_row, char last, int last_row) {
    return ref(first, first_row) + ":" + ref(last, last_row);
}

// ---- Fixtures -------------------------------------------------------------------

Json school(bool with_stamp = true) {
    // A base project without programs, which each test adds for itself. Leaving out the stamp
    // removes the school's name, licences and phone, the three lines the stamp block is otherwise
    // made of; the director, the owner and the student stay.
    Json project = {{"version", 8}};
    if (with_stamp) {
        project["school_name"] = "Σχολή Οδηγών Αλφα";
        project["school_licences"] = "1234/2001";
        project["school_phone"] = "2101234567";
    }
    project["study_director"] = "Γ. Διευθυντής";
    project["school_owner"] = "Δ. Ιδιοκτήτης";
    // The student applies for two categories, given both as joined texts and as separate entries.
    // The tests can thus tell a sheet that speaks of its own program, "111 - Β", from one that
    // speaks of them all.
    project["student"] = {
        {"last_name", "ΠΑΠΑΔΟΠΟΥΛΟΣ"},
        {"first_name", "ΓΙΩΡΓΟΣ"},
        {"father_name", "ΝΙΚΟΛΑΟΣ"},
        {"afm", "123456789"},
        {"document_code", "ΚΩΔ-1"},
        {"protocol_number", "111 | 222"},
        {"requested_category", "Β / A1"},
        {"protocol_entries",
         Json::array({{{"protocol_number", "111"}, {"requested_category", "Β"}},
                      {{"protocol_number", "222"}, {"requested_category", "A1"}}})}};
    return project;
}

// One teaching hour, 17:00 to 17:45. An empty date makes a lesson that has not been scheduled yet,
// whose row is printed but whose hour is not summed.
Json theory_lesson(const std::string &date, const std::string &description) {
    return {{"date", date},
            {"instructor", "Κ. Εκπαιδευτής"},
            {"kind", "Θεωρία"},
            {"hours", "1"},
            {"start", "17:00"},
            {"end", "17:45"},
            {"description", description}};
}

// The requested category names the sheet in a combined workbook, while the training category
// stands in the sheet's heading.
Json theory_program(const std::string &number, const std::string &category, Json lessons) {
    return {{"protocol_number", number},
            {"requested_category", category},
            {"training_category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
            {"lessons", std::move(lessons)}};
}

// Its times agree with its whole hours, as the practice window keeps them;
// other hours have no times, an empty count the times of two hours.
Json practice_lesson(const std::string &date, const std::string &category,
                     const std::string &hours) {
    std::string start = "09:00", end = "10:30";
    // A teaching hour is 45 minutes counted from 09:00: "1" ends at 09:45, "2" at 10:30 and "3" at
    // 11:15. The size is tested first, so an empty text is not indexed. "1,5" is three characters
    // long and falls to the branch that clears both times, while an empty count keeps 09:00 to
    // 10:30.
    if (hours.size() == 1 && hours[0] >= '1' && hours[0] <= '3')
        end = minutes_to_time(9 * 60 + (hours[0] - '0') * 45);
    else if (!hours.empty())
        start = end = "";
    return {{"date", date},
            {"vehicle", "ΙΑΒ-1234"},
            {"category", category},
            {"instructor", "Κ. Εκπ"},
            {"teaching_hours", hours},
            {"start", start},
            {"end", end}};
}

// The protocol number is 111 for every program built here; a test that needs distinct numbers
// overwrites it afterwards.
Json practice_program(const std::string &category, Json lessons) {
    return {{"protocol_number", "111"},
            {"requested_category", category},
            {"training_category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
            {"practice_category", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
            {"default_instructor", ""},
            {"lessons", std::move(lessons)}};
}

// Gives each test its own temporary folder and goes through the whole round trip, from project to
// file to parsed workbook. Calling theory or practice again overwrites the file, but a Workbook
// returned earlier is held in memory and does not change.
class Workbooks : public ::testing::Test {
protected:
    Workbook theory(const Json &project) {
        const fs::path path = dir_.path() / "theory.xlsx";
        write_theory_workbook(path, project);
        return read_workbook(path);
    }
    Workbook practice(const Json &project) {
        const fs::path path = dir_.path() / "practice.xlsx";
        write_practice_workbook(path, project);
        return read_workbook(path);
    }
    testing::TempDir dir_;
};

// ---- Theory ------------------------------------------------------------------------

TEST_F(Workbooks, TheorySheetHeaderTableAndSettings) {
    Json project = school();
    // Two lessons fill rows 11 and 12 under the headings in row 10. The ampersand in the first
    // description checks that text survives escaping on the way out and back.
    project["theory_programs"] =
        Json::array({theory_program("111", "Β",
                                    Json::array({theory_lesson("03/02/2024", "Κανόνες & σήματα"),
                                                 theory_lesson("", "Χωρίς ημερομηνία")}))});
    const Workbook book = theory(project);

    ASSERT_EQ(book.names(), (std::vector<std::string>{"Πρόγραμμα", "Στοιχεία ΔΕΕ"}));
    const Sheet &sheet = book.sheet(0);
    EXPECT_EQ(sheet.at("A1"), "Σχολή Οδηγών Αλφα");
    EXPECT_EQ(sheet.at("A2"), "ΑΡ. ΑΔΕΙΑΣ ΣΧΟΛΗΣ/ΕΚΠΑΙΔΕΥΤΗ/ΚΕΘΕΥΟ: 1234/2001");
    EXPECT_EQ(sheet.at("A4"), "ΩΡΙΑΙΟ ΤΥΠΙΚΟ ΠΡΟΓΡΑΜΜΑ ΘΕΩΡΗΤΙΚΩΝ - ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    for (const char *merge : {"A1:G1", "A2:G2", "A4:G4"})
        EXPECT_TRUE(sheet.merges.count(merge)) << merge;
    EXPECT_EQ(sheet.at("A6"), "ΥΠΟΨΗΦΙΟΣ");
    EXPECT_EQ(sheet.at("B6"), "ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΙΩΡΓΟΣ");
    EXPECT_EQ(sheet.at("E6"), "ΝΙΚΟΛΑΟΣ");
    EXPECT_EQ(sheet.at("B7"), "123456789");
    EXPECT_EQ(sheet.at("D7"), "ΠΡΩΤΟΚΟΛΛΟ / ΚΑΤΗΓΟΡΙΑ");
    EXPECT_EQ(sheet.at("E7"), "111 - Β");
    EXPECT_TRUE(book.style(sheet, "A6").bold);

    EXPECT_EQ(sheet.at("A10"), "ΗΜΕΡΟΜΗΝΙΑ");
    EXPECT_EQ(sheet.at("G10"), "ΠΕΡΙΓΡΑΦΗ ΕΚΠΑΙΔΕΥΤΙΚΗΣ ΕΝΟΤΗΤΑΣ");
    EXPECT_EQ(sheet.at("A11"), "03/02/2024");
    EXPECT_EQ(sheet.at("D11"), "1");
    EXPECT_EQ(sheet.at("G11"), "Κανόνες & σήματα");
    EXPECT_EQ(sheet.at("G12"), "Χωρίς ημερομηνία");
    const CellStyle lesson = book.style(sheet, "B12");
    EXPECT_TRUE(lesson.border);
    EXPECT_EQ(lesson.vertical, "top");

    // The sum stands two rows below the last lesson, 12 + 2 = 14. It is 1 although both rows show
    // one hour, because the undated lesson does not count.
    EXPECT_EQ(sheet.at("A14"), "Άθροισμα των συνολικών ωρών εκπαίδευσης: 1");
    // A row without its date: the program does not hold its hours, and says so.
    EXPECT_EQ(sheet.at("A15"),
              "Δεν έχουν προγραμματιστεί όλες οι ώρες θεωρητικής εκπαίδευσης του προγράμματος.");

    // The filter covers the headings and the lessons and stops before the sum, which must not be
    // filtered away or sorted among the rows.
    EXPECT_TRUE(sheet.has("<autoFilter ref=\"A10:G12\"/>"));
    EXPECT_TRUE(sheet.has("topLeftCell=\"A11\""));
    EXPECT_TRUE(sheet.has("state=\"frozen\""));
    EXPECT_TRUE(sheet.has("orientation=\"landscape\""));
    EXPECT_TRUE(sheet.has("paperSize=\"9\"")) << "A4";
    EXPECT_TRUE(sheet.has("fitToPage=\"1\""));
    // Zero means no limit on the pages downwards: the sheet is scaled to one page in width and a
    // long program runs on over as many pages as it needs.
    EXPECT_TRUE(sheet.has("fitToHeight=\"0\""));
    // The quote is left open on purpose, so the fragment matches a width of 70.7 whatever decimals
    // follow.
    EXPECT_TRUE(sheet.has("<col min=\"7\" max=\"7\" width=\"70.7"));
    // Rows 1 to 10, from the school's name to the table's headings, repeat on each printed page.
    EXPECT_NE(book.workbook_xml.find("_xlnm.Print_Titles"), std::string::npos);
    EXPECT_NE(book.workbook_xml.find("$1:$10"), std::string::npos);

    // A single program's candidate sheet speaks of that program.
    const Sheet &candidate = book.sheet(1);
    EXPECT_EQ(candidate.at("A1"), "ΠΕΔΙΟ");
    EXPECT_EQ(candidate.at("B1"), "ΤΙΜΗ");
    EXPECT_EQ(candidate.at("A2"), "ΕΠΩΝΥΜΟ");
    EXPECT_EQ(candidate.at("B2"), "ΠΑΠΑΔΟΠΟΥΛΟΣ");
    EXPECT_EQ(candidate.at("A13"), "ΑΡΙΘΜ. ΠΡΩΤΟΚΟΛΛΟΥ");
    EXPECT_EQ(candidate.at("B13"), "111");
    EXPECT_EQ(candidate.at("B14"), "Β");
    EXPECT_EQ(candidate.at("A16"), "ΚΩΔΙΚΟΣ ΕΓΓΡΑΦΟΥ");
    EXPECT_EQ(candidate.at("B16"), "ΚΩΔ-1");
    EXPECT_TRUE(candidate.has("<col min=\"2\" max=\"2\" width=\"55.7"));
    EXPECT_TRUE(book.style(candidate, "A2").border);
    EXPECT_FALSE(book.style(candidate, "A1").border);
}

TEST_F(Workbooks, TheoryRowArithmetic) {
    // Here l is the last row of the table, 10 plus the lessons; s the sum, l + 2; t the director's
    // title, s + 4; r the first row of the stamp block, t + 3; and block_end its last row. With
    // two lessons that gives 12, 14, 18, 21 and 25.
    const struct {
        const char *name;
        int lessons;
        bool director;
        int extra_stamp_lines; // on top of the name, licence and phone lines
        bool stamp;
        int l, s, t, r, block_end;
    } cases[] = {
        {"no lessons", 0, true, 0, true, 10, 12, 16, 19, 23},
        {"no director", 2, false, 0, true, 12, 14, 18, 21, 25},
        {"no stamp lines", 1, true, 0, false, 11, 13, 17, 20, 24},
        {"six stamp lines", 1, true, 3, true, 11, 13, 17, 20, 27},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Json project = school(c.stamp);
        // A name of spaces counts as none: the cell below the title is empty and is not merged,
        // but the rows below keep their places.
        if (!c.director)
            project["study_director"] = "   ";
        // Four lines of text of which one is empty. The empty one is dropped, so the stamp grows
        // by three lines.
        if (c.extra_stamp_lines == 3)
            project["school_stamp_extra"] = "Οδός 1\nΑθήνα\n\nΤΚ 10000";
        Json lessons = Json::array();
        for (int i = 0; i < c.lessons; ++i)
            lessons.push_back(theory_lesson("05/02/2024", "Ενότητα"));
        project["theory_programs"] = Json::array({theory_program("111", "Β", lessons)});
        const Sheet sheet = theory(project).sheet(0);

        EXPECT_TRUE(sheet.has("<autoFilter ref=\"" + range('A', 10, 'G', c.l) + "\"/>"));
        EXPECT_EQ(sheet.at(ref('A', c.s)),
                  "Άθροισμα των συνολικών ωρών εκπαίδευσης: " + std::to_string(c.lessons));
        EXPECT_TRUE(sheet.merges.count(range('A', c.s, 'G', c.s)));
        EXPECT_EQ(sheet.at(ref('E', c.t)), "Ο ΔΙΕΥΘΥΝΤΗΣ ΣΠΟΥΔΩΝ");
        EXPECT_EQ(sheet.at(ref('E', c.t + 1)), c.director ? "Γ. Διευθυντής" : "");
        EXPECT_EQ(sheet.merges.count(range('E', c.t + 1, 'G', c.t + 1)), c.director ? 1u : 0u);
        EXPECT_TRUE(sheet.merges.count(range('E', c.r, 'G', c.block_end)));

        const int stamp_lines = c.stamp ? 3 + c.extra_stamp_lines : 0;
        std::string expected_stamp;
        if (c.stamp)
            expected_stamp = "Σχολή Οδηγών Αλφα\nΤΗΛ: 2101234567\nΑΡ. ΑΔΕΙΩΝ: 1234/2001";
        if (c.extra_stamp_lines == 3)
            expected_stamp += "\nΟδός 1\nΑθήνα\nΤΚ 10000";
        EXPECT_EQ(sheet.at(ref('E', c.r)), expected_stamp);
        // The block spans at least five rows and grows with the stamp. Three lines give max(4, 4)
        // = 4 rows after the first, and six lines give max(4, 7) = 7, so the block runs from 20 to
        // 27.
        EXPECT_EQ(c.block_end - c.r, std::max(4, stamp_lines + 1));
    }
}

TEST_F(Workbooks, EmptyStampBlockIsStillFramed) {
    // With no lessons the block starts in row 19. Its four corners are checked because a merged
    // area's frame is drawn from the formats of its single cells: had just E19 been formatted, the
    // others would read back without a border.
    Json project = school(false);
    project["theory_programs"] = Json::array({theory_program("", "", Json::array())});
    const Workbook book = theory(project);
    const Sheet &sheet = book.sheet(0);
    ASSERT_TRUE(sheet.merges.count("E19:G23"));
    for (const char *corner : {"E19", "G19", "E23", "G23"}) {
        const CellStyle style = book.style(sheet, corner);
        EXPECT_TRUE(style.border) << corner;
        EXPECT_EQ(style.horizontal, "center") << corner;
        EXPECT_EQ(style.vertical, "center") << corner;
    }
}

TEST_F(Workbooks, CombinedTheoryWorkbook) {
    Json project = school();
    // The last element is a text, not an object. It must be passed over without getting a sheet or
    // disturbing the names and the candidate's details.
    project["theory_programs"] = Json::array(
        {theory_program("111", "Β", Json::array({theory_lesson("03/02/2024", "Πρώτη")})),
         theory_program("222", "A1",
                        Json::array({theory_lesson("04/02/2024", "Δεύτερη"),
                                     theory_lesson("05/02/2024", "Τρίτη")})),
         "not a program"});
    const Workbook book = theory(project);

    ASSERT_EQ(book.names(), (std::vector<std::string>{"Θεωρία Β", "Θεωρία A1", "Στοιχεία ΔΕΕ"}));
    // Each program sheet is the sheet that program would have on its own.
    EXPECT_EQ(book.sheet(0).at("E7"), "111 - Β");
    EXPECT_EQ(book.sheet(0).at("G11"), "Πρώτη");
    EXPECT_EQ(book.sheet(0).at("A13"), "Άθροισμα των συνολικών ωρών εκπαίδευσης: 1");
    EXPECT_EQ(book.sheet(1).at("E7"), "222 - A1");
    EXPECT_EQ(book.sheet(1).at("A14"), "Άθροισμα των συνολικών ωρών εκπαίδευσης: 2");
    EXPECT_TRUE(book.sheet(1).has("<autoFilter ref=\"A10:G12\"/>"));
    // Two lessons put the block at row 21, the same arithmetic as for a program printed alone, so
    // rows do not carry over from the sheet before.
    EXPECT_TRUE(book.sheet(1).merges.count("E21:G25"));

    const Sheet &candidate = book.sheet(2);
    EXPECT_EQ(candidate.at("B13"), "111 - Β | 222 - A1");
    EXPECT_EQ(candidate.at("B14"), "Β / A1");
    EXPECT_EQ(candidate.at("B2"), "ΠΑΠΑΔΟΠΟΥΛΟΣ");
    EXPECT_TRUE(candidate.has("<col min=\"2\" max=\"2\" width=\"65.7"));
    // The first program sheet is the one shown on opening.
    EXPECT_TRUE(book.sheet(0).has("tabSelected=\"1\""));
    EXPECT_FALSE(book.sheet(1).has("tabSelected=\"1\""));
}

TEST_F(Workbooks, CombinedSheetTitles) {
    const std::string forty = "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ0123456789ABCDEF";
    ASSERT_EQ(utf8_to_u32_size(forty), 40u);
    Json project = school();
    project["theory_programs"] = Json::array(
        {theory_program("1", forty, Json::array()), theory_program("2", forty, Json::array()),
         theory_program("3", " ", Json::array()), theory_program("4", "Β", Json::array()),
         theory_program("5", "Β", Json::array()),
         theory_program("6", "C/E:[1]*?\\", Json::array())});
    // The prefix and its space are 7 characters, so the name would have 47 and is cut to 31, the
    // limit for a sheet name. The second one must differ, so it is cut to 29 to leave room for "
    // 2". A blank category falls back to the program's position, and characters a sheet name may
    // not hold become hyphens one by one.
    const std::string base = "Θεωρία " + forty;
    EXPECT_EQ(theory(project).names(),
              (std::vector<std::string>{utf8_prefix(base, 31), utf8_prefix(base, 29) + " 2",
                                        "Πρόγραμμα 3", "Θεωρία Β", "Θεωρία Β 2",
                                        "Θεωρία C-E--1----", "Στοιχεία ΔΕΕ"}));
}

TEST_F(Workbooks, UnwritableTargetIsToldInGreek) {
    Json project = school();
    project["theory_programs"] = Json::array({theory_program("1", "Β", Json::array())});
    try {
        // The folder does not exist, so the file cannot be created. The error must come as an
        // ExportError; any other exception escapes the handler and fails the test.
        write_theory_workbook(dir_.path() / "missing" / "theory.xlsx", project);
        FAIL() << "no error";
    } catch (const ExportError &error) {
        // Searching backwards from position 0 can match just at the start, so this checks the
        // prefix and leaves the rest of the message free.
        EXPECT_EQ(std::string(error.what()).rfind("Δεν γράφτηκε το αρχείο Excel: ", 0), 0u)
            << error.what();
    }
}

// A file edited elsewhere: the times the check accepted print as it read them.
TEST_F(Workbooks, TimesPrintAsTheCheckReadsThem) {
    Json project = school();
    Json lesson = theory_lesson("05/03/2025", "Κανόνες");
    // Loosely typed times must come out as HH:MM. Stray signs and trailing text are ignored, a dot
    // serves as the separator, and digits without one end in the minutes: "0845x" prints as 08:45
    // and "123" as 01:23.
    lesson["start"] = "-8:00 π.μ.;DROP";
    lesson["end"] = "0845x";
    project["theory_programs"] = Json::array({theory_program("1", "Β", Json::array({lesson}))});
    Json drive = practice_lesson("10/03/2025", "Β", "2");
    drive["start"] = "9.00";
    drive["end"] = "123";
    project["practice_programs"] = Json::array({practice_program("Β", Json::array({drive}))});

    const Sheet theory_sheet = theory(project).sheet(0);
    EXPECT_EQ(theory_sheet.at("E11"), "08:00");
    EXPECT_EQ(theory_sheet.at("F11"), "08:45");
    const Sheet practice_sheet = practice(project).sheet(0);
    EXPECT_EQ(practice_sheet.at("F11"), "09:00");
    EXPECT_EQ(practice_sheet.at("G11"), "01:23");
}

// Every C0 control, and the noncharacters that made the shared strings
// unreadable; a NUL no longer cuts the text in two.
TEST_F(Workbooks, TextKeepsNoCharacterTheFileCannotCarry) {
    std::string controls;
    // Puts an ordinary letter before each of the 32 controls, NUL included. Appending a char, not
    // a C string, is what lets the NUL in.
    for (char c = 0; c < 0x20; ++c)
        controls += std::string("x") + c;
    Json project = school();
    // The length is given because a NUL would otherwise end the text: four Greek letters are 8
    // bytes, the NUL 1 and five more letters 10, together 19.
    project["school_name"] = std::string("ΑΡΧΗ\0ΚΡΥΦΟ", 19);
    project["student"]["father_name"] = controls + "\uFFFE\uFFFF\uFDD0";
    project["school_stamp_extra"] = "α\uFFFEβ";
    Json lesson = practice_lesson("10/03/2025", "Β\uFFFF", "2");
    lesson["vehicle"] = controls;
    project["theory_programs"] = Json::array(
        {theory_program("1", "Β\uFFFE", Json::array({theory_lesson("05/03/2025", controls)}))});
    project["practice_programs"] = Json::array({practice_program("Β", Json::array({lesson}))});

    for (const fs::path &path : {dir_.path() / "t.xlsx", dir_.path() / "p.xlsx"}) {
        if (path.filename() == "t.xlsx")
            write_theory_workbook(path, project);
        else
            write_practice_workbook(path, project);
        const std::string strings = unzip(path, {"xl/sharedStrings.xml"})["xl/sharedStrings.xml"];
        ASSERT_FALSE(strings.empty()) << path;
        // Tab and newline are the controls allowed to remain; a carriage return is not. The cast
        // matters because the bytes of Greek letters are negative where char is signed and would
        // fail the comparison.
        for (char c : strings)
            EXPECT_TRUE(c == '\t' || c == '\n' || static_cast<unsigned char>(c) >= 0x20)
                << path << ": control " << int(c);
        // The last two are the escapes with which a workbook can spell out a control character.
        // Finding one would mean that the control was encoded instead of removed.
        for (const char *nonchar : {"\uFFFE", "\uFFFF", "\uFDD0", "_x0000_", "_x0001_"})
            EXPECT_EQ(strings.find(nonchar), std::string::npos) << path << ": " << nonchar;
        EXPECT_EQ(read_workbook(path).sheet(0).at("A1"), "ΑΡΧΗ ΚΡΥΦΟ") << path;
    }
}

// A text too long for a cell is refused, naming the field, whichever it is;
// none is left out of the workbook in silence.
TEST_F(Workbooks, EveryTooLongFieldIsRefusedByName) {
    // One more than the 32,767 characters a cell can hold, so this is the shortest text that must
    // be refused.
    const std::string long_text(32768, 'x');
    const struct {
        bool practice;
        std::vector<std::string> where; // the member's path in the project
        std::string field;
    } cases[] = {
        {false, {"school_name"}, "ΕΠΩΝΥΜΙΑ ΣΧΟΛΗΣ"},
        {false, {"study_director"}, "Ο ΔΙΕΥΘΥΝΤΗΣ ΣΠΟΥΔΩΝ"},
        {true, {"school_owner"}, "Ο ΙΔΙΟΚΤΗΤΗΣ ΤΗΣ ΣΧΟΛΗΣ"},
        {false, {"school_stamp_extra"}, "ΣΦΡΑΓΙΔΑ ΣΧΟΛΗΣ"},
        {false, {"student", "last_name"}, "ΥΠΟΨΗΦΙΟΣ"},
        {true, {"student", "identity_document"}, "ΑΡΙΘΜ. ΕΓΓΡΑΦΟΥ ΤΑΥΤΟΠΟΙΗΣΗΣ"},
        {false,
         {"theory_programs", "0", "lessons", "0", "description"},
         "ΠΕΡΙΓΡΑΦΗ ΕΚΠΑΙΔΕΥΤΙΚΗΣ ΕΝΟΤΗΤΑΣ"},
        {true, {"practice_programs", "0", "lessons", "0", "vehicle"}, "ΑΡ. ΚΥΚΛ. ΟΧΗΜΑΤΟΣ"},
    };
    for (const auto &c : cases) {
        Json project = school();
        project["theory_programs"] = Json::array(
            {theory_program("1", "Β", Json::array({theory_lesson("05/03/2025", "Κανόνες")}))});
        project["practice_programs"] = Json::array(
            {practice_program("Β", Json::array({practice_lesson("10/03/2025", "Β", "2")}))});
        // Walks from the project's root to the member to overwrite. A step is a position where the
        // current value is an array and a key otherwise, so "theory_programs", "0", "lessons",
        // "0", "description" reaches the first lesson's description.
        Json *member = &project;
        for (const std::string &step : c.where)
            member = member->is_array() ? &(*member)[std::stoul(step)] : &(*member)[step];
        *member = long_text;
        const fs::path path = dir_.path() / "long.xlsx";
        try {
            c.practice ? write_practice_workbook(path, project)
                       : write_theory_workbook(path, project);
            // ADD_FAILURE records the failure and goes on, so one field that slips through does
            // not hide the cases after it.
            ADD_FAILURE() << c.field << ": written";
        } catch (const ExportError &error) {
            EXPECT_EQ(std::string(error.what()),
                      "Δεν γράφτηκε το αρχείο Excel: το πεδίο «" + c.field +
                          "» ξεπερνά τους 32.767 χαρακτήρες που χωρά ένα κελί.");
        }
    }
}

// ---- Row heights and printing -------------------------------------------------------

// What a reader does not do by itself: grow a merged row for its font, or a
// row for its wrapped text when printing.
TEST_F(Workbooks, RowsAreAsTallAsTheirLines) {
    const std::string long_description =
        "Έγγραφα οδηγού και οχήματος, ασφάλιση, ΚΤΕΟ και Σύστημα Ελέγχου Συμπεριφοράς Οδηγών";
    Json project = school();
    // Three stamp lines that each take two lines of the practice block's width.
    project["school_address"] = "Λεωφόρος Βασιλίσσης Σοφίας 125 και Μιχαλακοπούλου, 11521 Αθήνα";
    project["school_stamp_extra"] =
        "Παράρτημα: Πλατεία Κολωνακίου 7 και Σκουφά, Κολωνάκι, 10673 Αθήνα\n"
        "Ωράριο: Δευτέρα έως Παρασκευή 09:00 - 21:00, Σάββατο 10:00 - 14:00";
    const Json lessons = Json::array({theory_lesson("03/02/2024", "Κανόνες οδικής κυκλοφορίας"),
                                      theory_lesson("03/02/2024", long_description)});
    project["theory_programs"] = Json::array({theory_program("111", "Β", lessons)});
    project["practice_programs"] = Json::array(
        {practice_program("Β", Json::array({practice_lesson("15/02/2024", "ΜΟΤΟ A1", "1")}))});
    // Written before the second program is added, so this is the sheet of a workbook with a single
    // program. The same lessons then appear in the second sheet of a combined one, which must get
    // the same heights.
    const Sheet single = theory(project).sheet(0);
    Json more = lessons;
    // A word wider than its column, which a reader breaks between characters.
    more.push_back(theory_lesson("04/02/2024", std::string(100, 'x')));
    project["theory_programs"].push_back(theory_program("222", "A1", more));
    const Workbook combined = theory(project);
    const Sheet drives = practice(project).sheet(0);

    // The cases refer to sheets held by the local variables above, which must outlive the table.
    // The rows follow from the lessons: one practice lesson with one day and one category, and two
    // theory lessons, both put the stamp block in rows 21 to 28.
    const struct {
        const char *name;
        const Sheet &sheet;
        int first_row, last_row;
        double at_least; // points, over the rows together; 0: the default height
    } cases[] = {
        {"title in 15 points", single, 1, 1, 20},
        {"heading in 13 points", single, 4, 4, 17.5},
        {"licence line", single, 2, 2, 0},
        {"one-line description", single, 11, 11, 0},
        {"two-line description", single, 12, 12, 30},
        {"second sheet of a combined workbook", combined.sheet(1), 12, 12, 30},
        {"word wider than its column", combined.sheet(1), 13, 13, 30},
        {"practice headings", drives, 10, 10, 0},
        {"practice lesson", drives, 11, 11, 0},
        // Nine lines in the eight rows from R.
        {"practice stamp block", drives, 21, 28, 9 * 15},
        {"theory stamp block", single, 21, 28, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double total = 0;
        for (int row = c.first_row; row <= c.last_row; ++row) {
            const auto it = c.sheet.heights.find(row);
            // A row without an explicit height counts as 15 points, the default. The nine practice
            // lines therefore need 135 points, while eight default rows give 120, so the writer
            // has to enlarge the block. The theory block is wider, its lines do not wrap and no
            // row is touched.
            total += it == c.sheet.heights.end() ? 15 : it->second;
            if (c.at_least == 0) {
                // The message is evaluated only when the check fails, and then the iterator points
                // at a row. When it is the end, the stream after it is not reached.
                EXPECT_EQ(it, c.sheet.heights.end()) << "row " << row << ": " << it->second;
            }
        }
        EXPECT_GE(total, c.at_least);
    }
    EXPECT_TRUE(drives.merges.count("E21:G28"));
    EXPECT_TRUE(single.merges.count("E21:G28"));
}

// Its two columns are wider than a portrait page.
TEST_F(Workbooks, CandidateSheetPrintsOnePageWideInPortrait) {
    Json project = school();
    project["theory_programs"] = Json::array({theory_program("111", "Β", Json::array())});
    project["practice_programs"] = Json::array({practice_program("Β", Json::array())});
    // The candidate sheet is the last one in both kinds of workbook. Taking one from a
    // single-program theory file and one from a combined practice file covers both writers and
    // both layouts.
    const Sheet single = theory(project).sheets.back();
    project["practice_programs"].push_back(practice_program("A1", Json::array()));
    const Sheet combined = practice(project).sheets.back();
    for (const Sheet *sheet : {&single, &combined}) {
        SCOPED_TRACE(sheet->name + (sheet == &single ? ", single" : ", combined"));
        ASSERT_EQ(sheet->name, "Στοιχεία ΔΕΕ");
        EXPECT_TRUE(sheet->has("<pageSetUpPr fitToPage=\"1\"/>"));
        EXPECT_TRUE(sheet->has("fitToHeight=\"0\""));
        // One page wide is the default a file leaves unsaid.
        EXPECT_FALSE(sheet->has("fitToWidth="));
        EXPECT_TRUE(sheet->has("orientation=\"portrait\""));
        EXPECT_TRUE(sheet->has("paperSize=\"9\"")) << "A4";
    }
}

// ---- Practice ----------------------------------------------------------------------

TEST_F(Workbooks, PracticeSheetRowsAndColumns) {
    // Hours alone do not make a lesson row. Dropping this one moves the third lesson up to row 12,
    // so the table ends there and the total stands at 12 + 2 = 14.
    Json hours_only = Json::object({{"teaching_hours", "2"}});
    Json project = school();
    project["practice_programs"] = Json::array({practice_program(
        "Β", Json::array({practice_lesson("15/02/2024", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "1,5"), hours_only,
                          practice_lesson("", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "")}))});
    const Workbook book = practice(project);

    ASSERT_EQ(book.names(), (std::vector<std::string>{"Πρακτικά", "Στοιχεία ΔΕΕ"}));
    const Sheet &sheet = book.sheet(0);
    EXPECT_EQ(sheet.at("A4"), "ΠΡΟΓΡΑΜΜΑ ΠΡΑΚΤΙΚΩΝ ΜΑΘΗΜΑΤΩΝ ΟΔΗΓΗΣΗΣ");
    EXPECT_EQ(sheet.at("B6"), "ΠΑΠΑΔΟΠΟΥΛΟΣ ΓΙΩΡΓΟΣ");
    EXPECT_EQ(sheet.at("E7"), "111 - Β");
    EXPECT_EQ(sheet.at("B10"), "ΑΡ. ΚΥΚΛ. ΟΧΗΜΑΤΟΣ");
    EXPECT_EQ(sheet.at("E10"), "ΔΙΔΑΚΤΙΚΕΣ ΩΡΕΣ");

    // The row holding only hours is left out; the undated one stays, from times.
    EXPECT_EQ(sheet.at("A11"), "15/02/2024");
    EXPECT_EQ(sheet.at("B11"), "ΙΑΒ-1234");
    EXPECT_EQ(sheet.at("E11"), "1,50");
    EXPECT_EQ(sheet.at("A12"), "");
    EXPECT_EQ(sheet.at("C12"), "ΕΡΑΣΙΤΕΧΝΙΚΗ Β");
    // The lesson has no hours of its own. They come from its times: 09:00 to 10:30 is 90 minutes,
    // which is two teaching hours of 45.
    EXPECT_EQ(sheet.at("E12"), "2");
    EXPECT_EQ(sheet.at("C13"), "");
    for (const char *centred : {"A11", "E11", "F11", "G11"})
        EXPECT_EQ(book.style(sheet, centred).horizontal, "center") << centred;
    for (const char *left : {"B11", "C11", "D11"})
        EXPECT_EQ(book.style(sheet, left).horizontal, "left") << left;
    EXPECT_TRUE(book.style(sheet, "D12").border);

    // Only the dated lesson counts; S = 14.
    EXPECT_EQ(sheet.at("A14"), "Συνολικές ώρες πρακτικής εκπαίδευσης: 1,50");
    EXPECT_EQ(sheet.at("A15"), "15/02/2024: 1,50 ώρες");
    EXPECT_TRUE(sheet.merges.count("A15:C15"));
    EXPECT_EQ(sheet.at("D16"), "ΕΡΑΣΙΤΕΧΝΙΚΗ Β: 1,50 ώρες");
    EXPECT_TRUE(sheet.merges.count("D16:G16"));
    EXPECT_EQ(sheet.at("E19"), "Ο ΙΔΙΟΚΤΗΤΗΣ ΤΗΣ ΣΧΟΛΗΣ");
    EXPECT_EQ(sheet.at("E20"), "Δ. Ιδιοκτήτης");
    EXPECT_TRUE(sheet.merges.count("E22:G26"));

    EXPECT_FALSE(sheet.has("<autoFilter"));
    EXPECT_TRUE(sheet.has("topLeftCell=\"A11\""));
    EXPECT_TRUE(sheet.has("orientation=\"landscape\""));
    EXPECT_TRUE(sheet.has("paperSize=\"9\"")) << "A4";
    EXPECT_TRUE(sheet.has("fitToPage=\"1\""));
    EXPECT_TRUE(sheet.has("<col min=\"4\" max=\"4\" width=\"42.7"));
    EXPECT_EQ(book.workbook_xml.find("_xlnm.Print_Titles"), std::string::npos);
    EXPECT_EQ(book.sheet(1).at("B13"), "111");
}

TEST_F(Workbooks, PracticeSummaryRowsAndSignaturePlace) {
    const struct {
        const char *name;
        std::vector<Json> lessons;
        // The days come first in the left half, then the categories in the right. Days are sorted
        // as text, so 02/03/2024 stands before 15/02/2024 although it is the later date.
        std::vector<std::string> details; // from S + 1, "A:" or "D:" telling the half
        // The title stands three rows after the details but no nearer than five rows below the
        // total: five details give 8, three give 6, and two or none give 5.
        int signature;                    // rows below S
    } cases[] = {
        {"text order of dates, three days, two categories",
         {practice_lesson("15/02/2024", "ΜΟΤΟ A1", "1"),
          practice_lesson("02/03/2024", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "2"),
          practice_lesson("16/02/2024", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "1")},
         {"A:02/03/2024: 2 ώρες", "A:15/02/2024: 1 ώρες", "A:16/02/2024: 1 ώρες",
          "D:ΕΡΑΣΙΤΕΧΝΙΚΗ Β: 3 ώρες", "D:ΜΟΤΟ A1: 1 ώρες"},
         8},
        {"one day, one category",
         {practice_lesson("15/02/2024", "ΜΟΤΟ A1", "3")},
         {"A:15/02/2024: 3 ώρες", "D:ΜΟΤΟ A1: 3 ώρες"},
         5},
        {"one day, two categories",
         {practice_lesson("15/02/2024", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "2"),
          practice_lesson("15/02/2024", "ΜΟΤΟ A1", "2")},
         {"A:15/02/2024: 4 ώρες", "D:ΕΡΑΣΙΤΕΧΝΙΚΗ Β: 2 ώρες", "D:ΜΟΤΟ A1: 2 ώρες"},
         6},
        {"nothing dated", {practice_lesson("", "ΜΟΤΟ A1", "3")}, {}, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Json project = school();
        project["practice_programs"] = Json::array({practice_program("Β", Json(c.lessons))});
        const Sheet sheet = practice(project).sheet(0);
        // The headings are in row 10, one row follows per lesson, and the total stands two rows
        // below the last of them. This holds for the undated lesson too, since it keeps its row.
        const int s = 10 + static_cast<int>(c.lessons.size()) + 2;
        double total = 0;
        for (const Json &lesson : c.lessons)
            if (!lesson["date"].get<std::string>().empty())
                total += std::stod(lesson["teaching_hours"].get<std::string>());
        EXPECT_EQ(sheet.at(ref('A', s)),
                  "Συνολικές ώρες πρακτικής εκπαίδευσης: " + std::to_string(int(total)));
        for (std::size_t i = 0; i < c.details.size(); ++i) {
            const int row = s + 1 + static_cast<int>(i);
            const bool day = c.details[i][0] == 'A';
            const char first = day ? 'A' : 'D';
            EXPECT_EQ(sheet.at(ref(first, row)), c.details[i].substr(2)) << row;
            EXPECT_TRUE(sheet.merges.count(range(first, row, day ? 'C' : 'G', row))) << row;
            // A day and a category never share a row, so the opposite half must be empty.
            EXPECT_EQ(sheet.at(ref(day ? 'D' : 'A', row)), "") << row;
        }
        EXPECT_EQ(sheet.at(ref('E', s + c.signature)), "Ο ΙΔΙΟΚΤΗΤΗΣ ΤΗΣ ΣΧΟΛΗΣ");
        EXPECT_TRUE(
            sheet.merges.count(range('E', s + c.signature + 3, 'G', s + c.signature + 3 + 4)));
    }
}

TEST_F(Workbooks, CombinedPracticeWorkbook) {
    Json project = school();
    project["practice_programs"] = Json::array(
        {practice_program("Β", Json::array({practice_lesson("15/02/2024", "ΕΡΑΣΙΤΕΧΝΙΚΗ Β", "2")})),
         practice_program("A1", Json::array({practice_lesson("16/02/2024", "ΜΟΤΟ A1", "1")})),
         practice_program("", Json::array())});
    // The programs are built with the same number, so the second is given its own. The third has
    // neither number nor category: its sheet is named by its position, and it adds nothing to the
    // joined texts of the candidate sheet.
    project["practice_programs"][1]["protocol_number"] = "222";
    project["practice_programs"][2]["protocol_number"] = "";
    const Workbook book = practice(project);

    ASSERT_EQ(book.names(), (std::vector<std::string>{"Πρακτικά Β", "Πρακτικά A1", "Πρακτικά 3",
                                                      "Στοιχεία ΔΕΕ"}));
    EXPECT_EQ(book.sheet(0).at("A13"), "Συνολικές ώρες πρακτικής εκπαίδευσης: 2");
    EXPECT_EQ(book.sheet(1).at("A13"), "Συνολικές ώρες πρακτικής εκπαίδευσης: 1");
    EXPECT_EQ(book.sheet(1).at("D15"), "ΜΟΤΟ A1: 1 ώρες");
    EXPECT_FALSE(book.sheet(1).has("<autoFilter"));
    EXPECT_EQ(book.sheet(3).at("B13"), "111 - Β | 222 - A1");
    EXPECT_EQ(book.sheet(3).at("B14"), "Β / A1");
}

// ---- An instructor's week ----------------------------------------------------------

TEST_F(Workbooks, InstructorWeekSheetsNamesHoursAndLessonCells) {
    const CivilDate monday{2025, 3, 3};
    const CivilDate tuesday = add_days(monday, 1);
    // Tuesday's lessons are given in the wrong order, to show that the cell sorts them by start.
    // The flag at the end of each chooses between practice and theory. The second week repeats the
    // first one's name and date and has no lessons, and the third has a long name with a slash.
    const std::vector<InstructorWeek> weeks = {
        {"ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ",
         monday,
         {{tuesday, 9 * 60 + 30, 10 * 60 + 15, "ΔΗΜΟΥ", "ΙΡΧ-1234", true},
          {tuesday, 9 * 60, 9 * 60 + 45, "ΠΑΠΑΣ", "ΚΟΚ 3", false},
          {add_days(monday, 6), 17 * 60, 18 * 60, "ΑΛΦΑ", "ΚΟΚ 4", false}}},
        {"ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ", monday, {}},
        {"ΠΑΠΑΚΩΝΣΤΑΝΤΙΝΟΠΟΥΛΟΣ/ΑΛΕΞΑΝΔΡΟΣ", add_days(monday, 7), {}},
    };
    const fs::path path = dir_.path() / "week.xlsx";
    export_instructor_week_xlsx(path, weeks, school());
    const Workbook book = read_workbook(path);

    // At most 31 characters, none a workbook refuses, each once, the week always shown.
    ASSERT_EQ(book.names(),
              (std::vector<std::string>{"ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ 03.03.25", "ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ 03.03.25 2",
                                        "ΠΑΠΑΚΩΝΣΤΑΝΤΙΝΟΠΟΥΛΟΣ- 10.03.25"}));
    const Sheet &sheet = book.sheet(0);
    EXPECT_EQ(sheet.at("A1"), "Σχολή Οδηγών Αλφα");
    EXPECT_EQ(sheet.at("A4"), "Εβδομάδα εκπαιδευτή: ΓΕΩΡΓΙΟΥ ΝΙΚΟΣ");
    EXPECT_EQ(sheet.at("A5"), "Δευτέρα 03/03/2025 – Κυριακή 09/03/2025");
    EXPECT_EQ(sheet.at("B7"), "Δευτέρα\n03/03/2025");
    EXPECT_EQ(sheet.at("H7"), "Κυριακή\n09/03/2025");
    EXPECT_TRUE(book.style(sheet, "B7").bold);
    // Row 8 is the hour from 08:00, so a row's number equals its hour. Column A holds the hours
    // and B to H the days from Monday to Sunday.
    EXPECT_EQ(sheet.at("A8"), "08:00");
    EXPECT_EQ(book.style(sheet, "A9").vertical, "top");
    EXPECT_EQ(book.style(sheet, "C9").vertical, "top");
    EXPECT_EQ(sheet.at("A17"), "17:00");
    // A lesson ending at 18:00 exactly does not open a row for that hour.
    EXPECT_EQ(sheet.at("A18"), "");
    // Both lessons starting in Tuesday's 09:00 hour, in time order, one a line.
    EXPECT_EQ(sheet.at("C9"), "09:00–09:45 ΠΑΠΑΣ · Θεωρία · ΚΟΚ 3\n"
                              "09:30–10:15 ΔΗΜΟΥ · Πρακτικό · ΙΡΧ-1234");
    EXPECT_EQ(sheet.at("C10"), "");
    EXPECT_EQ(sheet.at("H17"), "17:00–18:00 ΑΛΦΑ · Θεωρία · ΚΟΚ 4");
    // Throws if the row has no explicit height, so it also fails when the writer leaves the two
    // lines to the reader.
    EXPECT_GT(sheet.heights.at(9), 15); // two lines
    EXPECT_TRUE(sheet.has("orientation=\"landscape\""));
    EXPECT_TRUE(sheet.has("paperSize=\"9\"")) << "A4";
    EXPECT_TRUE(sheet.has("fitToPage=\"1\""));
    EXPECT_TRUE(sheet.has("fitToHeight=\"0\""));
    // Without lessons the grid still shows the hours up to the row of 15:00; the first sheet went
    // on to 17:00 for its Sunday lesson.
    EXPECT_EQ(book.sheet(1).at("A15"), "15:00");
    EXPECT_EQ(book.sheet(1).at("A16"), "");
}

} // namespace
} // namespace rurez
