// The curriculum catalogue: training type to its teaching units, one unit per
// teaching hour, shipped beside the application as data/categories.json.
#pragma once

#include "records.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace rurez {

// The catalogue cannot be used; the text names the file and the fault, in Greek.
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder against which shipped data files are found: beside the executable
// when it holds them, otherwise the source tree's data folder's parent.
void set_resource_dir(const std::filesystem::path &executable_dir);
std::filesystem::path resource_path(const std::filesystem::path &relative);

// Reads and parses the catalogue; throws CatalogueError.
Json load_catalogue(const std::filesystem::path &path);
Json _load_categories();

// Training type names in file order.
std::vector<std::string> category_names(const Json &catalogue);
bool has_category(const Json &catalogue, const std::string &name);
// The object entries of a category, separators and other entries skipped.
std::vector<Json> catalogue_items(const Json &catalogue, const std::string &name);
// Distinct `kok` values in order of first appearance; an item without one gives "".
std::vector<std::string> kind_choices(const Json &catalogue, const std::string &name);

} // namespace rurez
