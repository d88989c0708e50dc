// The floor of the window's start-up: the main window's census of widgets (as
// many labels, fields, buttons, lists, boxes and one table with its headers, at
// the same size) in plain Qt, with no style sheet, catalogue, settings or
// program code. The distance from the one-label yardstick to this is what Qt
// itself charges for such a window; the distance from this to `rurez` is the
// program's own. Quits right after its first paint, as `rurez` does when
// RUREZ_QUIT_AFTER_FIRST_PAINT is set.
#include "quit_after_first_paint.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A box of `fields` labelled fields in two columns, and `lists` drop-down lists.
QGroupBox *form(const QString &title, int fields, int lists) {
    auto *box = new QGroupBox(title);
    auto *grid = new QGridLayout(box);
    int row = 0;
    for (int i = 0; i < fields; ++i, ++row) {
        grid->addWidget(new QLabel(QStringLiteral("Πεδίο %1:").arg(i + 1)), row / 2, (row % 2) * 2);
        grid->addWidget(new QLineEdit(QStringLiteral("Τιμή")), row / 2, (row % 2) * 2 + 1);
    }
    for (int i = 0; i < lists; ++i, ++row) {
        grid->addWidget(new QLabel(QStringLiteral("Επιλογή:")), row / 2, (row % 2) * 2);
        auto *list = new QComboBox;
        list->addItems({QStringLiteral("Α"), QStringLiteral("Β"), QStringLiteral("Γ")});
        grid->addWidget(list, row / 2, (row % 2) * 2 + 1);
    }
    return box;
}

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1500, 900);
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);

    auto *banner = new QLabel(QStringLiteral("ΘΕΩΡΗΤΙΚΑ ΚΑΙ ΠΡΑΚΤΙΚΑ ΜΑΘΗΜΑΤΑ"));
    QFont big = banner->font();
    big.setPointSize(15);
    big.setBold(true);
    banner->setFont(big);
    layout->addWidget(banner);

    auto *toolbar = new QFrame;
    auto *buttons = new QHBoxLayout(toolbar);
    for (int i = 0; i < 16; ++i)
        buttons->addWidget(new QPushButton(QStringLiteral("Ενέργεια %1").arg(i + 1)));
    buttons->addWidget(new QToolButton);
    layout->addWidget(toolbar);

    auto *splitter = new QSplitter(Qt::Vertical);
    auto *upper = new QFrame;
    auto *upper_layout = new QVBoxLayout(upper);
    upper_layout->addWidget(form(QStringLiteral("Υποψήφιος"), 14, 0));
    upper_layout->addWidget(form(QStringLiteral("Πρόγραμμα"), 2, 3));
    splitter->addWidget(upper);

    auto *lower = new QFrame;
    auto *lower_layout = new QVBoxLayout(lower);
    lower_layout->addWidget(new QLabel(QStringLiteral("Μαθήματα")));
    auto *model = new QStandardItemModel(0, 7, &window);
    model->setHorizontalHeaderLabels(
        {"Ημερομηνία", "Έναρξη", "Λήξη", "Ώρες", "Εκπαιδευτής", "Είδος", "Περιγραφή"});
    auto *table = new QTableView;
    table->setModel(model);
    table->horizontalHeader()->setStretchLastSection(true);
    lower_layout->addWidget(table, 1);
    auto *totals = new QHBoxLayout;
    for (int i = 0; i < 5; ++i)
        totals->addWidget(new QLabel(QStringLiteral("Σύνολο %1").arg(i + 1)));
    totals->addWidget(new QPushButton(QStringLiteral("Εξαγωγή")));
    lower_layout->addLayout(totals);
    splitter->addWidget(lower);
    layout->addWidget(splitter, 1);
    layout->addWidget(new QLabel(QStringLiteral("Έτοιμο")));
    window.setCentralWidget(central);

    QuitAfterFirstPaint quit(&window);
    window.show();
    return application.exec();
}
