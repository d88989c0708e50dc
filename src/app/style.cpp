#include "style.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>
#include <QWidget>

namespace rurez {

void set_style(QWidget *widget, const char *name) {
    widget->setProperty("rurezStyle", name);
}

namespace {

// "Segoe UI" is the designed face; elsewhere the closest sans-serif face stands in.
QString ui_family() {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char *name : {"Segoe UI", "DejaVu Sans", "Noto Sans", "Liberation Sans"})
            if (families.contains(name))
                return QString(name);
        return QFont().defaultFamily();
    }();
    return family;
}

} // namespace

QFont ui_font(int point_size, bool bold) {
    QFont font(ui_family(), point_size);
    font.setBold(bold);
    return font;
}

int char_width(const QWidget *widget, int chars) {
    return widget->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + 12;
}

void configure_style(QApplication &application) {
    // Fusion is the flat cross-platform theme closest to the designed look.
    if (QStyleFactory::keys().contains("Fusion"))
        application.setStyle(QStyleFactory::create("Fusion"));
    const QString family = ui_family();
    application.setFont(ui_font(9));
    const QString f = "\"" + family + "\"";
    application.setStyleSheet(QString(R"(
QMainWindow, QDialog { background: #edf1f5; }
.QFrame { background: #edf1f5; }
QComboBox QAbstractItemView { background: #ffffff; }
QFrame[rurezStyle="Card"] { background: #ffffff; }
QGroupBox[rurezStyle="Card"] {
    background: #ffffff; border: 1px solid #b8c4d2; margin-top: 14px;
    font-family: %1; font-size: 11pt; font-weight: bold; color: #17365d;
}
QGroupBox[rurezStyle="Card"]::title {
    subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 4px;
    background: #ffffff; color: #17365d;
}
QLabel { background: #edf1f5; font-family: %1; font-size: 9pt; }
QLabel[rurezStyle="Title"] {
    background: #17365d; color: #ffffff; font-family: %1; font-size: 15pt; font-weight: bold;
    padding: 12px;
}
QLabel[rurezStyle="Header"] {
    background: #17365d; color: #ffffff; font-family: %1; font-size: 9pt; font-weight: bold;
    padding: 6px;
}
QLabel[rurezStyle="White"] { background: #ffffff; font-family: %1; font-size: 9pt; }
QLabel[rurezStyle="Heading"] {
    background: #ffffff; font-family: %1; font-size: 11pt; font-weight: bold;
}
QLabel[rurezStyle="Total"] {
    background: #ffffff; color: #17365d; font-family: %1; font-size: 10pt; font-weight: bold;
}
QLabel[rurezStyle="Statement"] {
    background: #ffffff; color: #334155; font-family: %1; font-size: 9pt; font-style: italic;
}
QLabel[rurezStyle="Hint"] { background: #ffffff; font-family: %1; font-size: 9pt; padding: 18px; }
QLabel[rurezStyle="Note"] { color: #5b6773; }
QLabel[rurezStyle="Indicator"] {
    background: #fee2e2; color: #b91c1c; font-family: %1; font-size: 10pt; font-weight: bold;
    padding: 6px 10px; margin-top: 4px;
}
QLabel[rurezStyle="Status"] { background: #d9e4ef; color: #17365d; padding: 7px; }
QPushButton { font-family: %1; font-size: 9pt; padding: 4px 10px; }
QFrame#main_toolbar QPushButton { padding: 4px 4px; }
QPushButton[rurezStyle="Accent"] { font-family: %1; font-size: 10pt; font-weight: bold; }
QScrollArea[rurezStyle="Card"], QWidget#rurezViewport { background: #ffffff; }
QTableView#practice_table {
    background: #ffffff; gridline-color: #b8c4d2; font-family: %1; font-size: 9pt;
    selection-background-color: #d9e4ef; selection-color: #17365d;
}
QTableView#practice_table QHeaderView::section {
    background: #17365d; color: #ffffff; font-family: %1; font-size: 9pt; font-weight: bold;
    padding: 6px; border: none; border-right: 2px solid #ffffff;
}
/* lesson tables */
QTableView#lesson_table {
    background: #ffffff; gridline-color: #d5dde6; border: 1px solid #b8c4d2;
    font-family: %1; font-size: 9pt;
    selection-background-color: #d9e4ef; selection-color: #17365d;
}
QTableView#lesson_table QHeaderView::section {
    background: #17365d; color: #ffffff; font-family: %1; font-size: 9pt; font-weight: bold;
    padding: 6px; border: none; border-right: 1px solid #ffffff;
}
)")
                                  .arg(f));
}

} // namespace rurez
