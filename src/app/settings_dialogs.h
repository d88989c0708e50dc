// The modal dialogs that edit the school's details, the instructors and the
// vehicles. Each
// edits and tidies its values and hands them to the save action of the window
// that opened it; it closes only when that action has stored them.
#pragma once

#include "records.h"

#include <QDialog>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace rurez {

// A list edited as text, one entry a line: a note above, the text below, and
// Αποθήκευση / Ακύρωση. `save` tidies the text into entries and hands them to
// the subclass's save action; the dialog closes only when that has stored them.
class LineListDialog : public QDialog {
    Q_OBJECT
public:
    QPlainTextEdit *text_area() const { return text_; }

public slots:
    void save();

protected:
    struct Look {
        const char *title;
        QSize size;
        const char *note;
        int note_width;
        int lines;
    };
    LineListDialog(QWidget *parent, const Look &look, const std::string &text);
    // Stores what the text says; false keeps the dialog open.
    virtual bool store(const std::string &text) = 0;

private:
    QPlainTextEdit *text_;
};

// The instructors, "ΚΩΔΙΚΟΣ / Ονοματεπώνυμο / Ασφάλιση" a line.
class InstructorDialog : public LineListDialog {
    Q_OBJECT
public:
    using SaveAction = std::function<bool(const std::vector<std::string> &)>;
    InstructorDialog(QWidget *parent, const Json &instructors, SaveAction on_save);

private:
    bool store(const std::string &text) override;
    SaveAction on_save_;
};

// The practice window's vehicles, "ΠΙΝΑΚΙΔΑ | ΚΑΤΗΓΟΡΙΑ" a line.
class VehicleDialog : public LineListDialog {
    Q_OBJECT
public:
    using SaveAction = std::function<bool(const Json &)>;
    VehicleDialog(QWidget *parent, const Json &vehicles, SaveAction on_save);

private:
    bool store(const std::string &text) override;
    SaveAction on_save_;
};

class SchoolSettingsDialog : public QDialog {
    Q_OBJECT
public:
    using SaveAction = std::function<bool(const Json &)>;
    SchoolSettingsDialog(QWidget *parent, const Json &settings, SaveAction on_save);
    QLineEdit *field(const std::string &key) const;
    QPlainTextEdit *stamp_area() const { return stamp_; }
    QPlainTextEdit *closed_days_area() const { return closed_days_; }
    // Shown while the stamp lines would not print whole in the PDFs.
    QLabel *stamp_warning() const { return stamp_warning_; }

public slots:
    void save();
    // Measures the stamp lines as the PDFs print them; shows or hides the warning.
    void check_stamp();

private:
    Json form_values() const;

    std::vector<std::pair<std::string, QLineEdit *>> fields_;
    QPlainTextEdit *stamp_;
    QLabel *stamp_warning_;
    QPlainTextEdit *closed_days_;
    QLineEdit *projects_folder_;
    SaveAction on_save_;
};

// A multi-line field's text exactly as typed, no-break spaces included.
std::string text_area_utf8(const QPlainTextEdit *area);

// The "Αποθήκευση" / "Ακύρωση" row shared by the settings dialogs.
QWidget *make_dialog_buttons(QDialog *dialog, std::function<void()> on_save);

} // namespace rurez
