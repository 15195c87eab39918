#include "stock/uSangpumInput.h"

#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/InputMode.h"
#include "platform/db/Table.h"
#include "stock/StockPosting.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>

TFrmSangpumInput::TFrmSangpumInput(QWidget* parent) : RecordDialog(*Dm->DbSangpum, QString(), parent)
{
    DBEdit1 = AddEdit("상품코드", "Code", Flag::ReadOnly);
    SetHangulInput(AddEdit("상품명", "Name", Flag::Arrows));
    DBEdit3 = AddEdit("바코드", "BarCode", Flag::Arrows);
    for (const auto& [label, field] : {std::pair{"입고가", "LastInPay"}, std::pair{"판매가", "OutPay"},
                                       std::pair{"현재고", "Jaego"}, std::pair{"적정재고", "Jukjung"}})
        AddEdit(label, field, Flag::Arrows);
    // The print flag as a box to tick, not as the words the field stores.
    DBCheckBox1 = new QCheckBox(this);
    DBCheckBox1->setChecked(Row().FieldByName("prnstatus").AsBoolean());
    AddControl("바코드인쇄", DBCheckBox1, Flag::Arrows);
    AddButtons();
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void TFrmSangpumInput::DBEdit3Exit()
{
    if (!isVisible() || !DBEdit3->text().isEmpty())
        return;
    // The box the user went on to gets the keyboard back after the answer.
    const QPointer<QWidget> next = QApplication::focusWidget();
    const bool yes = Dialogs::Confirm("바코드를 자동으로 생성할까요?");
    activateWindow();
    if (next)
        next->setFocus(Qt::OtherFocusReason);
    if (!yes)
        return;
    DBEdit3->setText(OfferedBarcode(Row().FieldByName("Code").AsInteger()));
    // Accepted as if typed, so that the row takes it.
    DBEdit3->setModified(true);
    DBCheckBox1->setChecked(true);
}

void TFrmSangpumInput::BitBtn1Click()
{
    auto* stock = static_cast<QLineEdit*>(Editor("Jaego"));
    if (!IsExactStock(stock->text().remove(','))) {
        Dialogs::ShowMessage("현재고는 " + QLocale(QLocale::Korean).toString(MaxExactStock) + " 이하의 정수로 입력하세요.");
        stock->setFocus();
        return;
    }
    if (!Store())
        return;
    if (DBCheckBox1->isChecked() != Row().FieldByName("prnstatus").AsBoolean())
        Row().FieldByName("prnstatus").SetAsBoolean(DBCheckBox1->isChecked());
    accept();
}

bool TFrmSangpumInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBEdit3 && event->type() == QEvent::FocusOut) {
        // Leaving the window or opening a pop-up is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Asked once the focus has arrived where the key or the click sent it: the question takes
        // no keystroke of the move, and the box that was entered is set up before it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(this, &TFrmSangpumInput::DBEdit3Exit, Qt::QueuedConnection);
    }
    return RecordDialog::eventFilter(watched, event);
}
