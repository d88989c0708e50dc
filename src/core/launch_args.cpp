/*
 * Picks the file to open by the leading dash alone, so a separate word that follows an option
 * counts as the file.
 */
#include "launch_args.h"

#include <algorithm>

namespace rurez {

std::optional<std::string> file_argument(const std::vector<std::string> &args) {
    const auto file = std::find_if(args.begin(), args.end(),
                                   [](const std::string &arg) { return !arg.starts_with('-'); });
    if (file == args.end())
        return std::nullopt;
    return *file;
}

} // namespace rurez
