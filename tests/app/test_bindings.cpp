// The links between widgets and text holders end with whichever side goes first.
#include "bindings.h"
#include "gui_test_support.h"
#include "smart_time_entry.h"
#include "style.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using rurez::TextVar;
using rurez::testing::type_text;

namespace {

// One bound widget of each kind, made on `parent` and bound to `var`.
using MakeBound = std::function<QWidget *(QWidget *parent, TextVar &var)>;

// The new widget belongs to `parent`, and its type picks the `bind` overload at compile time, so
// one template serves the line, label and button rows.
template <typename Widget> QWidget *bound(QWidget *parent, TextVar &var) {
    auto *widget = new Widget(parent);
    rurez::bind(widget, var);
    return widget;
}

// A list has to be editable to take the free text "15" that the second test types.
QWidget *editable_list(QWidget *parent, TextVar &var) {
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    rurez::bind(combo, var);
    return combo;
}

QWidget *time_field(QWidget *parent, TextVar &var) {
    return new SmartTimeEntry(parent, var);
}

// A combo box has no "text" property, so its current text is read directly. For a widget lacking
// the property the result is an empty string, which fails the test's check.
QString shown_text(const QWidget *widget) {
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    return widget->property("text").toString();
}

} // namespace

// Lets the test tables store a MakeBound and QFETCH read it back. The macro specialises a Qt
// template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(MakeBound)

class TestBindings : public QObject {
    Q_OBJECT

    static void kinds() {
        // The column's name and type must match QFETCH(MakeBound, make) in the tests.
        QTest::addColumn<MakeBound>("make");
        QTest::newRow("line") << MakeBound(bound<QLineEdit>);
        QTest::newRow("list") << MakeBound(editable_list);
        QTest::newRow("label") << MakeBound(bound<QLabel>);
        QTest::newRow("button") << MakeBound(bound<QPushButton>);
        QTest::newRow("time") << MakeBound(time_field);
    }

private slots:
    // Qt Test pairs this slot with its test by the `_data` suffix and runs the test once per row.
    void a_destroyed_widget_takes_its_watcher_along_data() { kinds(); }
    void a_destroyed_widget_takes_its_watcher_along() {
        QFETCH(MakeBound, make);
        TextVar var("08:00");
        var.watch([](const std::string &) {});
        QWidget host;
        for (int i = 0; i < 100; ++i)
            delete make(&host, var);
        // The one left is the test's own watcher; a single widget leaving its watcher behind would
        // make it 2.
        QCOMPARE(var.watcher_count(), std::size_t{1});
        // A widget that stays is still bound.
        make(&host, var);
        QCOMPARE(var.watcher_count(), std::size_t{2});
    }

    // Labels and buttons are left out, since the test types into the widget.
    void a_widget_outliving_its_holder_leaves_it_alone_data() {
        QTest::addColumn<MakeBound>("make");
        QTest::newRow("line") << MakeBound(bound<QLineEdit>);
        QTest::newRow("list") << MakeBound(editable_list);
        QTest::newRow("time") << MakeBound(time_field);
    }
    void a_widget_outliving_its_holder_leaves_it_alone() {
        QFETCH(MakeBound, make);
        QWidget host;
        auto var = std::make_unique<TextVar>("9");
        QWidget *widget = make(&host, *var);
        host.show();
        host.activateWindow();
        // Only a widget in the active window gets the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        widget->setFocus();
        QTRY_VERIFY(widget->hasFocus());
        // The holder goes while the widget is still bound and focused.
        var.reset();
        // Typing, committing and destroying touch nothing that is gone.
        type_text(widget, "15");
        QTest::keyClick(widget, Qt::Key_Return);
        QVERIFY2(shown_text(widget).contains("15"), qPrintable(shown_text(widget)));
        delete widget;
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    rurez::configure_style(application);
    TestBindings test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_bindings.moc"
