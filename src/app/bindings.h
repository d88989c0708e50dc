// Binds widgets to text holders both ways: the user's typing writes the
// holder, and every write to the holder shows in the widget.
#pragma once

#include "text_var.h"

#include <QString>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

namespace rurez {

inline QString qs(const std::string &text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string us(const QString &text) { return text.toStdString(); }

void bind(QLineEdit *edit, TextVar &var);
void bind(QComboBox *combo, TextVar &var);
void bind(QLabel *label, TextVar &var);

} // namespace rurez
