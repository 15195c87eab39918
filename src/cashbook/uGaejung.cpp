#include "cashbook/uGaejung.h"

#include "cashbook/CashBook.h"
#include "cashbook/FormParts.h"
#include "cashbook/uGaejungInput.h"
#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmGaejung::TFrmGaejung(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("계정");
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsGaejung);
    FitColumn(DBGrid1, "GaejungCode", "0000");
    FitColumn(DBGrid1, "GaejungName", QString(15, QChar(0xAC00)));  // fifteen syllables fill the name
    DBGrid1->installEventFilter(this);
    btnInput = ListButton("추가", this);
    btnEdit = ListButton("수정", this);
    btnDelete = ListButton("삭제", this);
    btnClose = ListButton("닫기", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnInput, btnEdit, btnDelete, btnClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(DBGrid1, 1);
    connect(btnInput, &QPushButton::clicked, this, &TFrmGaejung::btnInputClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmGaejung::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmGaejung::btnDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    resize(420, 480);
}

void TFrmGaejung::btnInputClick()
{
    db::Table& t = *Dm->DbGaejung;
    std::optional<QString> last;
    if (!t.IsEmpty()) {
        t.Last();
        last = t.FieldByName("GaejungCode").AsString();
    }
    const QString code = NextGaejungCode(last);
    if (code.isEmpty()) {
        Dialogs::Warning(QString("마지막 계정코드(%1) 다음의 네 자리 코드를 만들 수 없습니다.").arg(*last));
        return;
    }
    t.Append();
    t.FieldByName("InorOut").SetAsString("지출");
    t.FieldByName("GaejungCode").SetAsString(code);
    editRow();
}

void TFrmGaejung::btnEditClick()
{
    db::Table& t = *Dm->DbGaejung;
    if (t.IsEmpty())
        return;
    t.Edit();
    editRow();
}

void TFrmGaejung::editRow()
{
    db::Table& t = *Dm->DbGaejung;
    TFrmGaejungInput dialog(this);
    if (dialog.exec() != QDialog::Accepted || !Dialogs::Guarded([&] { t.Post(); }))
        t.Cancel();
}

void TFrmGaejung::btnDeleteClick()
{
    if (Dm->DbGaejung->IsEmpty())
        return;
    if (Dialogs::Confirm("계정코드를 삭제하시겠습니까?"))
        Dialogs::Guarded([] { Dm->DbGaejung->Delete(); });
}

bool TFrmGaejung::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1
        && HandleListKey(event, {[this] { btnInputClick(); }, [this] { btnEditClick(); },
                                 [this] { btnDeleteClick(); }, [this] { close(); }}))
        return true;
    return QDialog::eventFilter(watched, event);
}
