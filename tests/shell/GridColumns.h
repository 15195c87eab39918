#pragma once
// Whether the data grids of a window show every column whole within their width.
#include <QStringList>

class QWidget;

// What is wrong with the columns of the window's shown grids: a column narrower than its title, a figure
// (a number or a date, in a cell or the footer) that its column cuts, or a column that ends past the
// grid's right edge. A text may give way, elided, so that every column stays in view; only the grids
// that list every field of the customer table or of a report hold more columns than any screen and
// may scroll, and the customer screen's package grid, which scrolls within the screen's right panel.
QStringList CutColumns(QWidget* window);
