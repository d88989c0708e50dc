// rurez-cli: the command-line companion for batch work over cards and projects.
//
// Commands: read, validate, new-project, export, plan (every program planned
// in one go), school (the projects of a folder with their clashes across
// candidates).
//
// Exit codes: 0 done; 1 the input was refused (a card, a project without a
// training type; the reason alone on standard error), the plan has messages
// (for school: there are clashes), or the rules leave no room for a plan;
// 2 the command line was wrong; 3 a project could not be opened or written,
// an export failed, the catalogue could not be used, the school's folder
// could not be read, or anything unforeseen.
//
// The project commands call the same state operations as the window, which
// return why they failed instead of showing a box, so a project checked or
// made here is the one the window would check or make.
#include "auto_plan.h"
#include "catalogue.h"
#include "error_text.h"
#include "exporter.h"
#include "lesson_times.h"
#include "main_state.h"
#include "orvik_reader.h"
#include "practice_rules.h"
#include "product_config.h"
#include "records.h"
#include "school.h"
#include "storage.h"
#include "user_port.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
// <shellapi.h> needs the types that <windows.h> declares.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;
constexpr int kProjectFailed = 3;

constexpr const char *kUsageText =
    "Χρήση:\n"
    "  rurez-cli read ΔΕΛΤΙΟ.pdf                  τα στοιχεία του ΔΕΕ ως JSON\n"
    "  rurez-cli validate ΕΡΓΟ.json               ο έλεγχος του έργου ως JSON\n"
    "  rurez-cli new-project ΔΕΛΤΙΟ.pdf ΕΡΓΟ.orvik.json\n"
    "                                             νέο έργο από το ΔΕΕ\n"
    "  rurez-cli export ΕΙΔΟΣ ΕΡΓΟ.json ΑΡΧΕΙΟ [--skip-checks]\n"
    "                                             εξαγωγή: theory-xlsx, theory-pdf,\n"
    "                                             practice-xlsx, practice-pdf\n"
    "  rurez-cli plan ΕΡΓΟ.json ΝΕΟ.json --from ΗΗ/ΜΜ/ΕΕΕΕ [--weekdays 1-5] [--start ΩΩ:ΛΛ]\n"
    "            [--per-day N] [--practice-per-day N] [--practice-hours N]\n"
    "            [--instructor ΚΕΙΜΕΝΟ] [--vehicle ΠΙΝΑΚΙΔΑ]... [--replace]\n"
    "            [--school ΦΑΚΕΛΟΣ | --no-school]\n"
    "                                             αυτόματος προγραμματισμός όλων των\n"
    "                                             προγραμμάτων (θεωρία, μετά πρακτικά)\n"
    "  rurez-cli school ΦΑΚΕΛΟΣ [--recursive]\n"
    "                                             τα έργα του φακέλου και οι συγκρούσεις\n"
    "                                             τους ως JSON (1: υπάρχουν συγκρούσεις)\n"
    "  rurez-cli school ΦΑΚΕΛΟΣ --week ΗΗ/ΜΜ/ΕΕΕΕ [--instructor ΚΕΙΜΕΝΟ] ΑΡΧΕΙΟ.pdf|.xlsx\n"
    "                                             η εβδομάδα κάθε εκπαιδευτή (ή ενός)\n"
    "  rurez-cli --version\n"
    "Κωδικοί εξόδου: 0 επιτυχία, 1 απορρίφθηκε ή υπάρχουν παρατηρήσεις,\n"
    "2 λάθος χρήση, 3 το έργο δεν άνοιξε ή δεν γράφτηκε.\n";

// Text from a card or a project, made harmless for a terminal: a control
// character (an escape sequence's start, a bell, a NUL) is written as its
// code, "\x1B" or "\u0085"; line breaks and tabs stay.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        char code[8];
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned char>(text[i + 1]));
            out += code;
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int usage(std::ostream &out, int code) {
    out << kUsageText;
    return code;
}

