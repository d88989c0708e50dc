/*
 * Keeps a widget's text and a text holder equal without letting one change bounce between them.
 * The bind functions first copy the holder's value into the widget, then create a Binding that
 * watches the holder; for input widgets they also connect the widget's change signal to store().
 * Comparisons on both sides end the loop once the values match.
 */
#include "bindings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace rurez {

// Making the widget the parent ties the binding's life to it. Of the holder it keeps only a weak
// reference, so it does not prolong the holder's life.
Binding::Binding(QWidget *widget, TextVar &holder, TextVar::Listener show)
    : QObject(widget), lifetime_(holder.lifetime()), watch_id_(holder.watch(std::move(show))) {}

Binding::~Binding() {
    if (TextVar *var = holder())
        var->unwatch(watch_id_);
}

// The shared value leads to the holder only while the lock succeeds, so callers must test for null
// each time and not keep the pointer.
TextVar *Binding::holder() const {
    const auto alive = lifetime_.lock();
    return alive ? *alive : nullptr;
}

void Binding::store(const QString &text) const {
    TextVar *var = holder();
    if (var == nullptr)
        return;
    std::string value = utf8_from_qstring(text);
    // Stops the echo: a holder write changes the widget, whose signal comes back here with the
    // same text and goes no further.
    if (value != var->get())
        var->set(std::move(value));
}

namespace {

// The holder's listeners are copied before a write calls them, so a listener
// may still run after an earlier one destroyed its widget: it checks first.
template <typename Widget> Binding *bind_caption(Widget *widget, TextVar &var) {
    widget->setText(qstring_from_utf8(var.get()));
    return new Binding(widget, var, [guard = QPointer<Widget>(widget)](const std::string &value) {
        if (guard)
            guard->setText(qstring_from_utf8(value));
    });
}

} // namespace

Binding *bind(QLineEdit *edit, TextVar &var) {
    edit->setText(qstring_from_utf8(var.get()));
    auto *binding =
        new Binding(edit, var, [guard = QPointer<QLineEdit>(edit)](const std::string &value) {
            // While the user types, the holder's answer equals what is already shown. Skipping
            // setText() then keeps the cursor in place, as setText() would move it to the end.
            if (guard && guard->text() != qstring_from_utf8(value))
                guard->setText(qstring_from_utf8(value));
        });
    // With the binding as context object, Qt drops the connection when the binding dies, so the
    // captured pointer is not used afterwards.
    QObject::connect(edit, &QLineEdit::textChanged, binding,
                     [binding](const QString &text) { binding->store(text); });
    return binding;
}

Binding *bind(QComboBox *combo, TextVar &var) {
    combo->setCurrentText(qstring_from_utf8(var.get()));
    // A fixed list ignores a text it does not contain and would keep showing another entry, so the
    // selection is cleared. The signal is not connected yet, so this leaves the holder's value
    // alone.
    if (!combo->isEditable() && combo->currentText() != qstring_from_utf8(var.get()))
        combo->setCurrentIndex(-1);
    auto *binding =
        new Binding(combo, var, [guard = QPointer<QComboBox>(combo)](const std::string &value) {
            const QString text = qstring_from_utf8(value);
            if (!guard || guard->currentText() == text)
                return;
            if (guard->isEditable())
                guard->setCurrentText(text);
            else
                guard->setCurrentIndex(guard->findText(text));
        });
    QObject::connect(combo, &QComboBox::currentTextChanged, binding,
                     [binding](const QString &text) { binding->store(text); });
    return binding;
}

Binding *bind(QLabel *label, TextVar &var) {
    return bind_caption(label, var);
}

Binding *bind(QPushButton *button, TextVar &var) {
    return bind_caption(button, var);
}

} // namespace rurez

#include "moc_bindings.cpp" // NOLINT(bugprone-suspicious-include): moc output
