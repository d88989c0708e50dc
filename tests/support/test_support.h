// Helpers for the tests: fresh temporary folders and a data folder of their own.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace rurez::testing {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the object's lifetime, then restores it
// (or unsets it again). An empty value unsets it.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::filesystem::path &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string name_;
    std::optional<std::filesystem::path::string_type> previous_;
};

// Points the data folder (XDG_DATA_HOME and LOCALAPPDATA alike) at a fresh
// temporary folder for the object's lifetime, so a test never reaches the
// user's own settings.
class ScopedDataHome {
public:
    ScopedDataHome();
    const std::filesystem::path &path() const { return dir_.path(); }

private:
    TempDir dir_;
    ScopedEnv xdg_;
    ScopedEnv local_app_data_;
};

// Sets the C library's number format to one with a decimal comma (Greek, as
// Qt applies it from a Greek desktop) for the object's lifetime. Where no such
// locale is installed, it is compiled into a temporary folder with localedef;
// active() is false when neither works on this machine.
class ScopedCommaLocale {
public:
    ScopedCommaLocale();
    ~ScopedCommaLocale();
    ScopedCommaLocale(const ScopedCommaLocale &) = delete;
    ScopedCommaLocale &operator=(const ScopedCommaLocale &) = delete;
    bool active() const { return active_; }

private:
    bool try_locale(const char *name);
    std::string previous_;
    bool active_ = false;
    std::optional<TempDir> compiled_;
    std::optional<ScopedEnv> locpath_;
};

// The catalogue that ships with the application, read from the source tree
// once per test program.
const nlohmann::ordered_json &shipped_catalogue();

void write_text(const std::filesystem::path &path, const std::string &text);
std::string read_text(const std::filesystem::path &path);

// `text` with the line ends the program writes on this system: CR LF on
// Windows, LF elsewhere.
std::string system_line_ends(const std::string &text);

} // namespace rurez::testing
