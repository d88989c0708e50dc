// The yardstick of the window's start-up: a bare Qt Widgets window with one
// Greek label, quitting right after its first paint, as `rurez` does when
// RUREZ_QUIT_AFTER_FIRST_PAINT is set.
#include "quit_after_first_paint.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Θεωρητικά και πρακτικά μαθήματα"));
    label.resize(1500, 900);
    QuitAfterFirstPaint quit(&label);
    label.show();
    return application.exec();
}
