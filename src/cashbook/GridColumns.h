#pragma once
#include <QString>

class DbGrid;

// Widens a grid's column of a field to show a sample text (a whole date, a whole code) and its
// title; the field widths in characters are too narrow for digits.
void FitColumn(DbGrid* grid, const QString& fieldName, const QString& sample);
