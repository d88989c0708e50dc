#include "storage.h"

#include "unicode_text.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace rurez {

FileNotFoundError::FileNotFoundError(const std::string &message, const fs::path &path)
    : fs::filesystem_error(message, path,
                           std::make_error_code(std::errc::no_such_file_or_directory)),
      message_(message) {}

fs::path path_from_utf8(std::string_view text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t *>(text.data()), text.size()));
}

std::string path_to_utf8(const fs::path &path) {
    std::u8string u = path.u8string();
    return std::string(reinterpret_cast<const char *>(u.data()), u.size());
}

namespace {

fs::path env_path(const char *name) {
    const char *value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return {};
    return path_from_utf8(value);
}

// The user's home folder, or empty when the environment does not name one.
fs::path home_folder() {
#ifdef _WIN32
    return env_path("USERPROFILE");
#else
    return env_path("HOME");
#endif
}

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

bool kept_filename_char(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0x0391 && c <= 0x03A9) || (c >= 0x03B1 && c <= 0x03C9) || c == U'_' || c == U'-';
}

std::string local_stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d_%H%M%S", &tm);
    return buffer;
}

[[noreturn]] void throw_errno(const char *what, const fs::path &path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// "~" and "~/x" use the home folder; "~user/x" that user's home, where the system knows it.
fs::path expand_tilde(const fs::path &path) {
    std::string text = path_to_utf8(path);
    if (text.empty() || text[0] != '~')
        return path;
    std::size_t slash = text.find_first_of("/\\");
    std::string user = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    fs::path home;
    if (user.empty()) {
        home = home_folder();
    } else {
#ifndef _WIN32
        if (const passwd *entry = getpwnam(user.c_str()))
            home = entry->pw_dir;
#endif
    }
    if (home.empty())
        return path;
    if (slash == std::string::npos)
        return home;
    return home / path_from_utf8(std::string_view(text).substr(slash + 1));
}

} // namespace

fs::path resolve_user_path(const fs::path &given) {
    fs::path path = expand_tilde(given.empty() ? fs::path(".") : given);
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        absolute = path;
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec)
        resolved = absolute.lexically_normal();
    if (!resolved.has_filename() && resolved != resolved.root_path())
        resolved = resolved.parent_path();
    return resolved;
}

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

std::string _safe_filename_part(std::string_view value, std::string_view fallback) {
    std::u32string in = utf8_to_u32(unicode_trim(value));
    std::u32string out;
    out.reserve(in.size());
    bool in_run = false;
    for (char32_t c : in) {
        if (kept_filename_char(c)) {
            out.push_back(c);
            in_run = false;
        } else if (!in_run) {
            out.push_back(U'_');
            in_run = true;
        }
    }
    auto strip = [](char32_t c) { return c == U'.' || c == U'_' || c == U'-' || c == U' '; };
    std::size_t begin = 0;
    while (begin < out.size() && strip(out[begin]))
        ++begin;
    std::size_t end = out.size();
    while (end > begin && strip(out[end - 1]))
        --end;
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

    std::string code = _safe_filename_part(document_code, "");
    std::string candidate = _safe_filename_part(candidate_name, "");
    std::string stem;
    if (!code.empty())
        stem = code;
    else if (!candidate.empty())
        stem = candidate + "_" + local_stamp();
    else
        stem = _safe_filename_part(path_to_utf8(resolved.stem())) + "_" + local_stamp();

    fs::path target = documents_dir() / path_from_utf8(stem + ".pdf");
    fs::path resolved_target = fs::weakly_canonical(target, ec);
    if (ec)
        resolved_target = fs::absolute(target);

    bool same = resolved == resolved_target;
    if (!same && fs::exists(resolved_target, ec))
        same = fs::equivalent(resolved, resolved_target, ec);
    if (!same) {
        fs::copy_file(resolved, resolved_target, fs::copy_options::overwrite_existing);
        fs::last_write_time(resolved_target, fs::last_write_time(resolved));
        fs::permissions(resolved_target, fs::status(resolved).permissions(),
                        fs::perm_options::replace);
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

Json load_settings() {
    Json settings = default_settings();
    fs::path path = settings_path();
    std::error_code ec;
    if (!fs::exists(path, ec))
        return settings;
    Json parsed;
    try {
        parsed = parse_json(read_file(path));
    } catch (const std::exception &) {
        return settings;
    }
    if (parsed.is_object()) {
        for (auto it = parsed.begin(); it != parsed.end(); ++it)
            settings[it.key()] = it.value();
    }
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

void save_settings(const Json &settings) {
    write_file_atomically(settings_path(), dump_json(settings));
}

void save_project(const fs::path &path, const Json &project) {
    write_file_atomically(path, dump_json(project));
}

Json load_project(const fs::path &path) {
    return parse_json(read_file(path));
}

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw_errno("cannot open file", path, errno ? errno : ENOENT);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        throw_errno("cannot read file", path, errno ? errno : EIO);
    return buffer.str();
}

void write_file_atomically(const fs::path &target, std::string_view bytes) {
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    static std::mt19937_64 rng{std::random_device{}()};
    fs::path temp;
#ifdef _WIN32
    temp = folder / path_from_utf8("." + path_to_utf8(target.filename()) + "." +
                                   std::to_string(rng() % 1000000000) + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw_errno("cannot create file", temp, errno ? errno : EACCES);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw_errno("cannot write file", target, errno ? errno : EIO);
        }
    }
#else
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + "." +
                         std::to_string(rng() % 1000000000) + ".tmp");
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            throw_errno("cannot create file", target, errno);
    }
    if (fd < 0)
        throw_errno("cannot create file", target, EEXIST);
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    int error = 0;
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        throw_errno("cannot write file", target, error);
    }
#endif
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw fs::filesystem_error("cannot replace file", target, ec);
    }
}

} // namespace rurez
