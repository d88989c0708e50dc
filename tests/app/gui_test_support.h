// Small helpers shared by the widget tests: typing any text, turning the
// wheel and picking from an open drop-down list as a user would, finding
// the dialog a window opened, answering a modal one, and a stand-in for the
// system's file opener.
#pragma once

#include "test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace rurez::testing {

// QTest::keyClicks passes Latin-1 only; Greek letters go key by key here.
inline void type_text(QWidget *widget, const QString &text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

inline void wheel_over(QWidget *widget, int delta) {
    const QPoint centre = widget->rect().center();
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Gives `field` the keyboard focus, selects its text with Ctrl+A and types
// `text` over it (nothing: the text is deleted). False when the focus did not
// come or the field does not show `text` afterwards.
[[nodiscard]] inline bool retype(QWidget *field, const QString &text) {
    field->setFocus(Qt::MouseFocusReason);
    if (!QTest::qWaitFor([field] { return field->hasFocus(); }))
        return false;
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    type_text(field, text);
    auto *combo = qobject_cast<QComboBox *>(field);
    auto *edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(field);
    return edit != nullptr && edit->text() == text;
}

// Runs `answer` on the modal dialog of type `Dialog` as soon as it is open.
template <typename Dialog> void answer_when_open(std::function<void(Dialog *)> answer) {
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer = std::move(answer)] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            timer->stop();
            answer(dialog);
        }
    });
    timer->start();
}

// An `xdg-open` first on PATH for the object's lifetime: it writes its
// arguments, one per line, into `arguments()` and exits with `exit_code`.
// Without a code, PATH holds no xdg-open at all.
class FakeOpener {
public:
    explicit FakeOpener(std::optional<int> exit_code)
        : path_("PATH", exit_code ? dir_.path().string() + ":" + std::getenv("PATH")
                                  : dir_.path().string()) {
        if (!exit_code)
            return;
        const std::filesystem::path script = dir_.path() / "xdg-open";
        write_text(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments().string() +
                               "'\nexit " + std::to_string(*exit_code) + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::filesystem::path arguments() const { return dir_.path() / "arguments"; }

private:
    TempDir dir_;
    ScopedEnv path_;
};

// Opens the list with a click, highlights `index` and takes it with Return.
// Returns whether the list opened and closed again.
[[nodiscard]] inline bool pick_from_open_list(QComboBox *combo, int index) {
    QTest::mouseClick(combo, Qt::LeftButton);
    if (!QTest::qWaitFor([combo] { return combo->view()->isVisible(); }))
        return false;
    combo->view()->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    return QTest::qWaitFor([combo] { return !combo->view()->isVisible(); });
}

// The visible dialog of that type among `parent`'s children, waited for up
// to half a second; nothing if none shows.
template <typename Dialog> Dialog *wait_for_dialog(const QWidget &parent) {
    for (int i = 0; i < 50; ++i) {
        for (Dialog *dialog : parent.findChildren<Dialog *>())
            if (dialog->isVisible())
                return dialog;
        QTest::qWait(10);
    }
    return nullptr;
}

} // namespace rurez::testing
