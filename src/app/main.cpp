// Entry point: loads the settings and the catalogue, then one main window and
// its event loop until the window closes.
#include "app.h"
#include "bindings.h"
#include "catalogue.h"
#include "launch_args.h"
#include "qt_user_port.h"
#include "single_instance.h"
#include "storage.h"
#include "style.h"
#include "translations.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ends the program once the window has been drawn, so that a script can time a
// start to the first paint (RUREZ_QUIT_AFTER_FIRST_PAINT, bench/startup.sh).
class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !posted_) {
            posted_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool posted_ = false;
};

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    rurez::install_greek_translations(application);
    // Every window's icon, the one the desktop entry shows in the menu.
    application.setWindowIcon(QIcon(":/icons/rurez.png"));
    QGuiApplication::setDesktopFileName("gr.rurez.Rurez");
    rurez::configure_style(application);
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

    // One window per data folder: a second start brings the first to the front.
    std::unique_ptr<rurez::SingleInstance> instance;
    if (data.settings_warning.empty()) {
        try {
            instance = std::make_unique<rurez::SingleInstance>(
                rurez::qstring_from_utf8(rurez::path_to_utf8(rurez::app_data_dir())));
        } catch (const std::exception &) {
            // No data folder: nothing to share, so nothing to guard.
        }
    }
    if (instance && !instance->acquire(application.arguments().mid(1)))
        return 0;

    rurez::OrvikLessonsApp window(std::move(data));
    // A file given on the command line (a double-click on a project or a card).
    auto open_given = [&window](const QStringList &arguments) {
        std::vector<std::string> args;
        args.reserve(static_cast<std::size_t>(arguments.size()));
        for (const QString &argument : arguments)
            args.push_back(rurez::utf8_from_qstring(argument));
        if (const auto file = rurez::file_argument(args))
            window.state().open_given_file(rurez::path_from_utf8(*file));
    };
    if (instance)
        QObject::connect(instance.get(), &rurez::SingleInstance::started_again, &window,
                         [&window, open_given](const QStringList &arguments) {
                             window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
                             window.show();
                             window.raise();
                             window.activateWindow();
                             open_given(arguments);
                         });
    QuitAfterFirstPaint quit_after_first_paint;
    if (std::getenv("RUREZ_QUIT_AFTER_FIRST_PAINT"))
        window.installEventFilter(&quit_after_first_paint);
    window.show();
    const QStringList arguments = application.arguments().mid(1);
    QTimer::singleShot(0, &window, [open_given, arguments] { open_given(arguments); });
    return application.exec();
}
