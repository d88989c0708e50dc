#include "bindings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace rurez {

// The holders outlive nothing in particular: a listener that finds its widget
// gone does nothing, so no unbinding is needed when a widget is destroyed.

void bind(QLineEdit *edit, TextVar &var) {
    edit->setText(qs(var.get()));
    QPointer<QLineEdit> guard(edit);
    var.watch([guard](const std::string &value) {
        if (guard && guard->text() != qs(value))
            guard->setText(qs(value));
    });
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&var](const QString &text) {
        std::string value = us(text);
        if (value != var.get())
            var.set(value);
    });
}

void bind(QComboBox *combo, TextVar &var) {
    combo->setCurrentText(qs(var.get()));
    if (!combo->isEditable() && combo->currentText() != qs(var.get()))
        combo->setCurrentIndex(-1);
    QPointer<QComboBox> guard(combo);
    var.watch([guard](const std::string &value) {
        if (!guard || guard->currentText() == qs(value))
            return;
        if (guard->isEditable()) {
            guard->setCurrentText(qs(value));
        } else {
            guard->setCurrentIndex(guard->findText(qs(value)));
        }
    });
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, [&var](const QString &text) {
        std::string value = us(text);
        if (value != var.get())
            var.set(value);
    });
}

void bind(QLabel *label, TextVar &var) {
    label->setText(qs(var.get()));
    QPointer<QLabel> guard(label);
    var.watch([guard](const std::string &value) {
        if (guard)
            guard->setText(qs(value));
    });
}

} // namespace rurez
