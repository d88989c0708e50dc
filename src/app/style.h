// The named styles shared by every window, configured once on the application.
#pragma once

class QApplication;
class QWidget;

namespace rurez {

// Tags a widget with one of the named styles: "Card", "Title", "Header",
// "Accent", "White", "Status".
void set_style(QWidget *widget, const char *name);

void _configure_style(QApplication &application);

} // namespace rurez
