#include "user_port.h"

#include "records.h"
#include "storage.h"

namespace rurez {

std::filesystem::path with_default_suffix(const std::filesystem::path &chosen,
                                          const FileType &type) {
    if (type.default_suffix.empty())
        return chosen;
    const std::string name = path_to_utf8(chosen.filename());
    for (const std::string &pattern : type.patterns)
        if (pattern.starts_with('*') &&
            ends_with_ignoring_ascii_case(name, std::string_view(pattern).substr(1)))
            return chosen;
    // A name the user gave an extension of their own keeps it: the exporter
    // mends a wrong one, and "proj.json" is a project file as it stands.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0 && dot + 1 < name.size())
        return chosen;
    return path_from_utf8(path_to_utf8(chosen) + type.default_suffix);
}

} // namespace rurez
