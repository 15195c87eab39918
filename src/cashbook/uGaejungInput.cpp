#include "cashbook/uGaejungInput.h"

#include "common/DbEdit.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmGaejungInput::TFrmGaejungInput(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("계정 [등록/수정]");
    db::Table& row = *Dm->DbGaejung;
    GaejungCode = new QLineEdit(row.FieldByName("GaejungCode").AsString(), this);
    GaejungCode->setReadOnly(true);
    GaejungName = new DbEdit(row, "GaejungName", DbEdit::Plain, this);
    SetHangulInput(GaejungName);
    InorOut = new QComboBox(this);
    InorOut->addItems({"수입", "지출"});
    InorOut->setCurrentIndex(std::max(0, InorOut->findText(row.FieldByName("InorOut").AsString())));

    auto* form = new QFormLayout;
    form->addRow("계정코드", GaejungCode);
    form->addRow("계정내용", GaejungName);
    form->addRow("계정구분", InorOut);
    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton("확인", QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton("취소", QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));

    for (QWidget* w : QList<QWidget*>{GaejungCode, GaejungName, InorOut})
        w->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, &TFrmGaejungInput::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    GaejungName->setFocus();
}

void TFrmGaejungInput::btnOkClick()
{
    if (GaejungName->UpdateRecord()
        && Dialogs::Guarded([this] { Dm->DbGaejung->FieldByName("InorOut").SetAsString(InorOut->currentText()); }))
        accept();
}

bool TFrmGaejungInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if ((watched == GaejungCode || watched == GaejungName) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            (watched == GaejungCode ? static_cast<QWidget*>(GaejungName) : GaejungCode)->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
