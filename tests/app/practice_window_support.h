// What the practice window's tests share: a school of two instructors and
// two vehicles, a card's programs, and the lesson table driven as a user
// drives it (a cell's editor opened, typed into, left with Return or Tab, a
// pick from its list). Included by one test each.
#pragma once

#include "app.h"
#include "auto_plan_dialog.h"
#include "date_picker.h"
#include "dates.h"
#include "gui_test_support.h"
#include "lesson_table_view.h"
#include "practice_lesson_model.h"
#include "practice_ui.h"
#include "project_document.h"
#include "settings_dialogs.h"
#include "smart_time_entry.h"
#include "storage.h"
#include "style.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace rurez;
using rurez::testing::answer_when_open;
using rurez::testing::pick_from_open_list;
using rurez::testing::retype;
using rurez::testing::wait_for_dialog;

namespace {

inline const char *const kInstructors[] = {"Κ1 / Νίκος Παπάς", "Κ2 / Μαρία Ιωάννου"};

inline StartupData startup() {
    StartupData data;
    data.settings = default_settings();
    data.settings["school_name"] = "Σχολή Οδηγών";
    data.settings["instructors"] = Json::array({kInstructors[0], kInstructors[1]});
    data.settings["vehicles"] = Json::parse(R"([
        {"plate": "ΙΡΧ-1234", "category": "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"},
        {"plate": "ΙΒΧ-55", "category": "ΜΟΤΟ A1"}
    ])");
    data.categories = rurez::testing::shipped_catalogue();
    return data;
}

inline Json programs_of(const char *first_code, const char *second_code = nullptr) {
    auto program = [](const char *number, const char *code) {
        const bool moto = std::string(code).starts_with("A");
        return Json{{"protocol_number", number},
                    {"requested_category", code},
                    {"training_category", moto ? "ΜΟΤΟ" : "ΕΡΑΣΙΤΕΧΝΙΚΗ Β"}};
    };
    Json programs = Json::array({program("11/2025", first_code)});
    if (second_code)
        programs.push_back(program("12/2025", second_code));
    return programs;
}

template <typename Widget> inline Widget *named(const QWidget &parent, const char *name) {
    auto *widget = parent.findChild<Widget *>(name);
    if (widget == nullptr)
        qFatal("no widget named %s", name);
    return widget;
}

// The open practice window; nothing when none is open.
PracticeLessonsWindow *practice_of(const OrvikLessonsApp &window) {
    for (auto *practice : window.findChildren<PracticeLessonsWindow *>())
        if (practice->isVisible())
            return practice;
    return nullptr;
}

PracticeLessonsWindow *open_practice(OrvikLessonsApp &window) {
    named<QPushButton>(window, "open_practice_lessons")->click();
    return practice_of(window);
}

using Col = PracticeLessonModel::Column;

LessonTableView *table_of(const PracticeLessonsWindow &practice) {
    return practice.lesson_view();
}

inline QModelIndex cell(const PracticeLessonsWindow &practice, int row, int column) {
    return practice.lesson_model()->index(row, column);
}

inline int row_count(const PracticeLessonsWindow &practice) {
    return practice.lesson_model()->rowCount();
}

inline QString text_at(const PracticeLessonsWindow &practice, int row, int column) {
    return cell(practice, row, column).data().toString();
}

// A column's texts, top to bottom.
inline QStringList column_texts(const PracticeLessonsWindow &practice, int column) {
    QStringList texts;
    for (int row = 0; row < row_count(practice); ++row)
        texts << text_at(practice, row, column);
    return texts;
}

// The cell's open editor: the view keeps its editors as shown children of
// its viewport and hides them once closed.
QWidget *open_editor(const PracticeLessonsWindow &practice) {
    for (auto *child : table_of(practice)->viewport()->findChildren<QWidget *>(
             QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            return child;
    return nullptr;
}

// Makes `index` the current cell alone.
inline void go_to(LessonTableView *view, const QModelIndex &index) {
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// Makes the cell current and opens its editor; nothing when none opened.
QWidget *edit_cell(const PracticeLessonsWindow &practice, int row, int column) {
    LessonTableView *view = table_of(practice);
    // An editor closes as its window goes inactive (a list's pop-up just shut).
    view->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(view->window()))
        return nullptr;
    view->setFocus(Qt::OtherFocusReason);
    go_to(view, cell(practice, row, column));
    static_cast<QAbstractItemView *>(view)->edit(cell(practice, row, column));
    QWidget *editor = nullptr;
    if (!QTest::qWaitFor([&] { return (editor = open_editor(practice)) != nullptr; }, 500))
        return nullptr;
    const bool focused = QTest::qWaitFor([editor] { return editor->hasFocus(); }, 500);
    return focused ? editor : nullptr;
}

// Types `text` over the cell's value in its editor and leaves with `key`
// (Return, or Tab as the focus moving on). False when no editor opened.
[[nodiscard]] inline bool type_into(const PracticeLessonsWindow &practice, int row, int column,
                                    const QString &text, Qt::Key key = Qt::Key_Return) {
    QWidget *editor = edit_cell(practice, row, column);
    if (editor == nullptr)
        return false;
    // A time field rewrites what is typed as it goes.
    if (!retype(editor, text) && qobject_cast<SmartTimeEntry *>(editor) == nullptr)
        return false;
    QTest::keyClick(editor, key);
    return QTest::qWaitFor([&] { return open_editor(practice) != editor; }, 500);
}

// The cell's drop-down editor, its entry `index` picked from the open list.
[[nodiscard]] inline bool pick_in_cell(const PracticeLessonsWindow &practice, int row, int column,
                                       int index) {
    auto *combo = qobject_cast<QComboBox *>(edit_cell(practice, row, column));
    return combo != nullptr && pick_from_open_list(combo, index);
}

// The centre of a cell in the table's viewport.
inline QPoint centre_of(const PracticeLessonsWindow &practice, int row, int column) {
    return table_of(practice)->visualRect(cell(practice, row, column)).center();
}

// A click on the row's ✖, which acts once the click is handled.
inline void click_delete(const PracticeLessonsWindow &practice, int row) {
    QTest::mouseClick(table_of(practice)->viewport(), Qt::LeftButton, {},
                      centre_of(practice, row, PracticeLessonModel::Delete));
    QTest::qWait(1);
}

// What every drop-down list of the window shows, `except` left out.
inline QStringList list_texts(const QWidget &window, const QComboBox *except) {
    QStringList texts;
    const QWidget *table = window.findChild<LessonTableView *>();
    for (const QComboBox *combo : window.findChildren<QComboBox *>())
        if (combo != except && !table->isAncestorOf(combo))
            texts << combo->objectName() + "=" + combo->currentText();
    return texts;
}

// The window open on one program of `code`, with two rows, active.
PracticeLessonsWindow *two_rows(OrvikLessonsApp &window, const char *code) {
    window.show();
    window.state().set_theory_programs(theory_programs_from_records(programs_of(code)));
    PracticeLessonsWindow *practice = open_practice(window);
    if (practice == nullptr)
        return nullptr;
    named<QPushButton>(*practice, "add_row")->click();
    practice->activateWindow();
    return QTest::qWaitForWindowActive(practice) ? practice : nullptr;
}

inline void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(0);
}

} // namespace