// Writes `text` to standard output; when it cannot be written (a full disk, a
// closed pipe) says so on standard error and gives the exit code of a file
// that was not written, else nothing.
std::optional<int> print_output(const std::string &text) {
    errno = 0;
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
    if (written == text.size() && std::fflush(stdout) == 0)
        return std::nullopt;
    const int error = errno ? errno : EIO;
    std::cerr << "Δεν ήταν δυνατό να γραφτεί η έξοδος: "
              << printable(rurez::error_text(std::system_error(error, std::generic_category())))
              << '\n';
    return kProjectFailed;
}

// Prints the card's record: the nineteen fields in order, UTF-8 unescaped,
// two-space indent.
int read_command(const std::vector<std::string_view> &args) {
    if (args.size() != 1)
        return usage(std::cerr, kUsage);
    try {
        rurez::Json record = rurez::read_orvik_pdf(args[0]).to_dict();
        // A file name that is not UTF-8 must not stop the output.
        std::string text = record.dump(2, ' ', false, rurez::Json::error_handler_t::replace);
        text += '\n';
        return print_output(text).value_or(0);
    } catch (const rurez::OrvikReadError &e) {
        std::cerr << printable(e.what()) << '\n';
        return kRefused;
    }
}

// The exit code of a failure.
int exit_code(const rurez::Failure &failure) {
    return failure.kind == rurez::FailureKind::Refused ? kRefused : kProjectFailed;
}

// What the state showed through the port, one text a line, as the window's boxes would.
void print_messages(const rurez::ScriptedUserPort &ui) {
    for (const rurez::ScriptedUserPort::Message &message : ui.messages)
        if (message.kind != "question")
            std::cerr << printable(message.text) << '\n';
}

// A state object as the window makes it: the settings and the catalogue as
// the window finds them, one blank program. Nothing when the catalogue cannot
// be used (the reason is on standard error).
std::unique_ptr<rurez::OrvikLessonsState> new_state(rurez::ScriptedUserPort &ui) {
    rurez::StartupData data;
    try {
        data = rurez::load_startup_data();
    } catch (const rurez::CatalogueError &e) {
        std::cerr << printable(e.what()) << '\n';
        return nullptr;
    }
    if (!data.settings_warning.empty())
        std::cerr << printable(data.settings_warning) << '\n';
    auto state = std::make_unique<rurez::OrvikLessonsState>(ui, std::move(data.settings),
                                                            std::move(data.categories));
    state->install_blank_program();
    return state;
}

// A new state with the project at `path` opened as "Άνοιγμα έργου" opens it.
// Nothing when that fails: the reason is on standard error and `code` holds
// the command's exit code.
std::unique_ptr<rurez::OrvikLessonsState> opened_state(rurez::ScriptedUserPort &ui,
                                                       std::string_view path, int &code) {
    std::unique_ptr<rurez::OrvikLessonsState> state = new_state(ui);
    if (!state) {
        code = kProjectFailed;
        return nullptr;
    }
    if (std::optional<rurez::Failure> failure = state->open_project(rurez::path_from_utf8(path))) {
        std::cerr << printable(failure->message) << '\n';
        code = exit_code(*failure);
        return nullptr;
    }
    return state;
}

// The strict check of a practice window opened on the project, as its export
// buttons run it.
std::vector<std::string> practice_check(rurez::OrvikLessonsState &state) {
    state.open_practice_lessons();
    return state.practice_window->validate(true);
}

// The messages that refuse an export of this kind: the theory plan's check,
// or the practice window's strict check.
std::vector<std::string> export_check(rurez::OrvikLessonsState &state, rurez::ExportKindId kind) {
    if (kind == rurez::ExportKindId::TheoryXlsx || kind == rurez::ExportKindId::TheoryPdf)
        return state.validate_project();
    return practice_check(state);
}

