/*
 * Runs the label print dialog. The blank count goes to FillBarcodeTable, which fills Barcode.DB
 * while the two bars show line and label progress. Any skipped or redrawn lines are then reported
 * in one warning, and LabelPages lays the table out into pages. Those pages are appended to
 * prepared_, which grows over every print while the form is open, and btnPrnClick previews the
 * whole document.
 */
#include "stock/uBarPrint.h"

#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"
#include "platform/print/Output.h"
#include "stock/BarcodeLabels.h"
#include "stock/StockUi.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFrmBarPrint* FrmBarPrint = nullptr;

TFrmBarPrint::TFrmBarPrint(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("바코드 출력");
    prepared_.title = "바코드 출력";
    prepared_.pageSize = print::kA4;
    edtBlank = new QLineEdit("0", this);
    edtBlank->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar2 = new QProgressBar(this);
    btnPrn = ListButton("출력", this);
    BitBtn3 = ListButton("취소", this);
    TabAfter(edtBlank, {btnPrn});
    auto* form = new QFormLayout;
    form->addRow("라벨 공란수", edtBlank);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrn);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProgressBar1);
    layout->addWidget(ProgressBar2);
    layout->addLayout(buttons);
    connect(btnPrn, &QPushButton::clicked, this, &TFrmBarPrint::btnPrnClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmBarPrint::BitBtn3Click);
    // The width is at least 360 pixels and the height comes from the layout; a fixed size keeps
    // the dialog from being resized.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

bool TFrmBarPrint::Prepare()
{
    bool number = false;
    // The trimmed text must parse as a whole: "3" passes, while an empty box or "3장" gets a
    // message.
    const int blanks = edtBlank->text().trimmed().toInt(&number);
    if (!number) {
        Dialogs::ShowMessage("라벨 공란수는 숫자로 입력하세요.");
        return false;
    }
    // show turns a bar into a progress callback that sets its range and value on every call, so
    // each reporter can pass its own maximum.
    const auto show = [](QProgressBar* bar) {
        return [bar](int maximum, int position) {
            bar->setMaximum(maximum);
            bar->setValue(position);
        };
    };
    LabelNotes notes;
    // If Guarded gives false, no pages are added and no warning is shown.
    if (!Dialogs::Guarded([&] { notes = FillBarcodeTable(*Dm, blanks, {show(ProgressBar1), show(ProgressBar2)}); }))
        return false;
    QStringList told;
    if (!notes.skipped.isEmpty())
        told << "다음 상품은 라벨을 출력하지 않습니다.\r\r" + notes.skipped.join('\r');
    if (!notes.redrawn.isEmpty())
        told << "다음 상품의 바코드는 EAN-13, EAN-8, UPC-A로 나타낼 수 없어 다른 방식으로 인쇄합니다.\r\r"
                    + notes.redrawn.join('\r');
    if (!told.isEmpty())
        Dialogs::Warning(told.join("\r\r"));
    // The earlier pages are kept, so a second 출력 shows the previous sheets again before the new
    // ones.
    prepared_.pages << LabelPages(*Dm->DbBarcode);
    return true;
}

void TFrmBarPrint::btnPrnClick()
{
    // The preview opens only after Prepare succeeds, so a bad count or a failed fill shows none.
    if (Prepare())
        print::Preview(prepared_, this);
}
