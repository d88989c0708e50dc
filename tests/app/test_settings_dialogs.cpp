// The settings dialogs hand back their multi-line text exactly as typed.
#include "settings_dialogs.h"
#include "style.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using rurez::Json;

namespace {

// A name and a stamp line with no-break spaces, as typed to keep words together.
const std::string kNoBreakName = "Κ1 / Νίκος\u00a0Παπάς";
// The line feed separates two stamp lines, while the no-break spaces sit inside them.
// QTextDocument::toPlainText turns such spaces into plain ones, so text read back that way would
// fail the comparisons below.
const std::string kNoBreakStamp = "Αρ.\u00a0Αδείας 12\nΤηλ.\u00a0210\u00a01234567";

} // namespace

class TestSettingsDialogs : public QObject {
    Q_OBJECT

private slots:
    void instructors_keep_no_break_spaces() {
        std::vector<std::string> saved;
        // The callback keeps the list handed to it and returns true to accept the save, so no
        // settings file is involved.
        rurez::InstructorDialog dialog(nullptr, Json::array({kNoBreakName, "Κ2 / Μαρία"}),
                                       [&](const std::vector<std::string> &list) {
                                           saved = list;
                                           return true;
                                       });
        dialog.save();
        QCOMPARE(saved, std::vector<std::string>({kNoBreakName, "Κ2 / Μαρία"}));
    }

    void stamp_lines_keep_no_break_spaces() {
        // Nothing is typed here: the stamp goes from the settings into the text area and back out
        // through save(), so a loss on either way shows up.
        Json settings = {{"school_name", "Σχολή"}, {"school_stamp_extra", kNoBreakStamp}};
        Json saved;
        rurez::SchoolSettingsDialog dialog(nullptr, settings, [&](const Json &values) {
            saved = values;
            return true;
        });
        dialog.save();
        QCOMPARE(saved["school_stamp_extra"].get<std::string>(), kNoBreakStamp);
    }

    // In a Qt text area Return starts a new block, while Shift+Return inserts a line separator
    // character, U+2028. Both must come out as "\n", and text taken raw from the document would
    // hold neither.
    void typed_line_breaks_stay_line_breaks() {
        Json saved;
        // The settings hold no stamp text, so what is saved comes from the keys alone.
        rurez::SchoolSettingsDialog dialog(nullptr, Json{{"school_name", "Σχολή"}},
                                           [&](const Json &values) {
                                               saved = values;
                                               return true;
                                           });
        dialog.stamp_area()->setFocus();
        QTest::keyClicks(dialog.stamp_area(), "A");
        QTest::keyClick(dialog.stamp_area(), Qt::Key_Return);
        QTest::keyClicks(dialog.stamp_area(), "B");
        QTest::keyClick(dialog.stamp_area(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(dialog.stamp_area(), "C");
        dialog.save();
        QCOMPARE(saved["school_stamp_extra"].get<std::string>(), std::string("A\nB\nC"));
    }

    void closed_days_one_a_line_and_the_projects_folder() {
        Json saved;
        rurez::SchoolSettingsDialog dialog(
            nullptr, Json{{"school_name", "Σχολή"}, {"closed_days", {"24/12/2026"}}},
            [&](const Json &values) {
                saved = values;
                return true;
            });
        // The JSON array is shown as one date a line, so a single entry gives a single line with
        // no break after it.
        QCOMPARE(dialog.closed_days_area()->toPlainText(), QString("24/12/2026"));
        // Typed loosely on purpose: the blank line and the last line break must give no empty
        // entry, and the spaces around the second date must go, leaving two dates.
        dialog.closed_days_area()->setPlainText("24/12/2026\n\n  31/12/2026 \n");
        // The spaces around the path are trimmed on saving as well, or they would become part of
        // the folder's name.
        dialog.findChild<QLineEdit *>("projects_folder")->setText(" /srv/σχολή ");
        dialog.save();
        // As text: QTest has no printer of its own for JSON values.
        QCOMPARE(saved["closed_days"].dump(), std::string(R"(["24/12/2026","31/12/2026"])"));
        QCOMPARE(saved["projects_folder"].get<std::string>(), std::string("/srv/σχολή"));
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    rurez::configure_style(application);
    TestSettingsDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings_dialogs.moc"