// The document an export of this kind writes, gathered as its window gathers it.
rurez::Json export_document(rurez::OrvikLessonsState &state, rurez::ExportKindId kind) {
    if (kind == rurez::ExportKindId::TheoryXlsx || kind == rurez::ExportKindId::TheoryPdf)
        return state.collect_project();
    if (!state.practice_window)
        state.open_practice_lessons();
    return state.practice_window->hand_back();
}

// Opens the project as "Άνοιγμα έργου" does and prints the export check's
// messages, all of them, then the practice window's strict check.
int validate_command(const std::vector<std::string_view> &args) {
    if (args.size() != 1)
        return usage(std::cerr, kUsage);
    rurez::ScriptedUserPort ui;
    int code = 0;
    std::unique_ptr<rurez::OrvikLessonsState> state = opened_state(ui, args[0], code);
    if (!state)
        return code;
    rurez::Json result = rurez::Json::object();
    result["theory"] = state->validate_project();
    result["practice"] = practice_check(*state);
    std::string text = result.dump(2, ' ', false, rurez::Json::error_handler_t::replace);
    text += '\n';
    if (const std::optional<int> failed = print_output(text))
        return *failed;
    return result["theory"].empty() && result["practice"].empty() ? 0 : kRefused;
}

// "Άνοιγμα PDF ΔΕΕ" then "Αποθήκευση έργου" into the given file; the card's
// copy goes into the data folder as in the window. A copy that could not be
// kept is told (a warning through the port), and the project is still made.
int new_project_command(const std::vector<std::string_view> &args) {
    if (args.size() != 2)
        return usage(std::cerr, kUsage);
    rurez::ScriptedUserPort ui;
    std::unique_ptr<rurez::OrvikLessonsState> state = new_state(ui);
    if (!state)
        return kProjectFailed;
    std::optional<rurez::Failure> failure = state->open_card(rurez::path_from_utf8(args[0]));
    if (!failure)
        failure = state->write_project(rurez::path_from_utf8(args[1]));
    print_messages(ui);
    if (!failure)
        return 0;
    std::cerr << printable(failure->message) << '\n';
    return exit_code(*failure);
}

// Opens the project as "Άνοιγμα έργου" does, refuses a plan the window's check
// would refuse (unless told to skip it) and writes the export as the window's
// button does; the path written goes to standard output.
int export_command(const std::vector<std::string_view> &args) {
    std::vector<std::string_view> positional;
    bool skip_checks = false;
    for (std::string_view arg : args) {
        if (arg == "--skip-checks")
            skip_checks = true;
        else
            positional.push_back(arg);
    }
    if (positional.size() != 3)
        return usage(std::cerr, kUsage);
    const rurez::ExportKind *kind = nullptr;
    for (const rurez::ExportKind &candidate : rurez::export_kinds())
        if (candidate.cli_name == positional[0])
            kind = &candidate;
    if (!kind)
        return usage(std::cerr, kUsage);

    rurez::ScriptedUserPort ui;
    int code = 0;
    std::unique_ptr<rurez::OrvikLessonsState> state = opened_state(ui, positional[1], code);
    if (!state)
        return code;
    if (!skip_checks) {
        const std::vector<std::string> messages = export_check(*state, kind->id);
        if (!messages.empty()) {
            for (const std::string &message : messages)
                std::cerr << "• " << printable(message) << '\n';
            return kRefused;
        }
    }
    rurez::Json project = export_document(*state, kind->id);
    std::optional<rurez::ExportResult> written;
    try {
        written = kind->write(rurez::path_from_utf8(positional[2]), project);
    } catch (const std::exception &e) {
        std::cerr << kind->lead_in << printable(rurez::error_text(e)) << '\n';
        return kProjectFailed;
    }
    // A document written with blanks or missing characters is still written.
    for (const std::string &warning : written->warnings)
        std::cerr << "• " << printable(warning) << '\n';
    return print_output(printable(rurez::path_to_utf8(written->path)) + '\n').value_or(0);
}

