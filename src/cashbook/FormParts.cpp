#include "cashbook/FormParts.h"

#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

void FitColumn(DbGrid* grid, const QString& fieldName, const QString& sample)
{
    const int column = grid->Model()->ColumnOf(fieldName);
    const db::Field* field = grid->Model()->FieldOf(column);
    if (!field)
        return;
    const int text = grid->fontMetrics().horizontalAdvance(sample);
    const int title = grid->horizontalHeader()->fontMetrics().horizontalAdvance(field->DisplayLabel());
    grid->setColumnWidth(column, std::max(text, title) + 16);
}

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
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}
