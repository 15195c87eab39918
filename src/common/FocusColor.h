#pragma once
class QColor;
class QWidget;

// Gives `widget` and the widgets inside it the background `color` while it has the focus, looking as
// a style sheet "background: color" set on it would. Nothing is restyled when the focus comes and
// goes: the style sheet is set once, at the first focus, and each inner widget swaps between two
// palettes made once, since every new palette leaves new entries in the application's pixmap
// cache, whose keys Qt 6.4 never frees. It takes the widget's style sheet, and colours the widgets
// that are inside it at its first focus.
void ColorWhileFocused(QWidget& widget, const QColor& color);
