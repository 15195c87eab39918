/*
 * Collects a number of blank labels, fills the label rows from Dm->DmQuery through FillLabelRows,
 * and previews them as a label sheet. The two progress bars follow the blank labels and the
 * customers through the callbacks passed to FillLabelRows. The rows stay in labels_ until the next
 * print, and destroying the dialog closes DmQuery if it is still open.
 */
#include "customers/uLabelPrint.h"

#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/print/Output.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The range is set before the value because QProgressBar ignores a value outside its current
// range, so a position past the old maximum would be dropped.
void advance(QProgressBar* bar, int maximum, int position)
{
    bar->setRange(0, maximum);
    bar->setValue(position);
}

}

TFrmLabelPrint::TFrmLabelPrint(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("DM 라벨 출력");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("라벨 공란수", this), 0, 0);
    EdBlank = new QSpinBox(this);
    EdBlank->setRange(0, 9999);
    layout->addWidget(EdBlank, 0, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar2 = new QProgressBar(this);
    for (QProgressBar* bar : {ProgressBar1, ProgressBar2})
        bar->setValue(0);
    layout->addWidget(ProgressBar1, 1, 0, 1, 3);
    layout->addWidget(ProgressBar2, 2, 0, 1, 3);
    btnPrn = new QPushButton("출력", this);
    btnClose = new QPushButton("닫기", this);
    btnPrn->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    layout->addWidget(btnPrn, 0, 2);
    layout->addWidget(btnClose, 3, 2);
    layout->setColumnStretch(1, 1);
    connect(btnPrn, &QPushButton::clicked, this, &TFrmLabelPrint::btnPrnClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmLabelPrint::btnCloseClick);
    resize(380, 160);
}

TFrmLabelPrint::~TFrmLabelPrint()
{
    // The null check lets the dialog be destroyed when Dm is null, and the query is closed only
    // while it is open.
    if (Dm && Dm->DmQuery->Active())
        Dm->DmQuery->Close();
}

void TFrmLabelPrint::btnPrnClick()
{
    // If FillLabelRows throws, labels_ is not assigned and keeps the previous run's rows, and
    // Guarded returns false, so nothing is previewed.
    const bool filled = Dialogs::Guarded([this] {
        labels_ = FillLabelRows(*Dm->DmQuery, EdBlank->value(),
                                {[this](int m, int p) { advance(ProgressBar1, m, p); },
                                 [this](int m, int p) { advance(ProgressBar2, m, p); }});
    });
    // Each run previews its own pages only.
    if (filled)
        print::Preview(LabelSheet(labels_), this);
}

void TFrmLabelPrint::btnCloseClick() { close(); }

void ShowLabelPrint(QWidget* owner)
{
    // The form lives on the stack, so it is destroyed when exec returns, and its destructor closes
    // DmQuery.
    TFrmLabelPrint form(owner);
    form.exec();
}
