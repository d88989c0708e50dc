// Entry point: loads the settings and the catalogue, then one main window and
// its event loop until the window closes.
#include "app.h"
#include "bindings.h"
#include "catalogue.h"
#include "storage.h"
#include "style.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    rurez::set_resource_dir(rurez::path_from_utf8(rurez::us(QApplication::applicationDirPath())));
    rurez::_configure_style(application);

    rurez::StartupData data;
    try {
        data.settings = rurez::load_settings();
    } catch (const std::exception &error) {
        // Without a data folder the program still works from memory for this run.
        data.settings = rurez::default_settings();
        QMessageBox::warning(nullptr, "Φάκελος δεδομένων",
                             rurez::qs(std::string("Δεν ήταν δυνατό να δημιουργηθεί ο φάκελος "
                                                   "δεδομένων της εφαρμογής. Οι ρυθμίσεις δεν "
                                                   "θα αποθηκευτούν.\n\n") +
                                       error.what()));
    }
    try {
        data.categories = rurez::_load_categories();
    } catch (const rurez::CatalogueError &error) {
        QMessageBox::critical(nullptr, "Κατάλογος μαθημάτων", rurez::qs(error.what()));
        return 1;
    }

    rurez::OrvikLessonsApp window(std::move(data));
    window.show();
    return application.exec();
}
