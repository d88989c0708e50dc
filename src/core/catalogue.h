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

// The folder of the running executable; the application and the command-line
// tool find their shipped data files beside themselves, never in a source tree.
std::filesystem::path executable_dir();
// The resource folder joined with `relative`; the file need not exist. The
// resource folder is the executable's folder unless a caller set another one.
std::filesystem::path resource_path(const std::filesystem::path &relative);
void set_resource_dir(const std::filesystem::path &dir);

// Reads and parses the catalogue; throws CatalogueError.
Json load_catalogue(const std::filesystem::path &path);
Json load_categories();

// Training type names in file order.
std::vector<std::string> category_names(const Json &catalogue);
bool has_category(const Json &catalogue, const std::string &name);
// The object entries of a category, separators and other entries skipped.
std::vector<Json> catalogue_items(const Json &catalogue, const std::string &name);
// Distinct `kok` values in order of first appearance; an item without one gives "".
std::vector<std::string> kind_choices(const Json &catalogue, const std::string &name);

} // namespace rurez
