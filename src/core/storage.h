// Local storage: the per-user data folder, the settings file, the copies of
// opened cards and project file input and output. Free functions, no state.
#pragma once

#include "records.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rurez {

inline constexpr const char *APP_NAME = "Zozav_Adevavu";
inline constexpr const char *DEFAULT_FILENAME_FALLBACK = "ridar_uzuridod";

// A file the caller named cannot be used, told in a finished Greek message.
// It is a filesystem error, so callers that handle file errors handle it too.
class FileMessageError : public std::filesystem::filesystem_error {
public:
    FileMessageError(const std::string &message, const std::filesystem::path &path, std::errc code);
    const char *what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A file the caller named does not exist.
class FileNotFoundError : public FileMessageError {
public:
    FileNotFoundError(const std::string &message, const std::filesystem::path &path)
        : FileMessageError(message, path, std::errc::no_such_file_or_directory) {}
};

// No project file is this large; a larger one is refused before it is read.
inline constexpr std::uintmax_t MAX_PROJECT_MEGABYTES = 64;

// An environment variable that names a path (name in ASCII), or an empty path
// when it is unset or empty. Windows gives it in UTF-16, so a folder name
// outside the system's ANSI code page arrives whole; elsewhere it is taken as UTF-8.
std::filesystem::path env_path(const char *name);

std::filesystem::path app_data_dir();
std::filesystem::path documents_dir();
std::filesystem::path settings_path();

// A path the user gave, as the system means it: a leading "~" or "~user" is
// that home folder, then absolute, with links, "." and ".." resolved as far as
// the path exists.
std::filesystem::path resolve_user_path(const std::filesystem::path &given);

std::string safe_filename_part(std::string_view value,
                               std::string_view fallback = DEFAULT_FILENAME_FALLBACK);

// The copy keeps the source's modification time but gets the permissions of a
// newly made file, so a read-only card can be stored again, and a read-only
// copy left by an earlier run is replaced.
std::filesystem::path store_source_pdf(const std::filesystem::path &source,
                                       std::string_view document_code = {},
                                       std::string_view candidate_name = {});

// The thirteen keys with their defaults, in file order.
Json default_settings();
// Never fails on the file's content; only a data folder that cannot be made throws.
Json load_settings();
// The settings file as load_settings reads it; nothing when there is no file
// or it is not a readable settings object.
std::optional<Json> load_settings_if_readable();
// The in-memory record is not touched; on failure the old file stays as it was.
// A file in the way that is not a settings file (it does not parse, or is no
// JSON object) is first copied beside it as "settings.broken-YYYYMMDD-HHMMSS.json"
// ("-2", "-3", ... when that is taken), and the copy's path is returned, so the
// school's data it may hold is not lost. Nothing kept (no file, a good one or
// an empty one) gives nullopt.
std::optional<std::filesystem::path> save_settings(const Json &settings);

// What tells one content of a file from another, to notice a project file
// that another program or computer wrote after we read or saved it.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    std::uint64_t hash = 0;
};
// The stamp of `bytes`, just read from or written to `path`.
FileStamp file_stamp(const std::filesystem::path &path, std::string_view bytes);
// True when `path` now holds other bytes than `stamp` describes. The bytes
// are read only when the size or the time differ; a file that is gone or
// cannot be read has nothing of ours to lose, and gives false.
bool file_changed_since(const std::filesystem::path &path, const FileStamp &stamp);

// Both give the stamp of the bytes written or read when asked for it. Only a
// regular file (or a link to one) of at most MAX_PROJECT_MEGABYTES is read:
// a device or a pipe would never end, or never start.
void save_project(const std::filesystem::path &path, const Json &project,
                  FileStamp *stamp = nullptr);
Json load_project(const std::filesystem::path &path, FileStamp *stamp = nullptr);

// Writes bytes to a temporary file ".<name>.<digits>.tmp" beside the target,
// flushes it to disk and renames it over the target, so that the target is
// either the old file or the new one, whole; on failure the old file stays as
// it was and no temporary file is left. A target that is a symbolic link stays
// one: the file at the end of its chain of links is the one replaced. The
// target's permission bits are kept; a new file gets the user's default. Being
// a new file, it loses any other hard link the old one had: those names keep
// the old content. Temporary files of this naming in the folder that are over
// a minute old are left from a save that was cut short, and are removed.
// On POSIX the folder is flushed after the rename too, so a power cut cannot
// bring the old file back under the name. On Windows the file's data is
// flushed and the move asks to be written through, but a folder cannot be
// flushed, so a power cut right after a save may still show the old file; a
// target that another program holds open cannot be replaced and the save
// fails; of the target's permissions only the read-only mark is kept, and the
// new file takes the folder's inherited access rules, not any the old file had
// of its own.
// It first refuses, with check_write_target's reason, a target it must not replace.
void write_file_atomically(const std::filesystem::path &target, std::string_view bytes);

// Throws FileMessageError, with the Greek reason, for a target that is no file
// name, or whose replacement would lose something: a folder, a pipe or device
// (written through, or replaced by a plain file), a file its owner made
// read-only. Links are followed, as the save follows them. The one check of
// every writer: project saves, settings and exports.
void check_write_target(const std::filesystem::path &target);

// A new empty file, readable by the user alone, beside the file at the end of
// `target`'s links and named as write_file_atomically names its temporary
// files, so that one left behind by a program killed while filling it is swept
// by the next save into that folder. For writers that only take a file name.
std::filesystem::path create_temporary_beside(const std::filesystem::path &target);
std::string read_file(const std::filesystem::path &path);

// A path from UTF-8 text, and back, the same on every system.
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path &path);

} // namespace rurez
