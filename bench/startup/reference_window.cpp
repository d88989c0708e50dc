// The yardstick of the window's start-up: a bare Qt Widgets window with one
// Greek label, quitting right after its first paint, as `rurez` does when
// RUREZ_QUIT_AFTER_FIRST_PAINT is set.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace {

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
    QLabel label(QStringLiteral("Θεωρητικά και πρακτικά μαθήματα"));
    label.resize(1500, 900);
    QuitAfterFirstPaint quit(&label);
    label.installEventFilter(&quit);
    label.show();
    return application.exec();
}
