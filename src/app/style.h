// The named looks shared by every window, and the application's style and palette.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QWidget;

namespace rurez {

// The designed colours that the named looks and the style's drawing share.
namespace colours {
inline constexpr QRgb window = 0xffedf1f5;      // behind every window
inline constexpr QRgb white = 0xffffffff;       // cards, tables, panels
inline constexpr QRgb navy = 0xff17365d;        // titles, headers, totals
inline constexpr QRgb card_border = 0xffb8c4d2; // cards' frames, the practice grid
inline constexpr QRgb current = 0xffd9e4ef;     // the current cell, the status line
inline constexpr QRgb wrong = 0xfff8d7d7;       // a cell whose value is not what it must be
} // namespace colours

// Gives a widget one of the named looks, at once and on the widget itself:
// "Card", "Title", "Header", "Accent", "White", "Status"; on white panels also
// "Heading", "Total", "Statement" and "Hint"; "Note" for grey remarks and
// "Indicator" for the red two-category warning.
void set_style(QWidget *widget, const char *name);

void configure_style(QApplication &application);

// Paints `colour` behind what the widget draws, leaving `gap` pixels at its top.
void fill_background(QWidget *widget, const QColor &colour, int gap = 0);

// The family of the designed face, or of the face standing in for it.
QString ui_family();

// The designed face "Segoe UI", or the closest sans-serif face where it is missing.
QFont ui_font(int point_size, bool bold = false);

// A width of `chars` characters of the widget's font ("0" wide, as the tables
// count), plus room for a frame.
int char_width(const QWidget *widget, int chars);

} // namespace rurez
