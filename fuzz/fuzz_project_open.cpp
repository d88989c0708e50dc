// Any bytes as a project file, opened as "Άνοιγμα έργου" opens it. A refusal
// is one error box and leaves the open project as it was; anything accepted
// must gather, pass through the export check, save, open again to the very
// same document, pass through the practice window's strict check, and be
// written by all four exports.
#include "catalogue.h"
#include "exporter.h"
#include "main_state.h"
#include "storage.h"
#include "user_port.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path work_dir;
rurez::Json catalogue;

void remove_work_dir() {
    std::error_code ec;
    fs::remove_all(work_dir, ec);
}

// A plain write: the safe save's flushes to disk would cost most of the run,
// and the bytes are those save_project writes either way.
void write_bytes(const fs::path &path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::abort();
}

struct Session {
    rurez::ScriptedUserPort ui;
    rurez::OrvikLessonsState state{ui, rurez::default_settings(), catalogue};
    Session() { state.install_blank_program(); }
};

// Messages quote the file's own texts; they must stay valid UTF-8, or showing
// or printing them would fail (a strict dump throws).
void check_printable(const std::vector<std::string> &messages) {
    (void)rurez::Json(messages).dump();
}

// Every export writes its document, as the windows' buttons do once the checks
// pass. A refusal in Greek (ExportError, a file system failure) is the window's
// error box; any other exception is a fault.
void export_all(rurez::OrvikLessonsState &state) {
    const fs::path folder = work_dir / "exports";
    fs::create_directories(folder);
    for (const rurez::ExportKind &kind : rurez::export_kinds()) {
        const bool practice = kind.id == rurez::ExportKindId::PracticeXlsx ||
                              kind.id == rurez::ExportKindId::PracticePdf;
        const rurez::Json document =
            practice ? state.practice_window->hand_back() : state.collect_project();
        try {
            const fs::path written =
                kind.write(folder / (kind.cli_name + kind.file_type.default_suffix), document).path;
            if (!fs::is_regular_file(written) || fs::file_size(written) == 0)
                __builtin_trap();
        } catch (const rurez::ExportError &) {
        } catch (const std::system_error &) {
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // A data folder of its own: opening should write nothing there, and if it
    // ever did, it must not be the user's own settings and cards.
    work_dir = fs::temp_directory_path() / ("rurez-fuzz-project-" + std::to_string(getpid()));
    fs::create_directories(work_dir / "data");
    setenv("XDG_DATA_HOME", (work_dir / "data").c_str(), 1);
    std::atexit(remove_work_dir);
    catalogue = rurez::load_catalogue(fs::path(RUREZ_SOURCE_DATA_DIR) / "categories.json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const fs::path input = work_dir / "input.orvik.json";
    write_bytes(input, std::string_view(reinterpret_cast<const char *>(data), size));

    Session opened;
    const rurez::Json blank = opened.state.collect_project();
    if (!opened.state.open_project_file(input)) {
        if (opened.ui.messages.size() != 1 || opened.ui.messages[0].kind != "error")
            __builtin_trap();
        if (opened.state.collect_project() != blank)
            __builtin_trap();
        return 0;
    }
    if (!opened.ui.messages.empty())
        __builtin_trap();

    const rurez::Json document = opened.state.collect_project();
    check_printable(opened.state.validate_project());

    const fs::path saved = work_dir / "saved.orvik.json";
    write_bytes(saved, rurez::dump_json(document));
    Session again;
    if (!again.state.open_project_file(saved))
        __builtin_trap();
    if (again.state.collect_project() != document)
        __builtin_trap();

    opened.state.open_practice_lessons();
    if (!opened.state.practice_window)
        __builtin_trap();
    check_printable(opened.state.practice_window->validate(true));
    export_all(opened.state);
    return 0;
}
