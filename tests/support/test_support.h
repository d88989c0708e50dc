// Helpers for the tests: fresh temporary folders and a data folder of their own.
#pragma once

#include <filesystem>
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

// Points XDG_DATA_HOME at a fresh temporary folder for the object's lifetime.
class ScopedDataHome {
public:
    ScopedDataHome();
    ~ScopedDataHome();
    const std::filesystem::path &path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string previous_;
    bool had_previous_ = false;
};

void write_text(const std::filesystem::path &path, const std::string &text);
std::string read_text(const std::filesystem::path &path);

} // namespace rurez::testing
