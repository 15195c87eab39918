#pragma once
#include "common/ListForm.h"

#include <QString>

#include <initializer_list>

class DateBox;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

// Small pieces that the cash book's forms share.

// A titled group with two date boxes: from "에서", to "까지".
struct PeriodGroup {
    QGroupBox* group;
    DateBox* from;
    DateBox* to;
};
PeriodGroup MakePeriodGroup(const QString& title, QWidget* parent);

// A dialog's buttons in a row on the right.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
