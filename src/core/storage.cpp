/*
 * Finds the program's folders and reads, stores and replaces the files of the user: settings,
 * projects and source PDFs. A replacement follows links to the real destination, fills a temporary
 * file beside it, flushes that to disk and renames it over the old one, so a write that fails
 * half-way leaves the old content in place. Loading settings falls back to defaults when the file
 * is unusable, while loading a project throws. A FileStamp taken at a load or save later lets
 * file_changed_since tell whether the content on disk has become different.
 */
#include "storage.h"

#include "dates.h"

#include "unicode_text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace rurez {

// The base's what() may add paths and the error's own text to the message, so the bare sentence is
// also kept in message_.
FileMessageError::FileMessageError(const std::string &message, const fs::path &path, std::errc code)
    : fs::filesystem_error(message, path, std::make_error_code(code)), message_(message) {}

// A path built from plain char would be read in the ANSI code page on Windows; char8_t marks the
// bytes as UTF-8 on every platform.
fs::path path_from_utf8(std::string_view text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t *>(text.data()), text.size()));
}

std::string path_to_utf8(const fs::path &path) {
    std::u8string u = path.u8string();
    return std::string(reinterpret_cast<const char *>(u.data()), u.size());
}

// An unset variable and an empty one both give an empty path, so callers need a single test for
// their fallback.
fs::path env_path(const char *name) {
#ifdef _WIN32
    // The narrow environment is in the ANSI code page, which cannot hold every folder name.
    std::wstring wide_name(name, name + std::strlen(name));
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                               static_cast<DWORD>(value.size()));
        if (length == 0)
            return {};
        // On success the length excludes the terminator, so it is below the buffer's size;
        // otherwise it includes it. A value of 300 characters first returns 301, the buffer grows
        // to that, and the next call returns 300. The loop also covers a value that grows between
        // two calls.
        if (length < value.size()) {
            value.resize(length);
            return fs::path(value);
        }
        value.resize(length); // too small: length is the size needed, terminator included
    }
#else
    const char *value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return {};
    return path_from_utf8(value);
#endif
}

namespace {

// The user's home folder, or empty when the environment does not name one.
fs::path home_folder() {
#ifdef _WIN32
    return env_path("USERPROFILE");
#else
    return env_path("HOME");
#endif
}

// Falls back to the current folder, so the data folder has a base even without a home.
// expand_tilde asks home_folder instead, because it must notice that there is none.
fs::path home_dir() {
    fs::path home = home_folder();
    return home.empty() ? fs::current_path() : home;
}

fs::path base_data_dir() {
#ifdef _WIN32
    fs::path base = env_path("LOCALAPPDATA");
    if (base.empty())
        base = home_dir() / "AppData" / "Local";
#else
    fs::path base = env_path("XDG_DATA_HOME");
    if (base.empty())
        base = home_dir() / ".local" / "share";
#endif
    return base;
}

// Greek letters with an accent, such as ά (U+03AC) and ώ (U+03CE), lie outside both Greek ranges
// and are not kept.
bool kept_filename_char(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0x0391 && c <= 0x03A9) || (c >= 0x03B1 && c <= 0x03C9) || c == U'_' || c == U'-';
}

// The default format fills 15 characters. A format that needs more than 31 would not fit, and
// strftime then leaves the buffer's content unspecified.
std::string local_stamp(const char *format = "%Y%m%d_%H%M%S") {
    const std::tm tm = local_now();
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &tm);
    return buffer;
}

