// Local storage: the per-user data folder, the settings file, the copies of
// opened cards and project file input and output. Free functions, no state.
#pragma once

#include "records.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace rurez {

inline constexpr const char *APP_NAME = "Zozav_Adevavu";
inline constexpr const char *DEFAULT_FILENAME_FALLBACK = "ridar_uzuridod";

// A file the caller named does not exist. It is a filesystem error, so callers
// that handle file errors handle it too, but its text is the finished Greek message.
class FileNotFoundError : public std::filesystem::filesystem_error {
public:
    FileNotFoundError(const std::string &message, const std::filesystem::path &path);
    const char *what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

std::filesystem::path app_data_dir();
std::filesystem::path documents_dir();
std::filesystem::path settings_path();

// A path the user gave, as the system means it: a leading "~" or "~user" is
// that home folder, then absolute, with links, "." and ".." resolved as far as
// the path exists.
std::filesystem::path resolve_user_path(const std::filesystem::path &given);

std::string _safe_filename_part(std::string_view value,
                                std::string_view fallback = DEFAULT_FILENAME_FALLBACK);

std::filesystem::path store_source_pdf(const std::filesystem::path &source,
                                       std::string_view document_code = {},
                                       std::string_view candidate_name = {});

// The thirteen keys with their defaults, in file order.
Json default_settings();
// Never fails on the file's content; only a data folder that cannot be made throws.
Json load_settings();
// The in-memory record is not touched; on failure the old file stays as it was.
void save_settings(const Json &settings);

void save_project(const std::filesystem::path &path, const Json &project);
Json load_project(const std::filesystem::path &path);

// Writes bytes to a temporary file beside the target and renames it over the
// target, so that the target is either the old file or the new one, whole.
void write_file_atomically(const std::filesystem::path &target, std::string_view bytes);
std::string read_file(const std::filesystem::path &path);

// A path from UTF-8 text, and back, the same on every system.
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path &path);

} // namespace rurez
