#pragma once
#include "platform/print/Page.h"

class GridContent;

// The rows the grid's print takes at most: its pages are laid out whole before the preview.
inline constexpr int MaxPrintRows = 30000;

// The grid's print on A4 portrait: the title on every page, "출력일 : " and the print date before
// the grid, the column titles on every page, the rows in the grid's columns, each as wide as its
// widest text and all fitted to the page's width (a long text wraps and its row grows), the
// footer row after the last row, and
// "Page. n" at the foot of every page.
print::Document GridDocument(const GridContent& content, const QString& title, const QString& printDate);
