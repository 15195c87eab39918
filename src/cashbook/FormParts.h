#pragma once
#include <QString>

#include <functional>
#include <initializer_list>

class CashDateBox;
class DbGrid;
class QEvent;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

// Small pieces that the cash book's forms share.

// The keys of a list form's grid: Insert adds, Enter edits, Delete deletes, Esc closes.
struct ListActions {
    std::function<void()> insert, edit, remove, close;
};
// Runs the action of a key press that is one of them; true when it was.
bool HandleListKey(QEvent* event, const ListActions& actions);
// A list form's button: a click leaves the focus in the list, so that its keys go on working.
QPushButton* ListButton(const QString& caption, QWidget* parent);

// Widens a grid's column of a field to show a sample text (a whole date, a whole code) and its
// title; the field widths in characters are too narrow for digits.
void FitColumn(DbGrid* grid, const QString& fieldName, const QString& sample);

// A titled group with two date boxes: from "에서", to "까지".
struct PeriodGroup {
    QGroupBox* group;
    CashDateBox* from;
    CashDateBox* to;
};
PeriodGroup MakePeriodGroup(const QString& title, QWidget* parent);

// A dialog's buttons in a row on the right.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