// errno values belong to the generic category; Win32 codes, below, need the system category to get
// their right text.
[[noreturn]] void throw_errno(const char *what, const fs::path &path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

#ifdef _WIN32
[[noreturn]] void throw_win32(const char *what, const fs::path &path, DWORD error) {
    throw fs::filesystem_error(what, path,
                               std::error_code(static_cast<int>(error), std::system_category()));
}
#endif

// Makes a new file at `path` holding `bytes`, flushed to disk; false when the
// name is taken. `mode` gives its permission bits (POSIX only); without one it
// gets the user's default. A file that fails half-way is removed again, and
// errors name `reported`, the file the caller is after.
bool create_new_file(const fs::path &path, std::string_view bytes,
                     [[maybe_unused]] std::optional<unsigned> mode, const fs::path &reported) {
#ifdef _WIN32
    // CREATE_NEW fails when the name exists, which makes the test and the creation one step. The
    // share mode of 0 keeps others from opening the file until it is closed.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return false;
        throw_win32("cannot create file", reported, error);
    }
    DWORD error = 0;
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0 && error == 0) {
        // WriteFile counts in 32 bits, so the content goes out in pieces of at most 1 GiB: 2.5 GiB
        // takes pieces of 1, 1 and 0.5.
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr))
            error = GetLastError();
        data += written;
        left -= written;
    }
    // The stream's flush only reaches the system's cache; this reaches the disk.
    if (error == 0 && !FlushFileBuffers(file))
        error = GetLastError();
    // The first error is the one reported; a failed close counts only when nothing failed before
    // it.
    if (!CloseHandle(file) && error == 0)
        error = GetLastError();
    if (error != 0) {
        // The handle has to be closed by now, since its share mode would block the deletion.
        DeleteFileW(path.c_str());
        throw_win32("cannot write file", reported, error);
    }
    return true;
#else
    // Private until the kept bits are set, so the content is never readable by more.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? 0600 : 0666);
    // O_EXCL refuses any name in use, even a link that leads nowhere. That alone returns false, so
    // the caller can try another name; other failures throw.
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw_errno("cannot create file", reported, errno);
    }
    int error = 0;
    // A file system without permission bits (a FAT stick) has nothing to keep.
    if (mode && ::fchmod(fd, static_cast<mode_t>(*mode)) != 0 && errno != EPERM &&
        errno != ENOTSUP && errno != EOPNOTSUPP)
        error = errno;
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0 && error == 0) {
        ssize_t written = ::write(fd, data, left);
        // An interrupted write is tried again from the same place; any other error ends the loop
        // through its condition. A short write is no error: the pointer and the count move on by
        // what was written.
        if (written < 0) {
            if (errno != EINTR)
                error = errno;
            continue;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // The content must be on disk before the caller renames the file over the old one, or a power
    // cut could leave the final name with missing data.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // The code was saved in `error` because unlink may change errno.
    if (error != 0) {
        ::unlink(path.c_str());
        throw_errno("cannot write file", reported, error);
    }
    return true;
#endif
}

// ".<name>.rurez-<sixteen hex digits>.tmp", the names write_file_atomically
// gives its temporary files: the program's tag and a random part, so that no
// file of the user's can pass for one and be swept away.
constexpr std::string_view TEMPORARY_TAG = ".rurez-";
// Must match the width in create_temporary's "%016llx"; otherwise leftovers would no longer be
// recognised.
constexpr std::size_t TEMPORARY_RANDOM_DIGITS = 16;

// A template because native names are wide on Windows. The tail is 7 + 16 + 4 = 27 characters, and
// the leading dot and at least one character of the file's name make 29 the shortest match, as in
// ".a.rurez-0123456789abcdef.tmp".
template <typename Char> bool is_temporary_name(const std::basic_string<Char> &name) {
    const std::string_view suffix = ".tmp";
    const std::size_t tail = TEMPORARY_TAG.size() + TEMPORARY_RANDOM_DIGITS + suffix.size();
    if (name.size() < 2 + tail || name[0] != Char('.'))
        return false;
    const std::size_t start = name.size() - tail;
    for (std::size_t i = 0; i < TEMPORARY_TAG.size(); ++i)
        if (name[start + i] != Char(TEMPORARY_TAG[i]))
            return false;
    for (std::size_t i = 0; i < TEMPORARY_RANDOM_DIGITS; ++i) {
        const Char c = name[start + TEMPORARY_TAG.size() + i];
        if (!((c >= Char('0') && c <= Char('9')) || (c >= Char('a') && c <= Char('f'))))
            return false;
    }
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (name[name.size() - suffix.size() + i] != Char(suffix[i]))
            return false;
    return true;
}

// A save killed between writing and renaming leaves its temporary file. One
// younger than a minute may belong to a save still under way, and stays.
void remove_stale_temporaries(const fs::path &folder) {
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    // Paths are gathered first and removed afterwards, so the folder does not change under the
    // iterator. File system errors go into error codes and are dropped: a sweep that fails must
    // not stop the save.
    std::vector<fs::path> stale;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_ec;
        if (!is_temporary_name(it->path().filename().native()) ||
            it->symlink_status(entry_ec).type() != fs::file_type::regular)
            continue;
        auto written = it->last_write_time(entry_ec);
        if (!entry_ec && written < cutoff)
            stale.push_back(it->path());
    }
    for (const auto &path : stale)
        fs::remove(path, ec);
}

