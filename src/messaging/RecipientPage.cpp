/*
 * Lays out a recipient page either with a button row and count label above the grid or as the bare
 * grid; List refills the grid and updates the count, which ShowCount skips on the bare page where
 * Count stays null.
 */
#include "messaging/RecipientPage.h"

#include "common/uNumIntEdit.h"
#include "messaging/RecipientGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RecipientPage::RecipientPage(const Captions& captions, QWidget* parent) : QWidget(parent)
{
    Grid = new RecipientGrid(this);
    ReadButton = new QPushButton(captions.read, this);
    AllButton = new QPushButton(captions.all, this);
    NoneButton = new QPushButton(captions.none, this);
    Count = new QLabel("0", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ReadButton);
    buttons->addWidget(AllButton);
    buttons->addWidget(NoneButton);
    buttons->addStretch();
    buttons->addWidget(new QLabel(captions.count, this));
    buttons->addWidget(Count);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    // Stretch factor 1 gives the grid all spare height below the button row.
    layout->addWidget(Grid, 1);
}

RecipientPage::RecipientPage(QWidget* parent) : QWidget(parent)
{
    Grid = new RecipientGrid(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);
}

int RecipientPage::List(const QList<QStringList>& recipients)
{
    // Drops every previous row first, so numbering restarts at 1.
    Grid->setRowCount(0);
    for (const QStringList& cells : recipients)
        Grid->AppendRecipient(cells);
    ShowCount(Grid->rowCount());
    return Grid->rowCount();
}

void RecipientPage::ShowCount(int count)
{
    if (Count)
        Count->setText(NumIntNumberText(count, 0, '.'));
}
