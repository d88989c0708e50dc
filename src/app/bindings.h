// Binds widgets to text holders both ways: the user's typing writes the
// holder, and every write to the holder shows in the widget.
#pragma once

#include "text_var.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace rurez {

// Text crosses into the widgets as QString and back as UTF-8 only here.
inline QString qstring_from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string utf8_from_qstring(const QString &text) {
    return text.toStdString();
}
inline QStringList qstring_list(const std::vector<std::string> &texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string &text : texts)
        list << qstring_from_utf8(text);
    return list;
}

// The link between one widget and one holder, owned by the widget. It ends
// with whichever of the two goes first: a dying widget takes its watcher off
// the holder, and a widget whose holder is gone stops writing to it.
class Binding : public QObject {
    Q_OBJECT
public:
    // `show` runs on every write to the holder while both are alive.
    Binding(QWidget *widget, TextVar &holder, TextVar::Listener show);
    ~Binding() override;

    // The holder, or nothing once it is gone.
    TextVar *holder() const;
    // Writes the widget's text to the holder when it differs from what it holds.
    void store(const QString &text) const;

private:
    std::weak_ptr<TextVar *> lifetime_;
    int watch_id_;
};

Binding *bind(QLineEdit *edit, TextVar &var);
Binding *bind(QComboBox *combo, TextVar &var);
Binding *bind(QLabel *label, TextVar &var);
// A button whose caption follows the holder.
Binding *bind(QPushButton *button, TextVar &var);

} // namespace rurez