// The file a chain of symbolic links ends at, which need not exist yet.
fs::path link_destination(const fs::path &target) {
    // Saving over the link itself would put a plain file in its place and leave the file it points
    // to unchanged. Up to 40 links are followed; a further one, as in a loop of links, throws.
    fs::path path = target;
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            return path;
        if (hops == 40)
            throw fs::filesystem_error(
                "cannot replace file", target,
                std::make_error_code(std::errc::too_many_symbolic_link_levels));
        fs::path next = fs::read_symlink(path);
        // A relative link counts from the folder that holds it: /a/b/link pointing to ../c leads
        // to /a/b/../c.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

#ifndef _WIN32
// Makes the folder's entries durable; the rename has already happened, so a
// failure here cannot undo the save and is not reported. (Windows: the move's
// write-through does it.)
void sync_folder(const fs::path &folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::fsync(fd) != 0) {
        // Best effort, see above.
    }
    ::close(fd);
}
#endif

// A bare file name has an empty parent, which cannot be opened or listed as a folder; "." can.
fs::path folder_of(const fs::path &file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// A new temporary file beside `destination`, holding `bytes`.
fs::path create_temporary(const fs::path &destination, std::string_view bytes,
                          std::optional<unsigned> mode) {
    static std::mt19937_64 rng{std::random_device{}()};
    // A new random name is drawn only when the last was taken; any other error leaves through
    // create_new_file's exception. The file goes beside its destination because a rename cannot
    // cross file systems.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path name = ".";
        name += destination.filename();
        char random[TEMPORARY_RANDOM_DIGITS + 1];
        std::snprintf(random, sizeof random, "%016llx", static_cast<unsigned long long>(rng()));
        name += std::string(TEMPORARY_TAG) + random + ".tmp";
        fs::path temp = folder_of(destination) / name;
        if (create_new_file(temp, bytes, mode, destination))
            return temp;
    }
    throw_errno("cannot create file", destination, EEXIST);
}

// With keep_target the new file takes over the old one's permission bits or read-only mark; with
// fresh it gets the defaults.
enum class Permissions { keep_target, fresh };

