// Any bytes as a project file, opened as "Άνοιγμα έργου" opens it. A refusal
// is one error box and leaves the open project as it was; anything accepted
// must gather, pass through the export check, save, and open again to the
// very same document.
#include "catalogue.h"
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
#include <unistd.h>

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
    // The messages quote the file's own texts; they must stay valid UTF-8, or
    // showing or printing them would fail (a strict dump throws).
    (void)rurez::Json(opened.state.validate_project()).dump();

    const fs::path saved = work_dir / "saved.orvik.json";
    write_bytes(saved, rurez::dump_json(document));
    Session again;
    if (!again.state.open_project_file(saved))
        __builtin_trap();
    if (again.state.collect_project() != document)
        __builtin_trap();
    return 0;
}
