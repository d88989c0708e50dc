// Greek for the texts of Qt's own widgets (the file dialog, the standard
// buttons, a field's context menu), which would otherwise speak English.
#pragma once

#include <filesystem>

class QCoreApplication;

namespace rurez {

// The program's catalogue of Qt's texts: beside the executable in the build
// tree and on Windows, in ../share/rurez/translations/ when installed.
std::filesystem::path qt_greek_catalogue();

// Installs Qt's own Greek catalogue where the system has one, then the
// program's, which wins where both translate a text; makes Greek the default
// locale, which names the file types. The number of catalogues installed.
int install_greek_translations(QCoreApplication &application);

} // namespace rurez
