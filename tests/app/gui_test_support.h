// Small helpers shared by the widget tests: typing any text, turning the
// wheel and picking from an open drop-down list as a user would, finding
// the dialog a window opened, answering a modal one, a stand-in for the
// system's file opener, and settings and a home folder of the test's own.
#pragma once

#include "storage.h"
#include "test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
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
#include <vector>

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
        : path_("PATH", exit_code ? path_to_utf8(dir_.path()) + ":" + std::getenv("PATH")
                                  : path_to_utf8(dir_.path())) {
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

// Points Qt's user settings (the program's remembered places, and the file
// dialog's own) at a fresh folder for the object's lifetime, then back at the
// folder of the enclosing object, so no test reads or changes the user's.
class ScopedUserSettings {
public:
    ScopedUserSettings() {
        folders().push_back(QString::fromStdString(path_to_utf8(dir_.path())));
        apply(folders().back());
    }
    ~ScopedUserSettings() {
        folders().pop_back();
        if (!folders().empty())
            apply(folders().back());
    }
    ScopedUserSettings(const ScopedUserSettings &) = delete;
    ScopedUserSettings &operator=(const ScopedUserSettings &) = delete;

private:
    static std::vector<QString> &folders() {
        static std::vector<QString> stack;
        return stack;
    }
    static void apply(const QString &folder) {
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, folder);
    }
    TempDir dir_;
};

// A fresh home folder named `user` for the object's lifetime, its Documents
// folder named `documents` (as a Greek desktop's user-dirs file names it
// path_from_utf8("Έγγραφα")); neither is made.
class ScopedHome {
public:
    explicit ScopedHome(const std::string &user = "user",
                        const std::string &documents = "Documents")
        : home_path_(dir_.path() / std::filesystem::path(user)), home_("HOME", home_path_),
          config_("XDG_CONFIG_HOME", home_path_ / ".config"),
          documents_(home_path_ / std::filesystem::path(documents)) {
        std::filesystem::create_directories(home_path_ / ".config");
        write_text(home_path_ / ".config" / "user-dirs.dirs",
                   "XDG_DOCUMENTS_DIR=\"$HOME/" + documents + "\"\n");
    }
    const std::filesystem::path &path() const { return home_path_; }
    const std::filesystem::path &documents() const { return documents_; }

private:
    TempDir dir_;
    std::filesystem::path home_path_;
    ScopedEnv home_;
    ScopedEnv config_;
    std::filesystem::path documents_;
};

// Opens the list as a user would (a click, or the arrow of a list that also
// takes typed text, where a click only places the cursor), highlights `index`
// and takes it with Return. Returns whether the list opened and closed again.
[[nodiscard]] inline bool pick_from_open_list(QComboBox *combo, int index) {
    if (combo->isEditable())
        combo->showPopup();
    else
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
