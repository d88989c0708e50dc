/*
 * Builds the modal forms that edit instructors, vehicles and the school's own details, each filled
 * from JSON and handed back through a save callback. The two list dialogs share a base that owns
 * the text area and the buttons, and they add only the parsing of the lines. The school dialog
 * gathers its fields into JSON that serves both the save and a repeated check that the stamp lines
 * fit. Save closes a dialog only when the callback returns true, so a refused save leaves the
 * typed text in place.
 */
#include "settings_dialogs.h"

#include "bindings.h"
#include "exporter.h"
#include "settings_forms.h"
#include "style.h"

#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace rurez {

namespace {

QPlainTextEdit *make_text_area(QWidget *parent, int lines) {
    auto *area = new QPlainTextEdit(parent);
    QFont font = ui_font(10);
    area->setFont(font);
    QFontMetrics metrics(font);
    // A minimum only, so the layout may still grow the area: 17 lines at a spacing of 16 pixels
    // ask for 16 * 17 + 12 = 284.
    area->setMinimumHeight(metrics.lineSpacing() * lines + 12);
    return area;
}

QLabel *make_note(QWidget *parent, const QString &text, int wrap_width) {
    auto *note = new QLabel(text, parent);
    note->setWordWrap(true);
    note->setMaximumWidth(wrap_width);
    return note;
}

} // namespace

