// Why an operation did not do its work, for callers that answer without
// dialogs (the command-line tool): the kind decides the exit code, the
// message is the one the window would show, in Greek.
#pragma once

#include <string>

namespace rurez {

enum class FailureKind {
    Refused,    // the input is not acceptable: a card refused, no training type
    FileFailed, // a file could not be read or written, or is no project
};

struct Failure {
    FailureKind kind;
    std::string message;
};

} // namespace rurez