// The value after an option, or nothing at the end of the line.
std::optional<std::string_view> option_value(const std::vector<std::string_view> &args,
                                             std::size_t &i) {
    if (i + 1 >= args.size())
        return std::nullopt;
    return args[++i];
}

// A whole number from `low` to `high`, or nothing.
std::optional<int> number_in(std::string_view text, int low, int high) {
    std::optional<int> value = rurez::whole_number(text);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

// Reads the plan's options; the text of what was wrong, in Greek, when they do not read.
// Where the school's other candidates are read from, for the plan to keep clear of them.
struct PlanSchool {
    bool alone = false;                          // --no-school
    std::optional<std::filesystem::path> folder; // --school FOLDER
};

std::optional<std::string> read_plan_options(const std::vector<std::string_view> &args,
                                             std::vector<std::string_view> &positional,
                                             rurez::PlanOptions &options, PlanSchool &school) {
    bool has_first_day = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--replace") {
            options.replace = true;
            continue;
        }
        if (arg == "--no-school") {
            school.alone = true;
            continue;
        }
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            positional.push_back(arg);
            continue;
        }
        const std::optional<std::string_view> value = option_value(args, i);
        const std::string wrong =
            "Μη έγκυρη τιμή για " + std::string(arg) + ": " + std::string(value.value_or("")) + ".";
        if (!value)
            return "Λείπει η τιμή του " + std::string(arg) + ".";
        if (arg == "--from") {
            std::optional<rurez::CivilDate> day = rurez::parse_date(*value);
            // Ten years of search from it must stay within four-digit years.
            if (!day || day->year > 9989)
                return wrong;
            options.first_day = *day;
            has_first_day = true;
        } else if (arg == "--weekdays") {
            std::optional<rurez::Weekdays> days = rurez::parse_weekdays(*value);
            if (!days)
                return wrong;
            options.weekdays = *days;
        } else if (arg == "--start") {
            // The typing rule reads past a sign; an option given as "-1:00" means no clock time.
            const std::string start = rurez::trim(*value);
            std::optional<int> minutes = rurez::time_to_minutes(start);
            if (!minutes || start.front() == '-' || start.front() == '+')
                return wrong;
            options.start_minutes = *minutes;
        } else if (arg == "--per-day") {
            std::optional<int> count = number_in(*value, 1, rurez::THEORY_DAY_LIMIT);
            if (!count)
                return wrong;
            options.theory_per_day = *count;
        } else if (arg == "--practice-per-day") {
            std::optional<int> count = number_in(*value, 1, rurez::PRACTICE_DAY_LIMIT);
            if (!count)
                return wrong;
            options.practice_per_day = *count;
        } else if (arg == "--practice-hours") {
            std::optional<int> count = number_in(*value, 0, 999);
            if (!count)
                return wrong;
            options.practice_hours = *count;
        } else if (arg == "--instructor") {
            options.instructor = std::string(*value);
        } else if (arg == "--vehicle") {
            options.vehicles.emplace_back(*value);
        } else if (arg == "--school") {
            school.folder = rurez::path_from_utf8(*value);
        } else {
            return "Άγνωστη επιλογή: " + std::string(arg) + ".";
        }
    }
    if (!has_first_day)
        return std::string("Λείπει η πρώτη ημέρα (--from ΗΗ/ΜΜ/ΕΕΕΕ).");
    if (school.alone && school.folder)
        return std::string("Οι επιλογές --school και --no-school δεν δίνονται μαζί.");
    return std::nullopt;
}