std::string text_area_utf8(const QPlainTextEdit *area) {
    // toPlainText() would also turn no-break spaces into plain ones; only
    // the document's own paragraph and line marks become line breaks here.
    QString text = area->document()->toRawText();
    // The swap works on a copy of the text, so the document and its undo history stay untouched.
    for (QChar &c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    return utf8_from_qstring(text);
}

// Save only runs on_save, which must call accept() itself once the data is taken; Cancel rejects
// at once. The dialog is the context of both connections, so on_save cannot run after the dialog
// is destroyed.
QWidget *make_dialog_buttons(QDialog *dialog, std::function<void()> on_save) {
    auto *row = new QWidget(dialog);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    auto *save = new QPushButton("Αποθήκευση", row);
    auto *cancel = new QPushButton("Ακύρωση", row);
    layout->addWidget(save);
    layout->addWidget(cancel);
    QObject::connect(save, &QPushButton::clicked, dialog, std::move(on_save));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

LineListDialog::LineListDialog(QWidget *parent, const Look &look, const std::string &text)
    : QDialog(parent) {
    setWindowTitle(look.title);
    resize(look.size);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(8);
    layout->addWidget(make_note(this, look.note, look.note_width));
    text_ = make_text_area(this, look.lines);
    text_->setPlainText(qstring_from_utf8(text));
    layout->addWidget(text_, 1);
    layout->addSpacing(6);
    // save() runs on a click, when the subclass is fully built, so its store() reaches the
    // subclass's parser and callback. Calling it from this constructor would not.
    layout->addWidget(make_dialog_buttons(this, [this] { save(); }));
}

void LineListDialog::save() {
    if (store(text_area_utf8(text_)))
        accept();
}

// The base constructor runs before on_save_ is set, which works because the base only connects the
// button and doesn't save while it is being built.
InstructorDialog::InstructorDialog(QWidget *parent, const Json &instructors, SaveAction on_save)
    : LineListDialog(parent,
                     {"Διδάσκοντες", QSize(620, 430),
                      "Ένας διδάσκων ανά γραμμή. Προτεινόμενη μορφή: ΚΩΔΙΚΟΣ / Ονοματεπώνυμο / "
                      "Ασφάλιση",
                      570, 17},
                     instructors_text(instructors)),
      on_save_(std::move(on_save)) {}

// The whole list is parsed anew from the text, so a line the user deleted is simply absent from
// what on_save_ receives.
bool InstructorDialog::store(const std::string &text) {
    return on_save_(parse_instructor_lines(text));
}

VehicleDialog::VehicleDialog(QWidget *parent, const Json &vehicles, SaveAction on_save)
    : LineListDialog(parent,
                     {"Οχήματα", QSize(700, 470),
                      "Ένα όχημα ανά γραμμή: ΠΙΝΑΚΙΔΑ | ΚΑΤΗΓΟΡΙΑ\nΠαράδειγμα: ΙΡΧ-1234 | "
                      "ΕΡΑΣΙΤΕΧΝΙΚΗ Β",
                      650, 18},
                     vehicles_text(vehicles)),
      on_save_(std::move(on_save)) {
    text_area()->setObjectName("vehicles_text");
}

bool VehicleDialog::store(const std::string &text) {
    return on_save_(parse_vehicle_lines(text));
}

SchoolSettingsDialog::SchoolSettingsDialog(QWidget *parent, const Json &settings,
                                           SaveAction on_save)
    : QDialog(parent), on_save_(std::move(on_save)) {
    setWindowTitle("Ρυθμίσεις σχολής");
    resize(760, 760);
    setMinimumSize(680, 660);
    setModal(true);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(1, 1);

    auto *intro = make_note(this,
                            "Τα παρακάτω στοιχεία αποθηκεύονται μόνο στον υπολογιστή και "
                            "χρησιμοποιούνται στην κεφαλίδα και στη σφραγίδα του PDF.",
                            700);
    grid->addWidget(intro, 0, 0, 1, 2);
    // Running grid row shared by the sections below; each must advance it once, or the next
    // section lands in the same cells.
    int row = 1;
    for (const auto &field : SCHOOL_FIELDS) {
        auto *label = new QLabel(field.label, this);
        auto *edit = new QLineEdit(qstring_from_utf8(text_of(settings, field.key)), this);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(edit, row, 1);
        // The edits belong to the dialog; fields_ only points to them, keyed for field() and
        // form_values(), in the order of SCHOOL_FIELDS.
        fields_.emplace_back(field.key, edit);
        ++row;
    }
    auto *stamp_label = new QLabel("Πρόσθετες γραμμές σφραγίδας", this);
    grid->addWidget(stamp_label, row, 0, Qt::AlignLeft | Qt::AlignTop);
    stamp_ = make_text_area(this, 6);
    stamp_->setPlainText(qstring_from_utf8(text_of(settings, "school_stamp_extra")));
    // The text area and its warning share one grid cell, so showing the warning takes space from
    // this box and needs no grid row of its own.
    auto *stamp_box = new QWidget(this);
    auto *stamp_layout = new QVBoxLayout(stamp_box);
    stamp_layout->setContentsMargins(0, 0, 0, 0);
    stamp_layout->addWidget(stamp_, 1);
    stamp_warning_ = new QLabel("Τα στοιχεία της σφραγίδας δεν χωρούν στο πλαίσιο σφραγίδας του "
                                "PDF και θα έμεναν κενά. Συντομεύστε τις γραμμές ή μειώστε τες.",
                                this);
    stamp_warning_->setObjectName("stamp_warning");
    stamp_warning_->setWordWrap(true);
    stamp_warning_->setStyleSheet("color: #b91c1c; font-weight: bold;");
    stamp_warning_->setVisible(false);
    stamp_layout->addWidget(stamp_warning_);
    grid->addWidget(stamp_box, row, 1);
    // Spare height of the dialog goes to the stamp row.
    grid->setRowStretch(row, 1);
    ++row;
    // Measured a moment after typing stops: each measure opens the fonts.
    auto *stamp_timer = new QTimer(this);
    stamp_timer->setSingleShot(true);
    stamp_timer->setInterval(150);
    connect(stamp_timer, &QTimer::timeout, this, &SchoolSettingsDialog::check_stamp);
    // Each change restarts the single-shot timer: edits at 0, 100 and 180 ms give one check, at
    // 330 ms. The empty qOverload picks the start() without arguments, which keeps the interval
    // set above.
    connect(stamp_, &QPlainTextEdit::textChanged, stamp_timer, qOverload<>(&QTimer::start));
    // The school fields count too, since form_values() passes them to the stamp check with the
    // extra lines. Closed days and the projects folder are not part of it, so their edits start no
    // timer.
    for (const auto &[key, edit] : fields_)
        connect(edit, &QLineEdit::textChanged, stamp_timer, qOverload<>(&QTimer::start));
    grid->addWidget(new QLabel("Ημέρες που η σχολή είναι κλειστή", this), row, 0,
                    Qt::AlignLeft | Qt::AlignTop);
    closed_days_ = make_text_area(this, 3);
    closed_days_->setObjectName("closed_days");
    closed_days_->setPlaceholderText("μία ημερομηνία ανά γραμμή, π.χ. 24/12/2026");
    // value() throws on JSON that is not an object, so such settings pass a null instead.
    closed_days_->setPlainText(qstring_from_utf8(closed_days_text(
        settings.is_object() ? settings.value("closed_days", Json::array()) : Json())));
    closed_days_->setToolTip("Ο αυτόματος προγραμματισμός παραλείπει αυτές τις ημέρες, όπως και "
                             "τις επίσημες αργίες, που υπολογίζονται αυτόματα.");
    grid->addWidget(closed_days_, row++, 1);
    grid->addWidget(new QLabel("Φάκελος έργων της σχολής", this), row, 0,
                    Qt::AlignLeft | Qt::AlignVCenter);
    auto *folder_row = new QWidget(this);
    auto *folder_layout = new QHBoxLayout(folder_row);
    folder_layout->setContentsMargins(0, 0, 0, 0);
    projects_folder_ = new QLineEdit(qstring_from_utf8(text_of(settings, "projects_folder")), this);
    projects_folder_->setObjectName("projects_folder");
    projects_folder_->setPlaceholderText("ο φάκελος του τελευταίου έργου που αποθηκεύτηκε");
    auto *choose = new QPushButton("Επιλογή…", this);
    choose->setObjectName("choose_projects_folder");
    connect(choose, &QPushButton::clicked, this, [this] {
        QFileDialog dialog(this, "Φάκελος έργων της σχολής");
#ifndef Q_OS_WIN
        dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, "Επιλογή");
        dialog.setLabelText(QFileDialog::Reject, "Άκυρο");
        dialog.setLabelText(QFileDialog::LookIn, "Αναζήτηση σε:");
        dialog.setLabelText(QFileDialog::FileName, "Φάκελος:");
        // A blank field leaves the dialog in its default directory.
        if (!projects_folder_->text().trimmed().isEmpty())
            dialog.setDirectory(projects_folder_->text().trimmed());
        // Cancelling keeps the field as it was. A chosen folder only fills the field; it reaches
        // the settings when the form is saved.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            projects_folder_->setText(
                QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    });
    folder_layout->addWidget(projects_folder_, 1);
    folder_layout->addWidget(choose);
    grid->addWidget(folder_row, row++, 1);
    grid->addWidget(make_note(this,
                              "Στα θεωρητικά θα εμφανίζεται «Ο ΔΙΕΥΘΥΝΤΗΣ ΣΠΟΥΔΩΝ», ενώ στα "
                              "πρακτικά «Ο ΙΔΙΟΚΤΗΤΗΣ ΤΗΣ ΣΧΟΛΗΣ». Τα δύο πρόσωπα μπορούν να "
                              "είναι διαφορετικά. Κάτω από τον αντίστοιχο τίτλο εμφανίζεται το "
                              "πλαίσιο σφραγίδας με όλα τα μη κενά στοιχεία της σχολής.",
                              700),
                    row++, 0, 1, 2);
    grid->addWidget(make_dialog_buttons(this, [this] { save(); }), row, 0, 1, 2);
    // The loaded texts were set before the timer was connected, so without this call a stamp that
    // is already too long would show no warning until the first edit.
    check_stamp();
}

// Measures the form as typed, not the saved settings, so the warning also goes away as soon as
// shortened lines fit.
void SchoolSettingsDialog::check_stamp() {
    stamp_warning_->setVisible(!stamp_lines_fit(form_values()));
}

// Returns nullptr for a key outside SCHOOL_FIELDS, so callers must check the result or pass a
// known key.
QLineEdit *SchoolSettingsDialog::field(const std::string &key) const {
    for (const auto &[name, edit] : fields_)
        if (name == key)
            return edit;
    return nullptr;
}

// Shared by check_stamp() and save(), so the stamp is measured from the same values that are
// saved. It covers the school fields and the stamp lines only.
Json SchoolSettingsDialog::form_values() const {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto &[key, edit] : fields_)
        texts.emplace_back(key, utf8_from_qstring(edit->text()));
    return school_values_from_form(texts, text_area_utf8(stamp_));
}

void SchoolSettingsDialog::save() {
    // The save action refuses an empty school name and says why.
    Json values = form_values();
    // form_values() leaves out the closed days and the projects folder, so both are added here; a
    // new setting outside SCHOOL_FIELDS needs the same step to be saved.
    values["closed_days"] = closed_day_lines(text_area_utf8(closed_days_));
    values["projects_folder"] = trim(utf8_from_qstring(projects_folder_->text()));
    if (on_save_(values))
        accept();
}

} // namespace rurez
