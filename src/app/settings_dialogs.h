// The modal dialogs that edit the school's details, the instructors and the
// vehicles. Each
// edits and tidies its values and hands them to the save action of the window
// that opened it; it closes only when that action has stored them.
#pragma once

#include "records.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;

namespace rurez {

class InstructorDialog : public QDialog {
    Q_OBJECT
public:
    using SaveAction = std::function<bool(const std::vector<std::string> &)>;
    InstructorDialog(QWidget *parent, const Json &instructors, SaveAction on_save);
    QPlainTextEdit *text_area() const { return text_; }

public slots:
    void save();

private:
    QPlainTextEdit *text_;
    SaveAction on_save_;
};

// The list of vehicles, one "ΠΙΝΑΚΙΔΑ | ΚΑΤΗΓΟΡΙΑ" a line. It tidies the text
// into entries and hands them to the save action of the practice window; it
// closes only when that action has stored them.
class VehicleDialog : public QDialog {
    Q_OBJECT
public:
    using SaveAction = std::function<bool(const Json &)>;
    VehicleDialog(QWidget *parent, const Json &vehicles, SaveAction on_save);
    QPlainTextEdit *text_area() const { return text_; }

public slots:
    void save();

private:
    QPlainTextEdit *text_;
    SaveAction on_save_;
};

class SchoolSettingsDialog : public QDialog {
    Q_OBJECT
public:
    using SaveAction = std::function<bool(const Json &)>;
    SchoolSettingsDialog(QWidget *parent, const Json &settings, SaveAction on_save);
    QLineEdit *field(const std::string &key) const;
    QPlainTextEdit *stamp_area() const { return stamp_; }

public slots:
    void save();

private:
    std::vector<std::pair<std::string, QLineEdit *>> fields_;
    QPlainTextEdit *stamp_;
    SaveAction on_save_;
};

// A multi-line field's text exactly as typed, no-break spaces included.
std::string text_area_utf8(const QPlainTextEdit *area);

// The "Αποθήκευση" / "Ακύρωση" row shared by the settings dialogs.
QWidget *make_dialog_buttons(QDialog *dialog, std::function<void()> on_save);

} // namespace rurez
