/*
 * Locates the shipped data files and turns a catalogue file into JSON that the lookup functions
 * below can read. load_categories picks where the file lives and load_catalogue reads and checks
 * it, so a catalogue that comes back is an object whose values are lists. The lookup functions
 * take the catalogue as an argument and answer a wrong shape or an unknown name with an empty
 * result. The resource folder is the one piece of shared state; it affects only lookups made after
 * it is set.
 */
#include "catalogue.h"

#include "storage.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace rurez {

namespace {
// Empty means that no caller chose a folder, and paths then start from the executable's folder.
fs::path g_resource_dir;
}

fs::path executable_dir() {
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return fs::current_path();
        // Windows returns the full buffer size when it had to cut the path, so only a smaller
        // length proves that the path is whole. Otherwise the buffer doubles, 260 to 520 and so
        // on, and the call is repeated.
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code ec;
    // The error_code form does not throw when the link cannot be read; the current folder then
    // stands in.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
#endif
}

void set_resource_dir(const fs::path &dir) {
    g_resource_dir = dir;
}

fs::path resource_path(const fs::path &relative) {
    return (g_resource_dir.empty() ? executable_dir() : g_resource_dir) / relative;
}

Json load_catalogue(const fs::path &path) {
    const std::string name = path_to_utf8(path);
    std::string text;
    try {
        text = read_file(path);
    } catch (const fs::filesystem_error &) {
        throw CatalogueError("Δεν βρέθηκε ή δεν διαβάζεται ο κατάλογος μαθημάτων «" + name +
                             "». Η εφαρμογή δεν μπορεί να ξεκινήσει χωρίς αυτόν.");
    }
    Json catalogue;
    try {
        catalogue = parse_json(text);
    } catch (const Json::exception &error) {
        throw CatalogueError("Ο κατάλογος μαθημάτων «" + name +
                             "» δεν είναι έγκυρο αρχείο JSON σε UTF-8: " + error.what());
    }
    if (!catalogue.is_object())
        throw CatalogueError("Ο κατάλογος μαθημάτων «" + name +
                             "» πρέπει να περιέχει ένα αντικείμενο JSON με τα είδη εκπαίδευσης.");
    // Only the outer shape is checked here. Entries inside a list may be something other than
    // objects, and catalogue_items filters those out.
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        if (!it.value().is_array())
            throw CatalogueError("Ο κατάλογος μαθημάτων «" + name + "»: το είδος «" + it.key() +
                                 "» δεν έχει λίστα εκπαιδευτικών ενοτήτων.");
    }
    return catalogue;
}

Json load_categories() {
    const fs::path beside = resource_path("data/categories.json");
    std::error_code ec;
    // The shared folder is tried only when no resource folder was set and nothing lies beside the
    // executable. When neither place has the file, loading goes on with the path beside the
    // executable, so the error names that one.
    if (g_resource_dir.empty() && !fs::exists(beside, ec)) {
        // Installed: bin/ and share/rurez/ side by side under one prefix.
        const fs::path shared =
            executable_dir().parent_path() / "share" / "rurez" / "categories.json";
        if (fs::exists(shared, ec))
            return load_catalogue(shared);
    }
    return load_catalogue(beside);
}

std::vector<std::string> category_names(const Json &catalogue) {
    std::vector<std::string> names;
    if (catalogue.is_object())
        for (auto it = catalogue.begin(); it != catalogue.end(); ++it)
            names.push_back(it.key());
    return names;
}

bool has_category(const Json &catalogue, const std::string &name) {
    return catalogue.is_object() && catalogue.contains(name);
}

std::vector<Json> catalogue_items(const Json &catalogue, const std::string &name) {
    std::vector<Json> items;
    // The name is tested before indexing, because operator[] on a const JSON object requires the
    // key to exist.
    if (!has_category(catalogue, name) || !catalogue[name].is_array())
        return items;
    for (const Json &entry : catalogue[name])
        if (entry.is_object())
            items.push_back(entry);
    return items;
}

std::vector<std::string> kind_choices(const Json &catalogue, const std::string &name) {
    std::vector<std::string> kinds;
    for (const Json &item : catalogue_items(catalogue, name)) {
        std::string kind = text_of(item, "kok");
        // A linear search keeps the file's order, which a sorted set would lose: B, A, B gives B,
        // A.
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    return kinds;
}

} // namespace rurez
