// Entry point: loads the settings and the catalogue, then one main window and
// its event loop until the window closes.
#include "app.h"
#include "catalogue.h"
#include "qt_user_port.h"
#include "style.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    rurez::_configure_style(application);
    rurez::QtUserPort ui(nullptr);

    rurez::StartupData data;
    try {
        data = rurez::load_startup_data();
    } catch (const rurez::CatalogueError &error) {
        ui.show_error("Κατάλογος μαθημάτων", error.what());
        return 1;
    }
    if (!data.settings_warning.empty())
        ui.show_warning("Φάκελος δεδομένων", data.settings_warning);

    rurez::OrvikLessonsApp window(std::move(data));
    window.show();
    return application.exec();
}
