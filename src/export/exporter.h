// The exports of a Project document to workbooks and PDF documents.
#pragma once

#include <stdexcept>
#include <string>

namespace rurez {

// An export failed; the text is the finished Greek message shown after the
// calling window's lead-in.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace rurez
