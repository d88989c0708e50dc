/*
 * Gives tests scratch folders, temporary environment variables and a decimal-comma number format,
 * each undone by a destructor, plus byte-exact text file helpers. The guards build on one another:
 * the data home points two variables at its own temporary folder, and the locale guard may compile
 * a locale into such a folder and point LOCPATH at it. Environment and locale belong to the whole
 * process, so overlapping guards must end in reverse order of creation.
 */
#include "test_support.h"

#include "catalogue.h"
#include "storage.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace rurez::testing {

TempDir::TempDir() {
    // Seeded once per process, so successive folders draw successive numbers. create_directory
    // returns false for a name that already exists, and the loop then draws another.
    static std::mt19937_64 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("rurez-test-" + std::to_string(rng()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overloads keep filesystem failures from throwing out of the destructor.
    std::error_code ec;
    // A test may have made files read-only; give write access back before removing.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The walk above visits only what lies inside the folder, not the folder itself.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

#ifdef _WIN32
namespace {
std::wstring wide(const std::string &ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}
} // namespace

ScopedEnv::ScopedEnv(const char *name, const fs::path &value) : name_(name) {
    // The process environment itself, which is what the code under test reads.
    std::wstring old(32767, L'\0');
    // The result excludes the terminator on success, is the needed size if the buffer is too
    // small, and is 0 for an unset or empty variable.
    DWORD length =
        GetEnvironmentVariableW(wide(name_).c_str(), old.data(), static_cast<DWORD>(old.size()));
    if (length > 0 && length < old.size())
        previous_ = old.substr(0, length);
    _wputenv_s(wide(name_).c_str(), value.c_str()); // also sets the process environment
}

ScopedEnv::~ScopedEnv() {
    // An empty value makes _wputenv_s remove the variable.
    _wputenv_s(wide(name_).c_str(), previous_ ? previous_->c_str() : L"");
}
#else
ScopedEnv::ScopedEnv(const char *name, const fs::path &value) : name_(name) {
    // Copied before the change, since setenv may invalidate the pointer getenv returned.
    if (const char *old = std::getenv(name))
        previous_ = old;
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (previous_)
        setenv(name_.c_str(), previous_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}
#endif

// dir_ is declared first, so it exists before its path is used and is removed only after both
// variables are restored.
ScopedDataHome::ScopedDataHome()
    : xdg_("XDG_DATA_HOME", dir_.path()), local_app_data_("LOCALAPPDATA", dir_.path()) {}

ScopedCommaLocale::ScopedCommaLocale() {
    // Copied because later setlocale calls may overwrite the returned string.
    if (const char *current = std::setlocale(LC_NUMERIC, nullptr))
        previous_ = current;
    for (const char *name : {"el_GR.UTF-8", "el_GR.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (try_locale(name))
            return;
#ifndef _WIN32
    // Debian's "locales" keeps the sources even where no locale was generated.
    compiled_.emplace();
    const std::string command = "localedef -i el_GR -f UTF-8 '" +
                                path_to_utf8(compiled_->path() / "el_GR.UTF-8") +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) {
        locpath_.emplace("LOCPATH", compiled_->path());
        try_locale("el_GR.UTF-8");
    }
#else
    try_locale("el-GR");
#endif
}

bool ScopedCommaLocale::try_locale(const char *name) {
    if (std::setlocale(LC_NUMERIC, name) == nullptr)
        return false;
    // A locale can be installed yet use another decimal sign; then the previous one is put back
    // and the caller tries the next name.
    active_ = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    if (!active_)
        std::setlocale(LC_NUMERIC, previous_.c_str());
    return active_;
}

ScopedCommaLocale::~ScopedCommaLocale() {
    std::setlocale(LC_NUMERIC, previous_.empty() ? "C" : previous_.c_str());
}

const nlohmann::ordered_json &shipped_catalogue() {
    // Loaded on the first call; later calls return the same object.
    static const nlohmann::ordered_json catalogue =
        load_catalogue(std::filesystem::path(RUREZ_SOURCE_DATA_DIR) / "categories.json");
    return catalogue;
}

void write_text(const fs::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path_to_utf8(path));
}

std::string system_line_ends(const std::string &text) {
#ifdef _WIN32
    std::string out;
    // "a\nb" becomes "a\r\nb".
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
#else
    return text;
#endif
}

std::string read_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    // A file that cannot be opened gives an empty string, not an exception.
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace rurez::testing