// Opens the project as "Άνοιγμα έργου" does, plans every program, theory then
// practice, and writes the result as "Αποθήκευση έργου" does; the plan's
// summary goes to standard output.
int plan_command(const std::vector<std::string_view> &args) {
    std::vector<std::string_view> positional;
    rurez::PlanOptions options;
    PlanSchool school;
    if (std::optional<std::string> wrong = read_plan_options(args, positional, options, school)) {
        std::cerr << *wrong << '\n';
        return usage(std::cerr, kUsage);
    }
    if (positional.size() != 2)
        return usage(std::cerr, kUsage);
    rurez::ScriptedUserPort ui;
    int code = 0;
    std::unique_ptr<rurez::OrvikLessonsState> state = opened_state(ui, positional[0], code);
    if (!state)
        return code;
    // The practice programs exist once their window has opened on the project.
    state->open_practice_lessons();
    // As the window's planning dialog: clear of the school's other candidates,
    // from the settings' projects folder, else the project's own folder.
    if (!school.alone) {
        const std::string chosen = rurez::trim(rurez::text_of(state->settings, "projects_folder"));
        const std::filesystem::path folder =
            school.folder ? *school.folder
            : !chosen.empty()
                ? rurez::path_from_utf8(chosen)
                : std::filesystem::absolute(rurez::path_from_utf8(positional[0])).parent_path();
        state->school_folder_of = [folder] { return std::optional(folder); };
        options.others = state->school_others();
    }
    const rurez::PlanOutcome outcome = state->apply_plan(options, rurez::PlanScope{});
    if (!outcome.error.empty()) {
        std::cerr << printable(outcome.error) << '\n';
        return kRefused;
    }
    if (std::optional<rurez::Failure> failure =
            state->write_project(rurez::path_from_utf8(positional[1]))) {
        std::cerr << printable(failure->message) << '\n';
        return exit_code(*failure);
    }
    return print_output(printable(rurez::plan_summary(outcome)) + '\n').value_or(0);
}

// "Εβδομάδα εκπαιδευτή" of the folder's lessons: a PDF, or a workbook for a
// file ending in .xlsx; the path written goes to standard output.
int week_command(const rurez::SchoolFolder &school, const rurez::CivilDate &day,
                 const std::string &instructor, const std::filesystem::path &target,
                 const rurez::Json &settings) {
    const std::vector<rurez::InstructorWeek> weeks =
        rurez::instructor_weeks(school, rurez::monday_of(day), instructor);
    // A named instructor gets a week even without lessons; no page is written for it.
    if (std::all_of(weeks.begin(), weeks.end(),
                    [](const rurez::InstructorWeek &week) { return week.lessons.empty(); })) {
        if (instructor.empty())
            std::cerr << "Κανένας εκπαιδευτής δεν έχει μαθήματα την εβδομάδα της "
                      << rurez::format_date(day) << ".\n";
        else
            std::cerr << "Ο εκπαιδευτής «" << printable(instructor)
                      << "» δεν έχει μαθήματα την εβδομάδα της " << rurez::format_date(day)
                      << ".\n";
        return kRefused;
    }
    const bool workbook =
        rurez::ends_with_ignoring_ascii_case(rurez::path_to_utf8(target.filename()), ".xlsx");
    std::filesystem::path written = workbook ? target : rurez::pdf_target_path(target);
    try {
        if (workbook) {
            rurez::export_instructor_week_xlsx(written, weeks, settings);
        } else {
            for (const std::string &warning :
                 rurez::export_instructor_week_pdf(written, weeks, settings))
                std::cerr << "• " << printable(warning) << '\n';
        }
    } catch (const std::exception &e) {
        std::cerr << printable(rurez::error_text(e)) << '\n';
        return kProjectFailed;
    }
    return print_output(printable(rurez::path_to_utf8(written)) + '\n').value_or(0);
}

