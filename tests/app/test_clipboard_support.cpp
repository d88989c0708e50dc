// Application-wide clipboard shortcuts and right-click menu on real widgets.
#include "clipboard_support.h"
#include "smart_time_entry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A window with one of each kind of field, a label and a button, and a
// window shortcut on Ctrl+A that must fire only when no field has the focus.
class Window : public QWidget {
public:
    // The constructor gives each field an object name, and the data rows use these names as their
    // "field" column. The widgets become children of the window through the layout, so Qt deletes
    // them with it.
    Window() {
        auto *layout = new QVBoxLayout(this);
        // Sets the name before the widget joins the layout. field() later finds the widget by that
        // name, so renaming one here means changing the data rows too.
        auto add = [&](QWidget *widget, const char *name) {
            widget->setObjectName(name);
            layout->addWidget(widget);
        };
        add(new QLineEdit, "line");
        auto *read_only = new QLineEdit;
        read_only->setReadOnly(true);
        add(read_only, "read_only_line");
        auto *list = new QComboBox;
        list->addItems({"1", "2", "3"});
        // Index 1 makes "2" the current text. The read-only list rows expect that value, both as
        // the unchanged text and as what Ctrl+C copies.
        list->setCurrentIndex(1);
        add(list, "read_only_list");
        auto *editable = new QComboBox;
        editable->setEditable(true);
        add(editable, "editable_list");
        add(new QPlainTextEdit, "text");
        // The callback counts commits, so a test can tell one commit from two when a pasted time
        // is rewritten.
        time_entry = new SmartTimeEntry(this, time_var, [this] { ++commits; });
        add(time_entry, "time");
        add(new QLabel("Όνομα"), "label");
        add(new QPushButton("Κουμπί"), "button");

        // A QAction's shortcut has window scope by default, so this one competes with the fields
        // for Ctrl+A. The counter shows which side got the key: it must stay 0 while a field has
        // the focus and reach 1 from the button.
        auto *select_all = new QAction(this);
        select_all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
        addAction(select_all);
        connect(select_all, &QAction::triggered, this, [this] { ++window_shortcuts; });
        // The returned object is kept because the tests reach the shared menu and
        // clipboard_action() through it.
        support = setup_clipboard_support(this);
    }
    // The time entry goes first, while time_var and commits still exist. Left to the QWidget
    // destructor, it would be deleted as a child only after this class's members were gone.
    // Deleting a child also takes it off its parent's list, so it is not deleted twice.
    ~Window() override { delete time_entry; }

    // Searches the whole widget tree by object name and gives null for an unknown name, so a
    // mistyped field in a data row ends in a null widget.
    QWidget *field(const QString &name) { return findChild<QWidget *>(name); }

    rurez::TextVar time_var;
    SmartTimeEntry *time_entry = nullptr;
    ClipboardSupport *support = nullptr;
    int commits = 0;
    int window_shortcuts = 0;
};

// Reads the text of the three field kinds. The last branch dereferences the cast unchecked, so the
// widget must be a line edit, a plain text edit or a combo box.
QString text_of(QWidget *widget) {
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->toPlainText();
    return qobject_cast<QComboBox *>(widget)->currentText();
}

// Puts the initial text into a field. A combo box that is not editable is left alone, which is why
// its rows carry an empty initial text and still expect "2" afterwards. The same three widget
// kinds are required as in text_of().
void set_text(QWidget *widget, const QString &text) {
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        plain->setPlainText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(widget); combo->isEditable())
        combo->setEditText(text);
}

// An editable combo box keeps its selection in its inner line edit, so the search moves there
// first. A combo box without one falls through to the empty string, since it has no text
// selection.
QString selection_of(QWidget *widget) {
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
        widget = combo->lineEdit();
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->selectedText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->textCursor().selectedText();
    // Also the result for the fixed list, whose rows therefore expect an empty selection.
    return {};
}

} // namespace

