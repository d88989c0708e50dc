// The named styles shared by every window, configured once on the application.
#pragma once

#include <QFont>

class QApplication;
class QWidget;

namespace rurez {

// Tags a widget with one of the named styles: "Card", "Title", "Header",
// "Accent", "White", "Status"; on white panels also "Heading", "Total",
// "Statement" and "Hint"; "Note" for grey remarks and "Indicator" for the
// red two-category warning.
void set_style(QWidget *widget, const char *name);

void configure_style(QApplication &application);

// The designed face "Segoe UI", or the closest sans-serif face where it is missing.
QFont ui_font(int point_size, bool bold = false);

// A width of `chars` characters of the widget's font ("0" wide, as the tables
// count), plus room for a frame.
int char_width(const QWidget *widget, int chars);

} // namespace rurez
