// What the window makes of the arguments it is started with, or that a second
// start hands over to it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rurez {

// The file to open among the arguments after the program's name: the first
// that does not start with a dash, options being the ones that do. None when
// there is no such argument.
std::optional<std::string> file_argument(const std::vector<std::string> &args);

} // namespace rurez