// Reads every project of the folder as "Άνοιγμα έργου" would and prints the
// candidates, the clashes across them and the files refused.
int school_command(const std::vector<std::string_view> &args) {
    std::vector<std::string_view> positional;
    rurez::SchoolOptions options;
    options.today = rurez::today();
    std::optional<rurez::CivilDate> week;
    std::string instructor;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--recursive") {
            options.recursive = true;
        } else if (arg == "--week" || arg == "--instructor") {
            const std::optional<std::string_view> value = option_value(args, i);
            if (!value)
                return usage(std::cerr, kUsage);
            if (arg == "--instructor") {
                instructor = rurez::trim(*value);
            } else if (!(week = rurez::parse_date(*value))) {
                std::cerr << "Μη έγκυρη τιμή για --week: " << printable(*value) << ".\n";
                return usage(std::cerr, kUsage);
            }
        } else {
            positional.push_back(arg);
        }
    }
    // The week's document goes to the file after the folder; the report has none.
    if (positional.size() != (week ? 2U : 1U) || (!week && !instructor.empty()))
        return usage(std::cerr, kUsage);
    rurez::StartupData data;
    try {
        data = rurez::load_startup_data();
    } catch (const rurez::CatalogueError &e) {
        std::cerr << printable(e.what()) << '\n';
        return kProjectFailed;
    }
    if (!data.settings_warning.empty())
        std::cerr << printable(data.settings_warning) << '\n';
    if (data.settings.contains("vehicles") && data.settings["vehicles"].is_array())
        options.vehicles = data.settings["vehicles"];
    std::optional<rurez::SchoolFolder> school;
    try {
        school.emplace(rurez::path_from_utf8(positional[0]), std::move(data.categories), options);
    } catch (const rurez::SchoolFolderError &e) {
        std::cerr << printable(e.what()) << '\n';
        return kProjectFailed;
    }
    if (week)
        return week_command(*school, *week, instructor, rurez::path_from_utf8(positional[1]),
                            data.settings);
    const rurez::Json report = rurez::school_report(*school);
    std::string text = report.dump(2, ' ', false, rurez::Json::error_handler_t::replace);
    text += '\n';
    if (const std::optional<int> failed = print_output(text))
        return *failed;
    return report["clashes"].empty() ? 0 : kRefused;
}

#ifdef _WIN32
// The arguments as UTF-8, so that Greek file names survive the ANSI code page.
std::vector<std::string> utf8_arguments() {
    std::vector<std::string> out;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i) {
        int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size > 0 ? static_cast<std::size_t>(size - 1) : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        out.push_back(std::move(arg));
    }
    LocalFree(wide);
    return out;
}
#endif

} // namespace

int main(int argc, char **argv) {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    // The same bytes as on every other system: what goes into a file or a pipe
    // (a project's JSON above all) keeps LF line ends, which Windows reads too.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const std::vector<std::string> utf8 = utf8_arguments();
    std::vector<std::string_view> args(utf8.begin() + (utf8.empty() ? 0 : 1), utf8.end());
    (void)argc;
    (void)argv;
#else
    std::vector<std::string_view> args(argv + 1, argv + argc);
#endif
    if (args.empty())
        return usage(std::cerr, kUsage);
    std::string_view command = args.front();
    std::vector<std::string_view> rest(args.begin() + 1, args.end());

    try {
        if (command == "--version" && rest.empty()) {
            std::cout << rurez::PRODUCT_NAME << ' ' << rurez::APP_VERSION << '\n';
            return 0;
        }
        if ((command == "--help" || command == "-h") && rest.empty())
            return usage(std::cout, 0);
        if (command == "read")
            return read_command(rest);
        if (command == "validate")
            return validate_command(rest);
        if (command == "new-project")
            return new_project_command(rest);
        if (command == "export")
            return export_command(rest);
        if (command == "plan")
            return plan_command(rest);
        if (command == "school")
            return school_command(rest);
    } catch (const std::exception &e) {
        // Nothing foreseen ends here, so it is no refusal of the input.
        std::cerr << printable(e.what()) << '\n';
        return kProjectFailed;
    }
    return usage(std::cerr, kUsage);
}
