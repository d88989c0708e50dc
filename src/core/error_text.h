// Failures of the system and of the JSON parser, told in Greek: the user sees
// the lead-in of the action and then this, never a library's English text.
#pragma once

#include <exception>
#include <string>

namespace rurez {

// What went wrong, as a Greek phrase (with the file's path where the failure
// names one). Exceptions that already carry a finished Greek message (the
// reader's, the catalogue's, a refused project) are passed on unchanged.
std::string error_text(const std::exception &error);

} // namespace rurez
