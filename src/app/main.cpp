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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs a task once, just after the window's first paint: what that paint does not
// need waits until then, so the window appears sooner.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget *window, std::function<void()> task) : task_(std::move(task)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && task_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, std::exchange(task_, {}));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> task_;
};

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    rurez::install_greek_translations(application);
    // Every window's icon, the one the desktop entry shows in the menu. Reading
    // it wakes Qt's image plugins, so it waits for the window's first paint; a
    // box shown before the window has it at once.
    bool icon_set = false;
    auto set_window_icon = [&application, &icon_set] {
        if (!std::exchange(icon_set, true))
            application.setWindowIcon(QIcon(":/icons/rurez.png"));
    };
    QGuiApplication::setDesktopFileName("gr.rurez.Rurez");
    rurez::configure_style(application);
    rurez::QtUserPort ui(nullptr);

    rurez::StartupData data;
    try {
        data = rurez::load_startup_data();
    } catch (const rurez::CatalogueError &error) {
        set_window_icon();
        ui.show_error("Κατάλογος μαθημάτων", error.what());
        return 1;
    }
    if (!data.settings_warning.empty()) {
        set_window_icon();
        ui.show_warning("Φάκελος δεδομένων", data.settings_warning);
    }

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
    AfterFirstPaint after_first_paint(&window, [&set_window_icon] {
        // A start timed to the window's first paint (bench/startup.sh) ends
        // here, and tells when on the clock the bench reads.
        if (std::getenv("RUREZ_QUIT_AFTER_FIRST_PAINT")) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("first-paint %lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            QCoreApplication::quit();
        } else {
            set_window_icon();
        }
    });
    // A window that starts minimised is not painted until it is restored.
    QTimer::singleShot(1000, &window, set_window_icon);
    window.show();
    const QStringList arguments = application.arguments().mid(1);
    QTimer::singleShot(0, &window, [open_given, arguments] { open_given(arguments); });
    return application.exec();
}
