// Binds widgets to text holders both ways: the user's typing writes the
// holder, and every write to the holder shows in the widget.
#pragma once

#include "text_var.h"

#include <QString>

#include <string>
#include <string_view>

class QComboBox;
class QLabel;
class QLineEdit;

namespace rurez {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string us(const QString &text) {
    return text.toStdString();
}

void bind(QLineEdit *edit, TextVar &var);
void bind(QComboBox *combo, TextVar &var);
void bind(QLabel *label, TextVar &var);

} // namespace rurez
