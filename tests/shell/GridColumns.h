#pragma once
// Whether the data grids of a window show every column whole within their width.
#include <QStringList>

class QWidget;

// What is wrong with the columns of the window's shown grids: a column that ends past the grid's right
// edge, or one narrower than its title or the text of its rows needs. The grids that list every field
// of the customer table or of a report hold more columns than any screen, and are left out.
QStringList CutColumns(QWidget* window);
