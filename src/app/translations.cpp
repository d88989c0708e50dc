/*
 * Locates the program's Greek catalogue of Qt texts and loads it, after Qt's own, into translators
 * parented to the application, so those installed live as long as it does.
 */
#include "translations.h"

#include "bindings.h"
#include "catalogue.h"
#include "storage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace fs = std::filesystem;

namespace rurez {

std::filesystem::path qt_greek_catalogue() {
    fs::path beside = resource_path("translations/rurez_qt_el.qm");
    std::error_code ec;
    // With `ec` passed, a path that cannot be examined counts as absent instead of throwing.
    if (!fs::exists(beside, ec)) {
        // Installed: bin/ and share/rurez/ side by side under one prefix, as the catalogue.
        fs::path shared =
            executable_dir().parent_path() / "share" / "rurez" / "translations" / "rurez_qt_el.qm";
        if (fs::exists(shared, ec))
            return shared;
    }
    // Reached also when neither file exists; the caller's load then fails and that catalogue is
    // not counted.
    return beside;
}

int install_greek_translations(QCoreApplication &application) {
    const QLocale greek(QLocale::Greek, QLocale::Greece);
    QLocale::setDefault(greek);
    int installed = 0;
    // The translator installed last is asked first, so the program's comes second.
    auto *system = new QTranslator(&application);
    // Qt tries the locale's names from specific to general, such as qtbase_el_GR, then qtbase_el.
    if (system->load(greek, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(system))
        ++installed;
    else
        delete system;
    auto *own = new QTranslator(&application);
    if (own->load(qstring_from_utf8(path_to_utf8(qt_greek_catalogue()))) &&
        QCoreApplication::installTranslator(own))
        ++installed;
    else
        delete own;
    // From 0 to 2; one catalogue failing does not stop the other.
    return installed;
}

} // namespace rurez
