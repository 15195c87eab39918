/*
 * Builds the layout pieces that the cash book's dialogs share: a titled group that sets two date
 * boxes in one row with their captions, and a button row that puts its buttons at the right.
 */
#include "cashbook/FormParts.h"

#include "common/DateBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PeriodGroup MakePeriodGroup(const QString& title, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(group);
    PeriodGroup period{group, new DateBox(group), new DateBox(group)};
    layout->addWidget(period.from, 1);
    layout->addWidget(new QLabel("에서", group));
    layout->addWidget(period.to, 1);
    layout->addWidget(new QLabel("까지", group));
    return period;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch comes before the buttons, so it takes all the spare width and pushes the buttons
    // to the right edge.
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}