class TestClipboardSupport : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> window;

    // Waits until the focus has really arrived, because the keys that follow are sent to whatever
    // widget holds it.
    void focus(QWidget *widget) {
        widget->setFocus();
        QTRY_VERIFY(widget->hasFocus());
    }

    // Keys go where the application sends them: to the focused widget.
    static void press(int key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

private slots:
    // Runs before each test function and each data row, so no text, counter or selection carries
    // over. The window must be active before the test starts, or setFocus() would not give a field
    // the keyboard focus.
    void init() {
        window = std::make_unique<Window>();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() { window.reset(); }

    void installs_once_with_its_menu() {
        // A second setup call on the same window must hand back the first object instead of
        // installing another, which could make a shortcut act twice.
        QCOMPARE(setup_clipboard_support(window.get()), window->support);
        QStringList entries;
        // A separator has no useful text, so it is written as a dash. One list comparison then
        // checks the entries, their order and the place of the separator.
        for (QAction *action : window->support->clipboard_menu->actions())
            entries << (action->isSeparator() ? "—" : action->text());
        QCOMPARE(entries, (QStringList{"Αποκοπή", "Αντιγραφή", "Επικόλληση", "—", "Επιλογή όλων"}));
    }

    void shortcuts_data() {
        // The values streamed into each row must follow the order and types of these columns.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("initial");
        // The key code and the text of the key event are separate columns, because Caps Lock
        // changes the text and not the code or the modifiers.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("selection");
        // Modifiers travel as plain integers, so they can be combined with | in a row and turned
        // back into Qt::KeyboardModifiers in shortcuts().
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        // The initial text is fully selected before the key; the clipboard holds "XY".
        QTest::newRow("Ctrl+V pastes once") << "line"
                                            << "ab" << int(Qt::Key_V) << "v" << ctrl << "XY"
                                            << "XY"
                                            << "";
        // Caps Lock delivers "V" with Control alone, without Shift. The paste must still happen
        // once: "ab" is selected, so the result is "XY" and not "abXY" or "XYXY".
        QTest::newRow("Ctrl+V with Caps Lock") << "line"
                                               << "ab" << int(Qt::Key_V) << "V" << ctrl << "XY"
                                               << "XY"
                                               << "";
        // Same text as with Caps Lock, but with Shift among the modifiers. The result must again
        // be a single plain paste.
        QTest::newRow("Ctrl+Shift+V") << "line"
                                      << "ab" << int(Qt::Key_V) << "V" << (ctrl | shift) << "XY"
                                      << "XY"
                                      << "";
        QTest::newRow("Shift+Insert pastes") << "line"
                                             << "ab" << int(Qt::Key_Insert) << "" << shift << "XY"
                                             << "XY"
                                             << "";
        // Copying replaces "XY" on the clipboard with "ab" and leaves both the text and the
        // selection as they were.
        QTest::newRow("Ctrl+C copies") << "line"
                                       << "ab" << int(Qt::Key_C) << "c" << ctrl << "ab"
                                       << "ab"
                                       << "ab";
        QTest::newRow("Ctrl+Insert copies") << "line"
                                            << "ab" << int(Qt::Key_Insert) << "" << ctrl << "ab"
                                            << "ab"
                                            << "ab";
        // A cut differs from a copy in two columns: the text ends empty, and so does the
        // selection.
        QTest::newRow("Ctrl+X cuts") << "line"
                                     << "ab" << int(Qt::Key_X) << "x" << ctrl << ""
                                     << "ab"
                                     << "";
        // A refused cut must not act as a copy either. The clipboard still holds "XY", and the
        // text and selection stay "ab".
        QTest::newRow("read-only: Ctrl+X refused") << "read_only_line"
                                                   << "ab" << int(Qt::Key_X) << "x" << ctrl << "ab"
                                                   << "XY"
                                                   << "ab";
        QTest::newRow("read-only: Ctrl+V refused") << "read_only_line"
                                                   << "ab" << int(Qt::Key_V) << "v" << ctrl << "ab"
                                                   << "XY"
                                                   << "ab";
        QTest::newRow("read-only: Ctrl+C copies") << "read_only_line"
                                                  << "ab" << int(Qt::Key_C) << "c" << ctrl << "ab"
                                                  << "ab"
                                                  << "ab";
        QTest::newRow("read-only list: Ctrl+V refused")
            << "read_only_list"
            << "" << int(Qt::Key_V) << "v" << ctrl << "2"
            << "XY"
            << "";
        // With no selection to take, the copy uses the whole current entry, "2".
        QTest::newRow("read-only list: Ctrl+C copies") << "read_only_list"
                                                       << "" << int(Qt::Key_C) << "c" << ctrl << "2"
                                                       << "2"
                                                       << "";
        QTest::newRow("editable list: Ctrl+V") << "editable_list"
                                               << "ab" << int(Qt::Key_V) << "v" << ctrl << "XY"
                                               << "XY"
                                               << "";
        // The clipboard must hold a real "\n". QTextCursor::selectedText() returns U+2029 between
        // lines, so a copy made straight from it would fail this row.
        QTest::newRow("multi-line: Ctrl+X") << "text"
                                            << "a\nb" << int(Qt::Key_X) << "x" << ctrl << ""
                                            << "a\nb"
                                            << "";
    }

    void shortcuts() {
        QFETCH(QString, field);
        QFETCH(QString, initial);
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, clipboard);
        QFETCH(QString, selection);
        QWidget *widget = window->field(field);
        // The text goes in before the focus and the selection, since setting it afterwards would
        // drop the selection that the row relies on.
        set_text(widget, initial);
        focus(widget);
        // Selects through the support object itself, with the widget named explicitly. It must
        // report success even for the fixed list, where there is no text to select.
        QVERIFY(window->support->clipboard_action("select_all", widget));
        // Set last, so that every row starts from a known clipboard. An unchanged "XY" afterwards
        // means that nothing was copied.
        QGuiApplication::clipboard()->setText("XY");

        // sendKeyEvent() takes the event's text as an argument, whereas keyClick() would derive it
        // from the key. That is what lets a row send "V" without Shift. Click stands for a press
        // followed by a release.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(key), typed,
                            Qt::KeyboardModifiers(modifiers));
        // Text, clipboard and selection are checked together, because a wrong or doubled action
        // may leave one of them looking right.
        QCOMPARE(text_of(widget), text);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(selection_of(widget), selection);
    }

    void select_all_by_key_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("modifiers");
        // The cursor's place after selecting all differs by field kind: 11, the length of "hello
        // world", in a line edit, but 0 in the multi-line field, where the selection runs from the
        // end back to the start.
        QTest::addColumn<int>("cursor");
        QTest::newRow("line, cursor at the end") << "line" << int(Qt::ControlModifier) << 11;
        QTest::newRow("read-only line") << "read_only_line" << int(Qt::ControlModifier) << 11;
        QTest::newRow("with Shift") << "line" << int(Qt::ControlModifier | Qt::ShiftModifier) << 11;
        QTest::newRow("multi-line, cursor at the start") << "text" << int(Qt::ControlModifier) << 0;
    }

    void select_all_by_key() {
        QFETCH(QString, field);
        QFETCH(int, modifiers);
        QFETCH(int, cursor);
        QWidget *widget = window->field(field);
        set_text(widget, "hello world");
        focus(widget);
        press(Qt::Key_A, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(selection_of(widget), QString("hello world"));
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            QCOMPARE(line->cursorPosition(), cursor);
        else
            QCOMPARE(qobject_cast<QPlainTextEdit *>(widget)->textCursor().position(), cursor);
        // The field must take the key. If the window's own Ctrl+A action had run as well, this
        // count would be 1.
        QCOMPARE(window->window_shortcuts, 0);
    }

    // With the focus on a button, the key must reach the window's action, and a clipboard action
    // without a named widget must report that it did nothing.
    void shortcut_without_a_field_keeps_its_meaning() {
        focus(window->field("button"));
        press(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(window->window_shortcuts, 1);
        QVERIFY(!window->support->clipboard_action("copy"));
    }

    // Pasting "8.30" makes the field rewrite its text as "08:30". The paste and the rewrite
    // together must count as one commit.
    void paste_into_time_field_commits_once() {
        focus(window->time_entry);
        QGuiApplication::clipboard()->setText("8.30");
        press(Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(window->time_entry->text(), QString("08:30"));
        // Lets already queued events run before counting, so that a second commit posted by the
        // first would show up.
        QCoreApplication::processEvents();
        QCOMPARE(window->commits, 1);
        QCOMPARE(window->time_var.get(), std::string("08:30"));
    }

    void right_click_data() {
        QTest::addColumn<QString>("field");
        // Whether a right click on the widget opens the shared menu. Labels and buttons must not
        // get it.
        QTest::addColumn<bool>("menu");
        QTest::newRow("line") << "line" << true;
        QTest::newRow("time field") << "time" << true;
        QTest::newRow("read-only list") << "read_only_list" << true;
        QTest::newRow("multi-line") << "text" << true;
        QTest::newRow("label") << "label" << false;
        QTest::newRow("button") << "button" << false;
    }

    void right_click() {
        QFETCH(QString, field);
        QFETCH(bool, menu);
        QWidget *widget = window->field(field);
        // The focus starts on another field, so the later focus check shows that the right click
        // moved it. The "editable_list" field is not among the clicked rows for this reason.
        focus(window->field("editable_list"));
        QWidget *surface = widget;
        // A plain text edit is a scroll area, and its mouse events arrive at the viewport, so the
        // click must be sent there.
        if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            surface = plain->viewport();
        QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(5, 5));

        if (menu) {
            // The menu may open after the click has returned, hence the retry. Comparing with
            // clipboard_menu also rules out the widget's own standard context menu.
            QTRY_COMPARE(QApplication::activePopupWidget(),
                         static_cast<QWidget *>(window->support->clipboard_menu));
            QVERIFY(widget->hasFocus());
            // Closes the popup so that it does not stay open past this row.
            window->support->clipboard_menu->hide();
        } else {
            // There is no event to wait for when nothing should open, so pending events are run
            // once before looking for a popup.
            QCoreApplication::processEvents();
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
        }
    }

    void menu_select_all_acts_on_the_clicked_field() {
        auto *line = qobject_cast<QLineEdit *>(window->field("line"));
        line->setText("hello world");
        // Starts with the cursor at 0 and nothing selected, so both the selection and the cursor
        // position checked below must come from the menu.
        line->setCursorPosition(0);
        QTest::mouseClick(line, Qt::RightButton, {}, QPoint(5, 5));
        QMenu *menu = window->support->clipboard_menu;
        QTRY_VERIFY(menu->isVisible());
        // Relies on the entry order that installs_once_with_its_menu() checks: "Επιλογή όλων"
        // comes last.
        QAction *select_all = menu->actions().last();
        // Clicks the entry as a user would, at the centre of its rectangle in menu coordinates,
        // instead of triggering the action. This also covers the menu closing after the choice.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(select_all).center());
        QTRY_COMPARE(line->selectedText(), QString("hello world"));
        QCOMPARE(line->cursorPosition(), 11);
        QVERIFY(!menu->isVisible());
    }
};

QTEST_MAIN(TestClipboardSupport)
#include "test_clipboard_support.moc"