// The steps depend on their order: links are resolved first so that the temporary file lands in
// the real folder, and the destination keeps its content until the rename. A failed rename removes
// the temporary file and throws.
void replace_file(const fs::path &target, std::string_view bytes, Permissions permissions) {
    fs::path destination = link_destination(target);
    const fs::path folder = folder_of(destination);
    remove_stale_temporaries(folder);

    std::optional<unsigned> mode;
#ifndef _WIN32
    struct stat old {};
    // Without an existing regular file `mode` stays empty, and the new file gets the user's
    // default bits.
    if (permissions == Permissions::keep_target && ::stat(destination.c_str(), &old) == 0 &&
        S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
#endif

    const fs::path temp = create_temporary(destination, bytes, mode);

#ifdef _WIN32
    // Windows refuses to replace a read-only file; its mark is lifted for the move.
    DWORD attributes = GetFileAttributesW(destination.c_str());
    // INVALID_FILE_ATTRIBUTES has all its bits set, so it must be ruled out before single bits are
    // tested; a missing file would otherwise pass for a read-only one.
    bool read_only = attributes != INVALID_FILE_ATTRIBUTES &&
                     (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                     (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (read_only) {
        DWORD writable = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
        // When read-only was the sole attribute nothing is left, and FILE_ATTRIBUTE_NORMAL is the
        // value that says so.
        SetFileAttributesW(destination.c_str(), writable != 0 ? writable : FILE_ATTRIBUTE_NORMAL);
    }
    if (!MoveFileExW(temp.c_str(), destination.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Read before the clean-up calls, which may overwrite the thread's last error.
        DWORD error = GetLastError();
        if (read_only)
            SetFileAttributesW(destination.c_str(), attributes);
        DeleteFileW(temp.c_str());
        throw_win32("cannot replace file", destination, error);
    }
    if (read_only && permissions == Permissions::keep_target) {
        // The moved file brings its own attributes, so the mark is added to those rather than the
        // old set restored.
        DWORD now = GetFileAttributesW(destination.c_str());
        if (now != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(destination.c_str(), now | FILE_ATTRIBUTE_READONLY);
    }
#else
    // POSIX rename swaps the name in one step: whoever opens the file gets the old content or the
    // new, and a reader that has the old one open keeps it.
    if (::rename(temp.c_str(), destination.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        throw_errno("cannot replace file", destination, error);
    }
    sync_folder(folder);
#endif
}

// Keeps a settings file that cannot be read as settings before it is replaced.
std::optional<fs::path> keep_broken_settings(const fs::path &path) {
    // Returns the copy's path, or nothing when no copy is needed: the file is missing, empty or a
    // JSON object. A file that cannot be read throws, which stops save_settings before it
    // overwrites anything.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    std::string bytes = read_file(path);
    if (bytes.empty())
        return std::nullopt; // nothing to lose
    try {
        // Valid JSON of another type, such as a list, counts as broken too. A parse error is
        // swallowed and leads on to the copy.
        if (parse_json(bytes).is_object())
            return std::nullopt;
    } catch (const Json::exception &) {
    }
    std::optional<unsigned> mode;
#ifndef _WIN32
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        mode = old.st_mode & 07777; // the school's data stays as private as it was
#endif
    std::string stem = "settings.broken-" + local_stamp("%Y%m%d-%H%M%S");
    // A second copy within the same second gets "-2" after the stamp, then "-3", up to "-1000"; an
    // existing copy is not overwritten.
    for (int n = 1; n <= 1000; ++n) {
        std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
        fs::path copy = path.parent_path() / (stem + suffix + ".json");
        if (create_new_file(copy, bytes, mode, copy))
            return copy;
    }
    throw_errno("cannot create file", path.parent_path() / (stem + ".json"), EEXIST);
}

// "~" and "~/x" use the home folder; "~user/x" that user's home, where the system knows it.
fs::path expand_tilde(const fs::path &path) {
    std::string text = path_to_utf8(path);
    if (text.empty() || text[0] != '~')
        return path;
    // For "~user/x" the slash is at 5, so the user is the 4 characters from 1 on; for "~/x" it is
    // at 1 and the user is empty.
    std::size_t slash = text.find_first_of("/\\");
    std::string user = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    fs::path home;
    if (user.empty()) {
        home = home_folder();
    } else {
#ifndef _WIN32
        // getpwnam hands out storage that its next call may reuse, so the folder is copied into
        // `home` at once.
        if (const passwd *entry = getpwnam(user.c_str()))
            home = entry->pw_dir;
#endif
    }
    // With no home found the path stays as given, and "~name" then means a file or folder of that
    // very name.
    if (home.empty())
        return path;
    if (slash == std::string::npos)
        return home;
    return home / path_from_utf8(std::string_view(text).substr(slash + 1));
}

} // namespace

// Each step falls back to the result of the one before instead of throwing. weakly_canonical
// resolves links in the part that exists and keeps the rest, so a path not yet created works too.
fs::path resolve_user_path(const fs::path &given) {
    fs::path path = expand_tilde(given.empty() ? fs::path(".") : given);
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        absolute = path;
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec)
        resolved = absolute.lexically_normal();
    // A trailing separator leaves an empty file name; dropping it lets "x/" and "x" compare equal.
    // A root has no name either and must stay.
    if (!resolved.has_filename() && resolved != resolved.root_path())
        resolved = resolved.parent_path();
    return resolved;
}

// Creates the folder when it is missing and throws when it cannot, so even asking for
// settings_path may touch the disk.
fs::path app_data_dir() {
    fs::path dir = base_data_dir() / APP_NAME;
    fs::create_directories(dir);
    return dir;
}

fs::path documents_dir() {
    fs::path dir = app_data_dir() / "documents";
    fs::create_directories(dir);
    return dir;
}

fs::path settings_path() {
    return app_data_dir() / "settings.json";
}

std::string safe_filename_part(std::string_view value, std::string_view fallback) {
    const std::u32string out =
        replace_runs(utf8_to_u32(unicode_trim(value)), kept_filename_char, U'_');
    auto strip = [](char32_t c) { return c == U'.' || c == U'_' || c == U'-' || c == U' '; };
    std::size_t begin = 0;
    while (begin < out.size() && strip(out[begin]))
        ++begin;
    std::size_t end = out.size();
    while (end > begin && strip(out[end - 1]))
        --end;
    // The cut counts code points, so no character is split. It comes after the stripping, so a
    // shortened name may still end in "_" or "-".
    std::u32string kept = out.substr(begin, std::min<std::size_t>(end - begin, 120));
    if (kept.empty())
        return std::string(fallback);
    return u32_to_utf8(kept);
}

fs::path store_source_pdf(const fs::path &source, std::string_view document_code,
                          std::string_view candidate_name) {
    std::error_code ec;
    fs::path resolved = resolve_user_path(source);
    if (!fs::is_regular_file(resolved, ec))
        throw FileNotFoundError("Δεν βρέθηκε το PDF: " + path_to_utf8(resolved), resolved);

    // With "" as fallback, an empty result means that nothing usable was left, and the choice
    // below moves on to the next source for the name.
    std::string code = safe_filename_part(document_code, "");
    std::string candidate = safe_filename_part(candidate_name, "");
    std::string stem;
    // A document code alone makes a fixed name, so storing the same card again replaces its copy.
    // The other names carry a time stamp to keep different cards apart.
    if (!code.empty())
        stem = code;
    else if (!candidate.empty())
        stem = candidate + "_" + local_stamp();
    else
        stem = safe_filename_part(path_to_utf8(resolved.stem())) + "_" + local_stamp();

    fs::path target = documents_dir() / path_from_utf8(stem + ".pdf");
    fs::path resolved_target = fs::weakly_canonical(target, ec);
    if (ec)
        resolved_target = fs::absolute(target);

    // The source may already be the stored file. Comparing paths settles the plain case;
    // equivalent also catches a hard link or another spelling, but needs both files to exist.
    bool same = resolved == resolved_target;
    if (!same && fs::exists(resolved_target, ec))
        same = fs::equivalent(resolved, resolved_target, ec);
    if (!same) {
        // The time is set after the rename: a temporary file with the card's old
        // time would look stale to a save running beside this one.
        fs::file_time_type written = fs::last_write_time(resolved);
        replace_file(resolved_target, read_file(resolved), Permissions::fresh);
        fs::last_write_time(resolved_target, written);
    }
    return resolved_target;
}

Json default_settings() {
    Json settings = Json::object();
    settings["instructors"] = Json::array();
    settings["vehicles"] = Json::array();
    for (const char *key :
         {"school_name", "school_licences", "school_address", "school_phone", "school_email",
          "school_afm", "school_doy", "school_owner", "study_director", "school_stamp_extra"})
        settings[key] = "";
    settings["last_day_hours"] = 1;
    return settings;
}

namespace {

// The defaults with the file's members over them, the school's two signers
// standing in for each other, and the two lists always lists.
Json settings_from(const Json &parsed) {
    // Members the defaults do not know are kept, so a load followed by a save does not lose them.
    Json settings = default_settings();
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        settings[it.key()] = it.value();
    // Both names are read before either is filled in, so at most one is copied: an empty owner
    // with director "Κ1" gives "Κ1" twice, and two empty ones stay empty.
    std::string owner = trimmed_text_of(settings, "school_owner");
    std::string director = trimmed_text_of(settings, "study_director");
    if (owner.empty() && !director.empty())
        settings["school_owner"] = director;
    if (director.empty() && !owner.empty())
        settings["study_director"] = owner;
    if (!settings["instructors"].is_array())
        settings["instructors"] = Json::array();
    if (!settings["vehicles"].is_array())
        settings["vehicles"] = Json::array();
    return settings;
}

} // namespace

// Nothing is returned for a file that is missing, unreadable, not JSON or not an object, which
// lets a caller tell this from settings that are merely empty; load_settings turns it into the
// defaults.
std::optional<Json> load_settings_if_readable() {
    fs::path path = settings_path();
    std::error_code ec;
    if (!fs::exists(path, ec))
        return std::nullopt;
    Json parsed;
    try {
        parsed = parse_json(read_file(path));
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (!parsed.is_object())
        return std::nullopt;
    return settings_from(parsed);
}

Json load_settings() {
    return load_settings_if_readable().value_or(settings_from(Json::object()));
}

std::optional<fs::path> save_settings(const Json &settings) {
    fs::path path = settings_path();
    // Must run before the write, which replaces the broken file. If the copy cannot be made this
    // throws, and the old file stays where it is.
    std::optional<fs::path> kept = keep_broken_settings(path);
    write_file_atomically(path, dump_json(settings));
    return kept;
}

namespace {

// FNV-1a: enough to tell two versions of one file apart, and needs no library.
std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    // The bytes are taken as unsigned: a negative char would be sign-extended and disturb the
    // upper bits of the hash. The multiplication wraps at 64 bits, which unsigned arithmetic
    // defines.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

// `bytes` must be what the file holds, since only the time comes from disk. If the time cannot be
// read the stamp gets the earliest one, and later checks fall through to the hash.
FileStamp file_stamp(const fs::path &path, std::string_view bytes) {
    std::error_code ec;
    FileStamp stamp;
    stamp.size = bytes.size();
    stamp.modified = fs::last_write_time(path, ec);
    stamp.hash = fnv1a(bytes);
    return stamp;
}

// Equal size and time answer without reading the file. Otherwise the hash decides, so a file that
// was touched but holds the same bytes counts as unchanged. A missing or unreadable file also
// gives false.
bool file_changed_since(const fs::path &path, const FileStamp &stamp) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    const std::uintmax_t size = fs::file_size(path, ec);
    const fs::file_time_type modified = fs::last_write_time(path, ec);
    if (!ec && size == stamp.size && modified == stamp.modified)
        return false;
    try {
        return fnv1a(read_file(path)) != stamp.hash;
    } catch (const std::exception &) {
        return false;
    }
}

// The stamp is made from the bytes just written, and a write that throws leaves the caller's stamp
// as it was.
void save_project(const fs::path &path, const Json &project, FileStamp *stamp) {
    const std::string bytes = dump_json(project);
    write_file_atomically(path, bytes);
    if (stamp != nullptr)
        *stamp = file_stamp(path, bytes);
}

Json load_project(const fs::path &path, FileStamp *stamp) {
    std::error_code ec;
    // Special files are refused before any read, because reading a pipe could wait for ever.
    // Missing files and folders go on to read_file, which throws the error for them.
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status))
        throw FileMessageError("δεν είναι κανονικό αρχείο (είναι συσκευή, σωλήνωση ή υποδοχή): " +
                                   path_to_utf8(path),
                               path, std::errc::invalid_argument);
    // On failure file_size returns the largest value, which would pass for a huge file, hence the
    // test of `ec` after the call.
    if (fs::is_regular_file(status) &&
        fs::file_size(path, ec) > MAX_PROJECT_MEGABYTES * 1024 * 1024 && !ec)
        throw FileMessageError("το αρχείο είναι μεγαλύτερο από " +
                                   std::to_string(MAX_PROJECT_MEGABYTES) +
                                   " MB, όσο δεν γίνεται να είναι ένα έργο: " + path_to_utf8(path),
                               path, std::errc::file_too_large);
    const std::string bytes = read_file(path);
    // Set before parsing, so the stamp is filled even when parse_json throws.
    if (stamp != nullptr)
        *stamp = file_stamp(path, bytes);
    return parse_json(bytes);
}

std::string read_file(const fs::path &path) {
    std::error_code ec;
    // Some systems let a stream open a folder and fail only at the read, so this case is reported
    // up front.
    if (fs::is_directory(path, ec))
        throw_errno("cannot open file", path, EISDIR);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw_errno("cannot open file", path, errno ? errno : ENOENT);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Only the input is tested: copying an empty file sets the fail bit on `buffer`, yet it is a
    // valid read that returns "".
    if (in.bad())
        throw_errno("cannot read file", path, errno ? errno : EIO);
    return buffer.str();
}

void check_write_target(const fs::path &target) {
    std::error_code ec;
    const std::string shown = path_to_utf8(target);
    const fs::path name = target.filename();
    // "out/" has an empty file name and "." and ".." name folders, so none of them can be saved
    // to. The message depends on whether the folder exists.
    if (name.empty() || name == "." || name == "..") {
        if (fs::is_directory(target, ec))
            throw FileMessageError("στη θέση του αρχείου υπάρχει φάκελος: " + shown, target,
                                   std::errc::is_a_directory);
        throw FileMessageError("λείπει το όνομα του αρχείου: " + shown, target,
                               std::errc::invalid_argument);
    }
    const fs::file_status status = fs::status(target, ec);
    if (ec || !fs::exists(status))
        return; // a new file, or a reason the save itself will tell
    if (fs::is_directory(status))
        throw FileMessageError("στη θέση του αρχείου υπάρχει φάκελος: " + shown, target,
                               std::errc::is_a_directory);
    if (!fs::is_regular_file(status))
        throw FileMessageError(
            "στη θέση του αρχείου υπάρχει ειδικό αρχείο του συστήματος, όχι έγγραφο: " + shown,
            target, std::errc::invalid_argument);
    // By the mode bits rather than access(), which lets root write anything.
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
        throw FileMessageError("το αρχείο επιτρέπει μόνο ανάγνωση: " + shown, target,
                               std::errc::permission_denied);
}

// The check runs before a temporary file is made, so a refused target leaves nothing behind.
void write_file_atomically(const fs::path &target, std::string_view bytes) {
    check_write_target(target);
    replace_file(target, bytes, Permissions::keep_target);
}

// The file is empty and, on POSIX, private to the user. The caller has to rename or remove it, and
// a save in the same folder may sweep it away once it has gone unwritten for over a minute.
fs::path create_temporary_beside(const fs::path &target) {
    return create_temporary(link_destination(target), {}, 0600);
}

} // namespace rurez
