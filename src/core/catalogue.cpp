#include "catalogue.h"

#include "storage.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace rurez {

namespace {
fs::path g_resource_dir;
}

void set_resource_dir(const fs::path &executable_dir) { g_resource_dir = executable_dir; }

fs::path resource_path(const fs::path &relative) {
    if (!g_resource_dir.empty()) {
        std::error_code ec;
        if (fs::exists(g_resource_dir / "data" / "categories.json", ec))
            return g_resource_dir / relative;
    }
    // Running from the build tree without the copied data: the source tree.
    return fs::path(RUREZ_SOURCE_DATA_DIR).parent_path() / relative;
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
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        if (!it.value().is_array())
            throw CatalogueError("Ο κατάλογος μαθημάτων «" + name + "»: το είδος «" + it.key() +
                                 "» δεν έχει λίστα εκπαιδευτικών ενοτήτων.");
    }
    return catalogue;
}

Json _load_categories() { return load_catalogue(resource_path("data/categories.json")); }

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
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    return kinds;
}

} // namespace rurez
